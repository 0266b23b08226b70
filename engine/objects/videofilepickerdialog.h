#ifndef VIDEOFILEPICKERDIALOG_H
#define VIDEOFILEPICKERDIALOG_H

#include "filepickerdialog.h"

// Picks a video file for a Video object; only its size is shown. Whether it is a usable AVI is
// found out when the Video object opens it.
class VideoFilePickerDialog : public FilePickerDialog
{
    Q_OBJECT

public:
    VideoFilePickerDialog(const QString &title, const QString &filter, const QString &flashFolder,
                          const QString &microSDFolder, QWidget *parent);
};

#endif
