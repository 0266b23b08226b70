/* replacementfile.h - a file that takes the place of another only once all of it is written.

   The bytes go to a new file beside the destination, under a name of its own; commit() puts every
   byte on the disk and then gives that file the destination's name in one rename. Until then the
   destination stays as it was, whatever fails on the way: a write the disk cuts short (a full
   disk, a file size limit) fails at once with the system's reason, and so does every write and
   commit() after it. Whatever stood at the name (a file, a link, a pipe) is replaced as a name; a
   link's target is never written through. A file replaced hands its owner and group (as far as
   the system allows), its permissions and its access list to the new one, and one that the user
   may not write is refused. The folder is held while the file is open, so the new file stays in
   the folder that was opened, whatever is renamed meanwhile. Writes go straight to the file,
   unbuffered, so that no failure can hide in a buffer. */
#ifndef REPLACEMENTFILE_H
#define REPLACEMENTFILE_H

#include <QByteArray>
#include <QIODevice>
#include <QString>

class ReplacementFile : public QIODevice
{
    Q_OBJECT

public:
    explicit ReplacementFile(const QString &destination, QObject *parent = nullptr);
    ~ReplacementFile() override;

    QString fileName() const { return m_destination; }

    // Only QIODevice::WriteOnly, with Text or Unbuffered, which change nothing here.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // Every byte on the disk, then the new file under the destination's name; false with the
    // reason in errorString(), the destination left as it was.
    bool commit();
    // Removes the new file; the destination stays as it was.
    void cancelWriting();
    void close() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int error);
    void discard();

    QString m_destination;
    // The destination's folder, its last name, and the new file's name in it.
    int m_dir = -1;
    QByteArray m_leaf;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_failed = false;
};

#endif
