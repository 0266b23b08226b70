/*
 * Writes an image, or a widget's grabbed rendering, as a PNG named after the test in
 * HV_SCREENSHOT_DIR, creating that folder first.
 */
#include "pngdump.h"

#include <QDir>
#include <QWidget>

QString saveTestImage(const QImage &image, const QString &name)
{
    const QString dir = QStringLiteral(HV_SCREENSHOT_DIR);
    if (!QDir().mkpath(dir))
        return QString();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return image.save(path, "PNG") ? path : QString();
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    return saveTestImage(widget->grab().toImage(), name);
}
