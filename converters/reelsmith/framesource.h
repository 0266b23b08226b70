// Where the frames of a conversion come from: the mplayer command that cuts a video into
// numbered JPEG files, and the numbered files themselves ("out%08d/%08d.jpg" under a folder,
// frame numbers running on across the sub-folders).
#ifndef REELSMITH_FRAMESOURCE_H
#define REELSMITH_FRAMESOURCE_H

#include <QImage>
#include <QString>
#include <QStringList>

namespace reelsmith {

// mplayer's arguments for the part of the video from start seconds on, length seconds long
// (0: to the end). The input is handed over as one absolute path, so that no file name can
// read as an option.
QStringList mplayerArguments(int start, int length, const QString &input);

QString frameFilePath(const QString &folder, int subFolder, int frame);
// Finds frame n in sub-folder *subFolder or, failing that, the next one, which then becomes
// current. Returns an empty string when the frames have ended.
QString findFrameFile(const QString &folder, int *subFolder, int frame);
int countFrameFiles(const QString &folder);
// The picture in the frame file at path, or a null image when it cannot be read. Only a regular
// file is read, and its open never waits: a pipe at a frame's name gives no picture.
QImage loadFrameFile(const QString &path);

} // namespace reelsmith

#endif
