/* gfxfile.h - the engine's file system: module paths on drives a: and b: mapped to two host
   folders.

   Module paths are outside input (object properties, files). They are folded to lower case
   and refused with GFX_ERR_FILE_NOT_FOUND when they name no file, are longer than a module
   path may be, or would leave their drive's folder (a ".." part, or an absolute part after
   the drive). The folders are the bytes of their names as QFile::encodeName gives them
   (UTF-8: a folder whose name is not valid UTF-8, which no file dialog lists, is not found),
   module paths UTF-8; host paths are as long as the host allows. A drive whose root is empty
   (never set, or too long to store) resolves nothing, and size and open fail there with
   GFX_ERR_STORAGE. Only regular files are sized and opened: a pipe or a device in a drive
   folder is refused, never waited on. */
#ifndef GFXFILE_H
#define GFXFILE_H

#include <climits>
#include <cstdint>

class QFile;

// Longest host path, NUL included.
constexpr uint32_t GFX_HOST_PATH_MAX = PATH_MAX;
// Longest normalized module path, NUL included.
constexpr uint32_t GFX_MODULE_PATH_MAX = 128;

enum : uint32_t { GFX_DRIVE_FLASH = 1, GFX_DRIVE_SD = 2 };

enum : uint32_t {
    GFX_FILE_READ = 1,     // read only
    GFX_FILE_CREATE = 2,   // read and write, created or truncated to empty
    GFX_FILE_APPEND = 3    // read and write, created if missing, writes go to the end
};

struct GfxFile
{
    uint32_t drive;
    QFile *file;
    uint32_t mode;
    uint8_t endOfFile;
};

// Host folders of drive a: and drive b:, as QFile::encodeName gives their names (UTF-8),
// NUL-terminated; empty until set.
extern char gfxDriveFlashRoot[GFX_HOST_PATH_MAX];
extern char gfxDriveSdRoot[GFX_HOST_PATH_MAX];

// Replaces both roots; 0 when both folders exist, else GFX_ERR_STORAGE. A folder too long for
// the host is stored empty, which leaves its drive unusable.
uint32_t setDriveRoots(const char *flashFolder, const char *sdFolder);
uint32_t gfxDriveOf(const char *path, uint32_t defaultDrive);
uint32_t gfxNormalizePath(const char *modulePath, uint32_t defaultDrive, uint32_t *drive,
                          char out[GFX_MODULE_PATH_MAX]);
// Writes the host path of a module path into hostPath (hostPathSize bytes).
uint32_t resolveModulePath(const char *modulePath, char *hostPath, uint32_t hostPathSize);
uint32_t gfxFileSize(const char *modulePath, uint32_t *size);
uint32_t gfxFileOpen(const char *modulePath, uint32_t mode, GfxFile **handle);
uint32_t gfxFileRead(GfxFile *handle, void *buffer, uint32_t count, uint32_t *done);
uint32_t gfxFileWrite(GfxFile *handle, const void *buffer, uint32_t count, uint32_t *done);
uint32_t gfxFileSeek(GfxFile *handle, int32_t offset, int32_t relative, uint32_t *position);
uint32_t gfxFileClose(GfxFile *handle);
// Opens the host folder that holds a module path's file, walking down from the drive folder as
// gfxFileOpen does, into folder (a descriptor for the *at calls, which the caller closes), with the
// file's name in that folder in leaf: a caller renames or removes beside a file it opened there
// even when a folder on the way has since been swapped for a link. 0, GFX_ERR_FILE_NOT_FOUND for
// a path that names no file, or GFX_ERR_STORAGE with folder -1.
uint32_t gfxOpenFolderOf(const char *modulePath, int *folder, char leaf[GFX_MODULE_PATH_MAX]);
// Opens the file name in a folder that gfxOpenFolderOf opened, in mode, as gfxFileOpen opens a
// module path's file on drive: a file made beside another lands in that one's folder, whatever
// has been swapped meanwhile. GFX_ERR_STORAGE when it cannot be opened.
uint32_t gfxFileOpenIn(int folder, const char *name, uint32_t drive, uint32_t mode, GfxFile **handle);

#endif
