/* localfile.h - reading and replacing files that a user or a folder listing names.

   Such a path is outside input: it may name a pipe, a device or a socket, whose open or read
   can wait for ever on the calling thread, or a symbolic link that leads out of the folder it
   stands in. Only regular files are opened, with an open that never waits, and a link at a name
   opened for writing is refused, never written through. */
#ifndef LOCALFILE_H
#define LOCALFILE_H

#include <QIODevice>
#include <QString>

class QFile;

// True, with error saying so, when path holds a NUL byte: the system reads a path only up to the
// first one, so such a path would name another file than the one it seems to.
bool holdsNul(const QString &path, QString *error);

// Empty when path names a regular file (links followed) or nothing at all; otherwise a sentence
// for the user saying what it is instead.
QString nonRegularFileReason(const QString &path);

// Opens path read-only into file when it is a regular file; otherwise false with the reason in
// error. The file is left without a name: only its handle is open. extraMode may add flags such
// as QIODevice::Unbuffered.
bool openRegularFile(QFile *file, const QString &path, QString *error,
                     QIODevice::OpenMode extraMode = QIODevice::NotOpen);

// Opens path read-write into file when the name itself is a regular file, creating it when
// nothing is there; a link at the name is refused, never followed, and so is anything else
// (error says why). mode may add QIODevice::Truncate, which empties the file only once it passed
// that check, or QIODevice::Append, which puts every write at the end.
bool openRegularFileForWriting(QFile *file, const QString &path, QString *error, QIODevice::OpenMode mode);

// Opens relative, a path inside folder, into file: read-only as openRegularFile does when mode is
// QIODevice::ReadOnly (plus flags such as Unbuffered), read-write as openRegularFileForWriting
// does when mode holds QIODevice::WriteOnly (plus Truncate or Append). No part of relative is
// followed when it is a link, and a ".." part is refused: either could lead out of folder. folder
// itself may be reached through links.
bool openRegularFileInside(QFile *file, const QString &folder, const QString &relative, QString *error,
                           QIODevice::OpenMode mode);

// Writes all of data to the open file fd. A write the disk cuts short is continued, so that its
// cause comes back in error as the system's own reason ("No space left on device", "File too
// large").
bool writeWhole(int fd, const char *data, qint64 size, QString *error);

// True when both paths are regular files holding the same bytes.
bool sameFileContents(const QString &first, const QString &second);

// Opens the folder that holds the last part of relative, a path inside folder, walking down as
// openRegularFileInside does (no part followed when it is a link, a ".." part refused), and gives
// its descriptor (O_PATH, for the *at calls), or -1 with error saying why. The last part goes to
// leaf. The caller closes the descriptor.
int openFolderInside(const QString &folder, const QString &relative, QByteArray *leaf, QString *error);

// Opens name in the folder that a descriptor from openFolderInside holds, as openRegularFileInside
// opens the last part of its path.
bool openRegularFileAt(QFile *file, int folder, const QByteArray &name, QString *error, QIODevice::OpenMode mode);

#endif
