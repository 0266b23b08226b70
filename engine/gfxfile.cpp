#include "gfxfile.h"
#include "gfxobject.h"
#include "localfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <unistd.h>

char gfxDriveFlashRoot[GFX_HOST_PATH_MAX];
char gfxDriveSdRoot[GFX_HOST_PATH_MAX];

namespace {

void storeRoot(char *root, const char *folder)
{
    const size_t length = folder ? strlen(folder) : 0;
    if (length >= GFX_HOST_PATH_MAX) {
        root[0] = '\0';
        return;
    }
    memcpy(root, folder, length);
    root[length] = '\0';
}

bool folderExists(const char *root)
{
    return root[0] && QFileInfo(QFile::decodeName(root)).isDir();
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// True when a part of the path between separators is "..".
bool climbsOut(const char *path)
{
    const char *part = path;
    for (const char *p = path;; ++p) {
        if (*p == '\0' || isSeparator(*p)) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return true;
            if (*p == '\0')
                return false;
            part = p + 1;
        }
    }
}

// A path that names no file gives GFX_ERR_FILE_NOT_FOUND; one whose drive has no usable root
// names a host file that cannot be opened, GFX_ERR_STORAGE.
uint32_t locate(const char *modulePath, QString *root, QString *name)
{
    char normalized[GFX_MODULE_PATH_MAX];
    uint32_t drive = GFX_DRIVE_FLASH;
    const uint32_t status = gfxNormalizePath(modulePath, GFX_DRIVE_FLASH, &drive, normalized);
    if (status != GFX_OK)
        return status;
    char hostPath[GFX_HOST_PATH_MAX];
    if (resolveModulePath(modulePath, hostPath, sizeof(hostPath)) != GFX_OK)
        return GFX_ERR_STORAGE;
    *root = QFile::decodeName(drive == GFX_DRIVE_SD ? gfxDriveSdRoot : gfxDriveFlashRoot);
    *name = QString::fromUtf8(normalized);
    return GFX_OK;
}

// Opens the host file name in the drive folder root in mode (ReadOnly, or ReadWrite with Truncate
// or Append). Only regular files: the open or the reads of a pipe or a device could wait for
// ever. No link below the drive folder is followed, for reads and writes alike: it may lead out
// of the folder, and the module never holds what lies behind one, since uploads skip links.
bool openHostFile(const QString &root, const QString &name, QIODevice::OpenMode mode, QFile *file)
{
    QString error;
    return openRegularFileInside(file, root, name, &error, mode);
}

// The host's open mode for a drive file's mode; false for a mode there is none of.
bool hostOpenMode(uint32_t mode, QIODevice::OpenMode *openMode)
{
    switch (mode) {
    case GFX_FILE_READ: *openMode = QIODevice::ReadOnly; return true;
    case GFX_FILE_CREATE: *openMode = QIODevice::ReadWrite | QIODevice::Truncate; return true;
    case GFX_FILE_APPEND: *openMode = QIODevice::ReadWrite | QIODevice::Append; return true;
    default: return false;
    }
}

} // namespace

uint32_t setDriveRoots(const char *flashFolder, const char *sdFolder)
{
    storeRoot(gfxDriveFlashRoot, flashFolder);
    storeRoot(gfxDriveSdRoot, sdFolder);
    if (!folderExists(gfxDriveFlashRoot) || !folderExists(gfxDriveSdRoot))
        return GFX_ERR_STORAGE;
    return GFX_OK;
}

uint32_t gfxDriveOf(const char *path, uint32_t defaultDrive)
{
    if (!path || path[0] == '\0' || path[1] != ':')
        return defaultDrive;
    switch (path[0]) {
    case 'a': case 'A': return GFX_DRIVE_FLASH;
    case 'b': case 'B': return GFX_DRIVE_SD;
    default: return defaultDrive;
    }
}

uint32_t gfxNormalizePath(const char *modulePath, uint32_t defaultDrive, uint32_t *drive,
                          char out[GFX_MODULE_PATH_MAX])
{
    out[0] = '\0';
    if (!modulePath || modulePath[0] == '\0')
        return GFX_ERR_FILE_NOT_FOUND;
    // A longer path would be cut to the name of some other file.
    const size_t length = strnlen(modulePath, GFX_MODULE_PATH_MAX);
    if (length >= GFX_MODULE_PATH_MAX)
        return GFX_ERR_FILE_NOT_FOUND;
    for (size_t i = 0; i <= length; ++i) {
        const char c = modulePath[i];
        out[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    const uint32_t d = gfxDriveOf(out, defaultDrive);
    char *name = out;
    if (name[0] != '\0' && name[1] == ':')
        name += 2;
    if (isSeparator(name[0]))
        ++name;
    if (name[0] == '\0' || isSeparator(name[0]) || climbsOut(name)) {
        out[0] = '\0';
        return GFX_ERR_FILE_NOT_FOUND;
    }
    memmove(out, name, strlen(name) + 1);
    if (drive)
        *drive = d;
    return GFX_OK;
}

uint32_t resolveModulePath(const char *modulePath, char *hostPath, uint32_t hostPathSize)
{
    if (hostPathSize > 0)
        hostPath[0] = '\0';
    char name[GFX_MODULE_PATH_MAX];
    uint32_t drive = GFX_DRIVE_FLASH;
    const uint32_t status = gfxNormalizePath(modulePath, GFX_DRIVE_FLASH, &drive, name);
    if (status != GFX_OK)
        return status;
    const char *root = drive == GFX_DRIVE_SD ? gfxDriveSdRoot : gfxDriveFlashRoot;
    // An empty root (never set, or refused as too long) would put the drive at the host's
    // file-system root.
    if (root[0] == '\0')
        return GFX_ERR_FILE_NOT_FOUND;
    const size_t rootLength = strlen(root), nameLength = strlen(name);
    if (rootLength + 1 + nameLength + 1 > hostPathSize)
        return GFX_ERR_FILE_NOT_FOUND;
    memcpy(hostPath, root, rootLength);
    hostPath[rootLength] = '/';
    memcpy(hostPath + rootLength + 1, name, nameLength + 1);
    return GFX_OK;
}

uint32_t gfxFileSize(const char *modulePath, uint32_t *size)
{
    QString root, name;
    const uint32_t status = locate(modulePath, &root, &name);
    if (status != GFX_OK)
        return status;
    QFile file;
    if (!openHostFile(root, name, QIODevice::ReadOnly, &file))
        return GFX_ERR_STORAGE;
    if (size)
        *size = uint32_t(file.size());
    return GFX_OK;
}

uint32_t gfxFileOpen(const char *modulePath, uint32_t mode, GfxFile **handle)
{
    *handle = nullptr;
    QString root, name;
    const uint32_t status = locate(modulePath, &root, &name);
    if (status != GFX_OK)
        return status;
    QIODevice::OpenMode openMode;
    if (!hostOpenMode(mode, &openMode))
        return GFX_ERR_STORAGE;
    GfxFile *file = new GfxFile{gfxDriveOf(modulePath, GFX_DRIVE_FLASH), new QFile, mode, 0};
    if (!openHostFile(root, name, openMode, file->file)) {
        gfxFileClose(file);
        return GFX_ERR_STORAGE;
    }
    *handle = file;
    return GFX_OK;
}

uint32_t gfxFileOpenIn(int folder, const char *name, uint32_t drive, uint32_t mode, GfxFile **handle)
{
    *handle = nullptr;
    QIODevice::OpenMode openMode;
    if (!hostOpenMode(mode, &openMode))
        return GFX_ERR_STORAGE;
    GfxFile *file = new GfxFile{drive, new QFile, mode, 0};
    QString error;
    if (!openRegularFileAt(file->file, folder, QByteArray(name), &error, openMode)) {
        gfxFileClose(file);
        return GFX_ERR_STORAGE;
    }
    *handle = file;
    return GFX_OK;
}

uint32_t gfxFileRead(GfxFile *handle, void *buffer, uint32_t count, uint32_t *done)
{
    const qint64 got = handle->file->read(static_cast<char *>(buffer), count);
    if (done)
        *done = uint32_t(got);
    if (got < 1)
        return GFX_ERR_FILE_READ;
    if (got < qint64(count))
        handle->endOfFile = 1;
    return GFX_OK;
}

uint32_t gfxFileWrite(GfxFile *handle, const void *buffer, uint32_t count, uint32_t *done)
{
    const qint64 put = handle->file->write(static_cast<const char *>(buffer), count);
    if (done)
        *done = uint32_t(put);
    handle->endOfFile = 0;
    return put < 1 ? GFX_ERR_FILE_WRITE : GFX_OK;
}

uint32_t gfxFileSeek(GfxFile *handle, int32_t offset, int32_t relative, uint32_t *position)
{
    const qint64 target = relative ? handle->file->pos() + offset : qint64(offset);
    if (target < 0 || !handle->file->seek(target))
        return GFX_ERR_STORAGE;
    if (position)
        *position = uint32_t(target);
    handle->endOfFile = 0;
    return GFX_OK;
}

uint32_t gfxFileClose(GfxFile *handle)
{
    if (!handle)
        return GFX_OK;
    delete handle->file;
    delete handle;
    return GFX_OK;
}

uint32_t gfxOpenFolderOf(const char *modulePath, int *folder, char leaf[GFX_MODULE_PATH_MAX])
{
    *folder = -1;
    leaf[0] = '\0';
    QString root, name;
    const uint32_t status = locate(modulePath, &root, &name);
    if (status != GFX_OK)
        return status;
    QByteArray last;
    QString error;
    *folder = openFolderInside(root, name, &last, &error);
    if (*folder < 0)
        return GFX_ERR_STORAGE;
    // Bytes that are not UTF-8 come back longer, each as the three of U+FFFD.
    if (last.size() >= qsizetype(GFX_MODULE_PATH_MAX)) {
        ::close(*folder);
        *folder = -1;
        return GFX_ERR_FILE_NOT_FOUND;
    }
    memcpy(leaf, last.constData(), size_t(last.size()) + 1);
    return GFX_OK;
}
