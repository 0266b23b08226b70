#ifndef IMAGEFILEPICKERDIALOG_H
#define IMAGEFILEPICKERDIALOG_H

#include "filepickerdialog.h"

#include <QImage>

// Picks a picture for an Image object and shows its type, size, dimensions and colour encoding.
class ImageFilePickerDialog : public FilePickerDialog
{
    Q_OBJECT

public:
    ImageFilePickerDialog(const QString &title, const QString &filter, const QString &flashFolder,
                          const QString &microSDFolder, QWidget *parent);

    // The text shown for an image reader's pixel format.
    static QString encodingName(QImage::Format format);

protected:
    void describeFile(const QString &path) override;

private:
    QLabel *typeLabel;
    QLabel *dimensionsLabel;
    QLabel *encodingLabel;
};

#endif
