// Saves what a test drew or showed as a PNG under the build folder, for a reviewer to look at.
#ifndef PNGDUMP_H
#define PNGDUMP_H

#include <QImage>
#include <QString>

class QWidget;

// Returns the path written, or an empty string when the file could not be written.
QString saveTestImage(const QImage &image, const QString &name);
QString saveScreenshot(QWidget *widget, const QString &name);

#endif
