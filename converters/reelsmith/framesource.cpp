/*
 * Builds mplayer's command line and walks the numbered JPEG files it leaves behind. findFrameFile
 * moves a sub-folder number held by the caller forward as frames run on across folders.
 * countFrameFiles walks them from sub-folder 1 and frame 1 until one is missing, and loadFrameFile
 * reads one found file.
 */
#include "reelsmith/framesource.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "localfile.h"

namespace reelsmith {

QStringList mplayerArguments(int start, int length, const QString &input)
{
    QStringList args { QStringLiteral("-vo"), QStringLiteral("jpeg:quality=98:maxfiles=1000:subdirs=out:smooth=15"),
                       QStringLiteral("-ao"), QStringLiteral("null"),
                       QStringLiteral("-vf"), QStringLiteral("format=rgb24,scale=0"),
                       QStringLiteral("-noaspect"),
                       QStringLiteral("-ss"), QString::number(start) };
    // A length of 0 adds no -endpos, so mplayer runs to the video's end.
    if (length != 0)
        args << QStringLiteral("-endpos") << QString::number(length);
    args << QFileInfo(input).absoluteFilePath();
    return args;
}

static QString eightDigits(int number)
{
    return QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
}

// Filled in one pass, so that a folder name holding "%1" or "%2" stays as it is.
QString frameFilePath(const QString &folder, int subFolder, int frame)
{
    return QStringLiteral("%1/out%2/%3.jpg").arg(folder, eightDigits(subFolder), eightDigits(frame));
}

QString findFrameFile(const QString &folder, int *subFolder, int frame)
{
    QString path = frameFilePath(folder, *subFolder, frame);
    if (QFileInfo::exists(path))
        return path;
    // Only the next sub-folder is tried: a frame missing there too ends the frames.
    path = frameFilePath(folder, *subFolder + 1, frame);
    if (!QFileInfo::exists(path))
        return QString();
    ++*subFolder;
    return path;
}

int countFrameFiles(const QString &folder)
{
    int subFolder = 1;
    int frame = 1;
    while (!findFrameFile(folder, &subFolder, frame).isEmpty())
        ++frame;
    // frame stops one past the last found; frames 1 to 3 present stop it at 4, giving 3, and none
    // gives 0.
    return frame - 1;
}

QImage loadFrameFile(const QString &path)
{
    QFile file;
    QString reason;
    if (!openRegularFile(&file, path, &reason))
        return QImage();
    return QImageReader(&file).read();
}

} // namespace reelsmith
