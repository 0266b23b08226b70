/*
 * Sets up the shared file picker for Video objects with its note on accepted files, and adds
 * nothing more.
 */
#include "videofilepickerdialog.h"

VideoFilePickerDialog::VideoFilePickerDialog(const QString &title, const QString &filter,
                                             const QString &flashFolder, const QString &microSDFolder,
                                             QWidget *parent)
    : FilePickerDialog(title, filter, flashFolder, microSDFolder,
                       QStringLiteral("Select an AVI video file encoded with MJPEG"), parent)
{
}
