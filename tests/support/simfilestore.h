/* simfilestore.h - the file store behind command 0x27 of the simulated module.

   Two drives, 0 "a:" (on-board flash) and 1 "b:" (microSD card), each served from a host folder:
   a temporary one made for the store and removed with it, unless a test or hvsim names another.
   Sub-commands served: 0 open (option 1 read, 2 read and write truncating, 3 read and write
   appending) or close (option 0); 2 read; 3 write; 7 storage information. Others get an error
   reply. One file is open at a time; an open closes the file opened before.

   Module paths: "a:\name", "b:/dir/name", or a bare name on the default drive; either separator;
   case-insensitive, kept on the host in lower case; folders are made as a file is created. A path
   with an empty, "." or ".." part is refused, so a request never reaches outside its folder.

   Replies: open {0, size u32}; close {0}; read {2, bytes...} (none at the end); write {3};
   storage information {7, drive, total u32, free u32}; errors {sub, interface, code}. The total is
   the drive's capacity, the free count the capacity less the bytes of the files in its folder.

   Faults: an error reply, or no reply at all, at open, read or write once a number of them have
   succeeded; an open reply announcing a size other than the file's (a short or a long file); a
   drive without storage (no folder). Thread-safe: tests configure it while the module runs. */
#ifndef SIMFILESTORE_H
#define SIMFILESTORE_H

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <mutex>

#include "simframe.h"

class SimFileStore
{
public:
    enum Drive { DriveA = 0, DriveB = 1 };
    enum Op { Open, Read, Write };
    // The fault code for an operation that gets no reply at all (0 is no error code).
    static constexpr uint8_t NoReply = 0;
    // Capacities the storage information reports unless set.
    static constexpr quint32 DefaultCapacityA = 16u << 20;
    static constexpr quint32 DefaultCapacityB = 1u << 30;
    // A read reply holds the sub-command and at most this many bytes.
    static constexpr int MaxReadBytes = 123;

    SimFileStore();

    // Serves the drive from a host folder; an empty folder name leaves the drive without storage.
    void setDriveFolder(Drive drive, const QString &folder);
    QString driveFolder(Drive drive) const;
    void setCapacity(Drive drive, quint32 bytes);
    // The drive of module paths without a drive prefix (a: unless set).
    void setDefaultDrive(Drive drive);

    // From now on, once `after` requests of the kind have succeeded, every further one is answered
    // with an error reply carrying `code`, or not at all with NoReply; either way it does nothing.
    void setFault(Op op, int after, uint8_t code);
    void clearFaults();
    // The open reply announces the file's size plus delta (positive: the file turns out short).
    void setAnnouncedSizeDelta(qint64 delta);

    // The host file that a module path names, or an empty text when the path is refused.
    QString hostPath(const QString &modulePath) const;
    // The module path of the open file, empty when none is open.
    QString openPath() const;

    // Module side: answers one 0x27 request.
    void handle(const SimFrame &request, QList<QByteArray> &out);

private:
    struct Fault
    {
        int after = -1; // no fault
        uint8_t code = NoReply;
        int done = 0;
    };

    QString resolve(const QString &modulePath, Drive *drive) const;
    bool faulted(Op op, uint8_t sub, QList<QByteArray> &out);
    void succeeded(Op op) { ++faults[op].done; }
    void open(const SimFrame &request, QList<QByteArray> &out);
    void read(const SimFrame &request, QList<QByteArray> &out);
    void write(const SimFrame &request, QList<QByteArray> &out);
    void storageInformation(const SimFrame &request, QList<QByteArray> &out);
    quint64 usedBytes(Drive drive) const;

    mutable std::mutex lock;
    QTemporaryDir temporary[2];
    QString folders[2];
    quint32 capacity[2] = {DefaultCapacityA, DefaultCapacityB};
    Drive defaultDrive = DriveA;
    Fault faults[3];
    qint64 sizeDelta = 0;
    QFile file;
    QString filePath;
    Drive fileDrive = DriveA;
    quint64 fileDriveUsed = 0;
};

#endif
