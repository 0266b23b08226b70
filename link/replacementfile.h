/* replacementfile.h - a file that takes the place of another only once all of it is written.

   The bytes go to a new file beside the destination, which has no name until commit() where the
   file system allows that (a file killed half-way leaves nothing behind), or else a hidden name of
   its own; commit() puts every byte on the disk and then gives that file the destination's name
   in one rename. Until then the destination stays as it was, whatever fails on the way: a write
   the disk cuts short (a full disk, a file size limit) fails with the system's reason when its
   bytes leave the file's buffer, at the latest in commit(), and so does every write and commit()
   after it. A link at the destination's name is followed to the file it leads to, which is the one
   replaced, the link kept; or, for a copy into a folder where nothing may go through a link, the
   link is replaced as a name. Anything else there (a pipe, a device) is replaced as a name. A file
   replaced hands its owner and group (as far as the system allows), its permissions and its access
   list to the new one, and one that the user may not write is refused. The folder is held while
   the file is open, so the new file stays in the folder that was opened, whatever is renamed
   meanwhile. */
#ifndef REPLACEMENTFILE_H
#define REPLACEMENTFILE_H

#include <QByteArray>
#include <QIODevice>
#include <QString>

class ReplacementFile : public QIODevice
{
    Q_OBJECT

public:
    // What a link at the destination's name stands for.
    enum LinkAtName { FollowLink, ReplaceLink };

    explicit ReplacementFile(const QString &destination, LinkAtName link = FollowLink, QObject *parent = nullptr);
    ~ReplacementFile() override;

    QString fileName() const { return m_destination; }

    // Whether commit() waits for the bytes to reach the disk before the rename (the default); a
    // file that is only a by-product to look at spares the disk that wait.
    void setSyncOnCommit(bool sync) { m_syncOnCommit = sync; }

    // Only QIODevice::WriteOnly, with Text or Unbuffered, which change nothing here.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // Every byte written out (and on the disk), then the new file under the destination's name;
    // false with the reason in errorString(), the destination left as it was.
    bool commit();
    // Drops the new file; the destination stays as it was.
    void cancelWriting();
    void close() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int error);
    bool writeOut(const char *data, qint64 size);
    bool flushBuffer();
    bool nameNewFile();
    void discard();

    QString m_destination;
    LinkAtName m_link;
    bool m_syncOnCommit = true;
    // The folder the new file goes into, the name it replaces there, and the new file's own name
    // while it has one.
    int m_dir = -1;
    QByteArray m_leaf;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    // Small writes gathered into large ones.
    QByteArray m_buffer;
    qint64 m_buffered = 0;
};

// Copies the regular file source to destination. The bytes go to a new file in destination's
// folder, which then takes destination's name in one rename: whatever stood there (a file, a
// link, a pipe) is replaced as a name, and a link's target is never touched. A file replaced
// hands its permission bits to the copy; one that the user may not write is refused. A source
// that is the destination itself loses nothing. A failed copy leaves destination as it was (the
// file, the link or nothing), removes its temporary file and gives the system's reason.
bool copyRegularFile(const QString &source, const QString &destination, QString *error);

#endif
