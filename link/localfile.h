/* localfile.h - reading and replacing files that a user or a folder listing names.

   Such a path is outside input: it may name a pipe, a device or a socket, whose open or read
   can wait for ever on the calling thread, or a symbolic link that leads out of the folder it
   stands in. Only regular files are opened, with an open that never waits. A destination is a
   name in its folder: a link there is replaced by the new file, never written through. */
#ifndef LOCALFILE_H
#define LOCALFILE_H

#include <QIODevice>
#include <QString>

class QFile;

// Empty when path names a regular file (links followed) or nothing at all; otherwise a sentence
// for the user saying what it is instead.
QString nonRegularFileReason(const QString &path);

// Opens path read-only into file when it is a regular file; otherwise false with the reason in
// error. The file is left without a name: only its handle is open. extraMode may add flags such
// as QIODevice::Unbuffered.
bool openRegularFile(QFile *file, const QString &path, QString *error,
                     QIODevice::OpenMode extraMode = QIODevice::NotOpen);

// True when both paths are regular files holding the same bytes.
bool sameFileContents(const QString &first, const QString &second);

// Copies the regular file source to destination through a temporary file that takes the
// destination's name only when every byte arrived, so a failed copy leaves a file at destination
// as it was and a source that is the destination itself loses nothing. A symbolic link at
// destination is removed first and replaced (a failed copy then leaves nothing there); its
// target is never touched.
bool copyRegularFile(const QString &source, const QString &destination, QString *error);

#endif
