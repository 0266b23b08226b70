/*
 * Adds image details to the shared file picker. The constructor puts Type, Dimensions and Color
 * Encoding rows into the base dialog's info form. describeFile then fills them for the chosen path
 * from a QImageReader.
 */
#include "imagefilepickerdialog.h"

#include "localfile.h"

#include <QFile>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>

ImageFilePickerDialog::ImageFilePickerDialog(const QString &title, const QString &filter,
                                             const QString &flashFolder, const QString &microSDFolder,
                                             QWidget *parent)
    : FilePickerDialog(title, filter, flashFolder, microSDFolder,
                       QStringLiteral("The module cannot manipulate images (resize, rotate, crop, etc). Images "
                                      "must be edited to the required dimensions before being added to the module"),
                       parent)
{
    typeLabel = new QLabel(QStringLiteral("-"), this);
    dimensionsLabel = new QLabel(QStringLiteral("-"), this);
    encodingLabel = new QLabel(QStringLiteral("-"), this);
    // Row 0 puts Type above any rows already in the form; the other two go after them.
    fileInfoLayout->insertRow(0, QStringLiteral("Type:"), typeLabel);
    fileInfoLayout->addRow(QStringLiteral("Dimensions:"), dimensionsLabel);
    fileInfoLayout->addRow(QStringLiteral("Color Encoding:"), encodingLabel);
}

// Any format not listed, including the Format_Invalid of a reader that could not read the file,
// shows as "unknown". Format_RGB16 is shown as RGB565.
QString ImageFilePickerDialog::encodingName(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono: return QStringLiteral("mono (1-bit)");
    case QImage::Format_MonoLSB: return QStringLiteral("mono LSB (1-bit)");
    case QImage::Format_Indexed8: return QStringLiteral("indexed (8-bit)");
    case QImage::Format_RGB32: return QStringLiteral("RGB32");
    case QImage::Format_ARGB32: return QStringLiteral("ARGB32");
    case QImage::Format_ARGB32_Premultiplied: return QStringLiteral("ARGB32 premultiplied");
    case QImage::Format_RGB16: return QStringLiteral("RGB565");
    case QImage::Format_RGB888: return QStringLiteral("RGB888");
    case QImage::Format_RGBX8888: return QStringLiteral("RGBX8888");
    case QImage::Format_RGBA8888: return QStringLiteral("RGBA8888");
    case QImage::Format_Grayscale8: return QStringLiteral("grayscale (8-bit)");
    case QImage::Format_Grayscale16: return QStringLiteral("grayscale (16-bit)");
    default: return QStringLiteral("unknown");
    }
}

void ImageFilePickerDialog::describeFile(const QString &path)
{
    // A file that cannot be opened leaves the reader without a device: it tells nothing.
    QFile file;
    QString error;
    // Declared after the file, so it is destroyed first, while the device it points at still
    // exists.
    QImageReader reader;
    if (openRegularFile(&file, path, &error))
        reader.setDevice(&file);
    const QByteArray format = reader.format();
    // The reader's lower-case format name is upper-cased, so "png" shows as "PNG". An empty name,
    // from an unknown or unopened file, shows as "unknown".
    typeLabel->setText(format.isEmpty() ? QStringLiteral("unknown") : QString::fromLatin1(format.toUpper()));
    const QSize size = reader.size();
    // An unreadable size comes back as -1 x -1. Otherwise, for example, 320 by 240 shows as "320 x
    // 240".
    dimensionsLabel->setText(size.width() < 0 || size.height() < 0
                                 ? QStringLiteral("unknown")
                                 : QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
    encodingLabel->setText(encodingName(reader.imageFormat()));
}
