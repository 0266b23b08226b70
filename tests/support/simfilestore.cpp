/*
 * Serves the simulated module's 0x27 file requests from one host folder per drive. handle() takes
 * the lock and picks open, read, write or storage information by data[0]. Each of these checks the
 * request length, then the open file, then any configured fault, before it touches the file, and
 * counts a success for its operation. Module paths go through resolve(), which maps the drive
 * prefix and the path parts onto the drive's folder. An open records the bytes already used on the
 * drive, and each write adds to that count, so the capacity check needs no rescan of the folder.
 */
#include "simfilestore.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include "simmodule.h"

namespace {

constexpr uint8_t SubOpenClose = 0, SubRead = 2, SubWrite = 3, SubStorageInformation = 7;
constexpr uint8_t OptionClose = 0, OptionRead = 1, OptionTruncate = 2, OptionAppend = 3;

// Little-endian 32-bit field, with larger values capped at 0xFFFFFFFF; 0x01020304 gives the bytes
// 04 03 02 01.
QByteArray u32(quint64 v)
{
    const quint32 n = quint32(qMin<quint64>(v, 0xFFFFFFFFu));
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((n >> (8 * i)) & 0xFF));
    return b;
}

// A success reply: command 0x67 with the sub-command first.
QByteArray reply(uint8_t sub, const QByteArray &rest = QByteArray())
{
    return SimModule::frame(0x67, char(sub) + rest);
}

} // namespace

SimFileStore::SimFileStore()
{
    // Each drive starts on its own temporary folder, which the QTemporaryDir members remove
    // together with the store.
    folders[DriveA] = temporary[DriveA].path();
    folders[DriveB] = temporary[DriveB].path();
}

void SimFileStore::setDriveFolder(Drive drive, const QString &folder)
{
    std::lock_guard<std::mutex> guard(lock);
    // A file open on that drive is closed, so no later read or write reaches the old folder, and
    // openPath() then reports none.
    if (file.isOpen() && fileDrive == drive) {
        file.close();
        filePath.clear();
    }
    folders[drive] = folder;
}

QString SimFileStore::driveFolder(Drive drive) const
{
    std::lock_guard<std::mutex> guard(lock);
    return folders[drive];
}

void SimFileStore::setCapacity(Drive drive, quint32 bytes)
{
    std::lock_guard<std::mutex> guard(lock);
    capacity[drive] = bytes;
}

void SimFileStore::setDefaultDrive(Drive drive)
{
    std::lock_guard<std::mutex> guard(lock);
    defaultDrive = drive;
}

void SimFileStore::setFault(Op op, int after, uint8_t code)
{
    std::lock_guard<std::mutex> guard(lock);
    // done restarts at zero, so `after` counts successes from this call on; after 0 faults the
    // very next request.
    faults[op] = {after, code, 0};
}

void SimFileStore::clearFaults()
{
    std::lock_guard<std::mutex> guard(lock);
    for (Fault &f : faults)
        f = Fault();
}

void SimFileStore::setAnnouncedSizeDelta(qint64 delta)
{
    std::lock_guard<std::mutex> guard(lock);
    sizeDelta = delta;
}

QString SimFileStore::hostPath(const QString &modulePath) const
{
    std::lock_guard<std::mutex> guard(lock);
    Drive drive;
    // resolve() needs somewhere to put the drive; it is not used here.
    return resolve(modulePath, &drive);
}

QString SimFileStore::openPath() const
{
    std::lock_guard<std::mutex> guard(lock);
    return filePath;
}

QString SimFileStore::resolve(const QString &modulePath, Drive *drive) const
{
    // Lower-casing first makes both the drive letter and the host name case-insensitive:
    // "A:\Log.TXT" becomes the a: folder plus "/log.txt".
    QString path = modulePath.toLower();
    *drive = defaultDrive;
    // Any letter other than a or b before the colon is refused, so "c:x" gives an empty path; a
    // path without a colon stays on defaultDrive.
    if (path.size() >= 2 && path[1] == QLatin1Char(':')) {
        if (path[0] == QLatin1Char('a'))
            *drive = DriveA;
        else if (path[0] == QLatin1Char('b'))
            *drive = DriveB;
        else
            return QString();
        path.remove(0, 2);
    }
    // *drive is already set when this refuses, which lets open() tell storage missing apart from
    // file not found.
    if (folders[*drive].isEmpty())
        return QString();
    // Only one leading separator is dropped, so "a:\x" and "a:x" name the same file; a second
    // separator leaves an empty part and is refused.
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    const QStringList parts = path.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    // The empty-part check also refuses an empty path and a trailing separator, because both split
    // into an empty part.
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    return folders[*drive] + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool SimFileStore::faulted(Op op, uint8_t sub, QList<QByteArray> &out)
{
    const Fault &f = faults[op];
    // With after 2, two requests succeed and the third is faulted; done stops rising while
    // faulted, because the callers skip succeeded().
    if (f.after < 0 || f.done < f.after)
        return false;
    // With NoReply nothing is appended and the host sees silence; either way the true result stops
    // the caller before it acts.
    if (f.code != NoReply)
        out.append(SimModule::errorFrame(0x27, sub, f.code));
    return true;
}

quint64 SimFileStore::usedBytes(Drive drive) const
{
    quint64 used = 0;
    // Hidden and system files in every subfolder count too, so the free space reflects everything
    // in the folder.
    QDirIterator it(folders[drive], QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        used += quint64(it.fileInfo().size());
    }
    return used;
}

void SimFileStore::handle(const SimFrame &request, QList<QByteArray> &out)
{
    std::lock_guard<std::mutex> guard(lock);
    if (request.data.isEmpty()) {
        // With no sub-command to echo, -1 is passed in its place.
        out.append(SimModule::errorFrame(0x27, -1, SimErrorInvalidLength));
        return;
    }
    switch (uint8_t(request.data[0])) {
    case SubOpenClose:
        open(request, out);
        break;
    case SubRead:
        read(request, out);
        break;
    case SubWrite:
        write(request, out);
        break;
    case SubStorageInformation:
        storageInformation(request, out);
        break;
    default:
        out.append(SimModule::errorFrame(0x27, uint8_t(request.data[0]), SimErrorUnknownCommand));
    }
}

void SimFileStore::open(const SimFrame &request, QList<QByteArray> &out)
{
    if (request.data.size() < 2) {
        out.append(SimModule::errorFrame(0x27, SubOpenClose, SimErrorInvalidLength));
        return;
    }
    const uint8_t option = uint8_t(request.data[1]);
    if (option == OptionClose) {
        if (!file.isOpen()) {
            out.append(SimModule::errorFrame(0x27, SubOpenClose, SimErrorFileNotOpen));
            return;
        }
        file.close();
        filePath.clear();
        out.append(reply(SubOpenClose));
        return;
    }
    // Options above 3 get the invalid length code, the same code that this store uses for any
    // malformed request.
    if (option > OptionAppend) {
        out.append(SimModule::errorFrame(0x27, SubOpenClose, SimErrorInvalidLength));
        return;
    }
    // The fault check comes before the old file is closed, so a faulted open leaves the earlier
    // file open.
    if (faulted(Open, SubOpenClose, out))
        return;
    // Any other open drops the earlier file, even when the new open then fails.
    file.close();
    filePath.clear();

    QByteArray name = request.data.mid(2);
    // The name may be NUL-terminated; anything after the first NUL is ignored.
    const qsizetype end = name.indexOf('\0');
    if (end >= 0)
        name.truncate(end);
    const QString modulePath = QString::fromUtf8(name);
    Drive drive;
    const QString host = resolve(modulePath, &drive);
    if (host.isEmpty()) {
        out.append(SimModule::errorFrame(0x27, SubOpenClose,
                                         folders[drive].isEmpty() ? SimErrorStorageMissing : SimErrorFileNotFound));
        return;
    }
    file.setFileName(host);
    bool opened;
    if (option == OptionRead) {
        opened = file.open(QIODevice::ReadOnly);
    } else {
        // Creating or appending makes missing folders first; a read does not, so a missing file
        // fails just below.
        QDir().mkpath(QFileInfo(host).path());
        opened = file.open(option == OptionTruncate ? QIODevice::ReadWrite | QIODevice::Truncate
                                                    : QIODevice::ReadWrite | QIODevice::Append);
    }
    if (!opened) {
        out.append(SimModule::errorFrame(0x27, SubOpenClose, SimErrorFileNotFound));
        return;
    }
    filePath = modulePath;
    fileDrive = drive;
    // The drive's used bytes are counted once here; writes add to this count instead of rescanning
    // the folder.
    fileDriveUsed = usedBytes(drive);
    succeeded(Open);
    // The announced size is the file size plus sizeDelta, with a floor of 0. A 100-byte file with
    // delta 20 announces 120, more than the host can read; with delta -200 it announces 0.
    out.append(reply(SubOpenClose, u32(quint64(qMax<qint64>(0, file.size() + sizeDelta)))));
}

void SimFileStore::read(const SimFrame &request, QList<QByteArray> &out)
{
    // data[1] asks for 1 to 255 bytes; a zero count or any other request length is refused.
    if (request.data.size() != 2 || uint8_t(request.data[1]) == 0) {
        out.append(SimModule::errorFrame(0x27, SubRead, SimErrorInvalidLength));
        return;
    }
    if (!file.isOpen()) {
        out.append(SimModule::errorFrame(0x27, SubRead, SimErrorFileNotOpen));
        return;
    }
    if (faulted(Read, SubRead, out))
        return;
    // Asking for 200 bytes returns at most 123; at end of file the reply carries no bytes.
    const int wanted = qMin<int>(uint8_t(request.data[1]), MaxReadBytes);
    const QByteArray bytes = file.read(wanted);
    // Only an error with nothing read fails; bytes read before an error are still sent.
    if (file.error() != QFileDevice::NoError && bytes.isEmpty()) {
        out.append(SimModule::errorFrame(0x27, SubRead, SimErrorFileNotRead));
        return;
    }
    succeeded(Read);
    out.append(reply(SubRead, bytes));
}

void SimFileStore::write(const SimFrame &request, QList<QByteArray> &out)
{
    if (request.data.size() < 2) {
        out.append(SimModule::errorFrame(0x27, SubWrite, SimErrorInvalidLength));
        return;
    }
    if (!file.isOpen()) {
        out.append(SimModule::errorFrame(0x27, SubWrite, SimErrorFileNotOpen));
        return;
    }
    if (faulted(Write, SubWrite, out))
        return;
    // Every byte after the sub-command is written; a bare {3} was already refused above as too
    // short.
    const QByteArray bytes = request.data.mid(1);
    // A file opened with option 1 is read-only and fails here.
    if (!file.isWritable()) {
        out.append(SimModule::errorFrame(0x27, SubWrite, SimErrorFileNotWritten));
        return;
    }
    // With a 16 MiB capacity and 10 bytes left, an 11-byte write is refused as storage full and
    // writes nothing.
    if (fileDriveUsed + quint64(bytes.size()) > capacity[fileDrive]) {
        out.append(SimModule::errorFrame(0x27, SubWrite, SimErrorStorageFull));
        return;
    }
    // flush() pushes the bytes to the host file at once, so a test reading that file sees them.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        out.append(SimModule::errorFrame(0x27, SubWrite, SimErrorFileNotWritten));
        return;
    }
    fileDriveUsed += quint64(bytes.size());
    succeeded(Write);
    out.append(reply(SubWrite));
}

void SimFileStore::storageInformation(const SimFrame &request, QList<QByteArray> &out)
{
    // Only a two-byte request names a drive; any other length becomes 0xFF, which the drive check
    // refuses.
    const uint8_t drive = request.data.size() == 2 ? uint8_t(request.data[1]) : 0xFF;
    if (drive > DriveB) {
        out.append(SimModule::errorFrame(0x27, SubStorageInformation, SimErrorInvalidLength));
        return;
    }
    if (folders[drive].isEmpty()) {
        out.append(SimModule::errorFrame(0x27, SubStorageInformation, SimErrorStorageMissing));
        return;
    }
    const quint64 used = usedBytes(Drive(drive));
    const quint64 total = capacity[drive];
    // Free space is the capacity less the used bytes, floored at 0 when the folder holds more than
    // the capacity; both fields cap at 0xFFFFFFFF.
    out.append(reply(SubStorageInformation, char(drive) + u32(total) + u32(total > used ? total - used : 0)));
}
