/*
 * Reads and writes the settings store. Each lookup walks the file through a small buffered cursor:
 * first line by line from the start to a matching "[name]" header, then from just after it to a
 * "key=" line, and the value is decoded from the position found. Order matters: iniFindSection
 * records the section name and its first line's position in the IniStore, and iniFindKey and every
 * reader fail until one has succeeded. Writers append lines to the temporary that iniOpenWrite
 * opened and keep the first failed write in writeStatus. iniClose uses that status to choose
 * between renaming the temporary over the file and removing it.
 */
#include "gfxini.h"
#include "gfxobject.h"

#include <QFile>

#include <cerrno>
#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A global with static storage, so it is zero until a load or reset sets it.
uint8_t gfxTouchReporting;

namespace {

// Escaped text is written in pieces once this many bytes are waiting.
constexpr uint32_t kEscapeFlush = 125;
// Appended to the file's name to form the temporary, e.g. "touch.ini" becomes "touch.ini~".
constexpr char kTempSuffix = '~';

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Compares exactly length bytes, ignoring ASCII case; the caller must have checked that both
// strings hold that many.
bool sameName(const char *a, const char *b, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Takes an int so that the -1 cursorGet returns at the end is simply not a digit.
bool isDigit(int c) { return c >= '0' && c <= '9'; }

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
        || c == '-' || c == '.';
}

// Length of a valid name, or 0.
size_t nameLength(const char *name)
{
    if (!name)
        return 0;
    // strnlen stops one past the limit, so an over-long name is refused after reading at most 33
    // bytes; an empty name also gives 0, which callers treat as invalid.
    const size_t length = strnlen(name, INI_NAME_MAX + 1);
    if (length > INI_NAME_MAX)
        return 0;
    for (size_t i = 0; i < length; ++i) {
        if (!isNameChar(name[i]))
            return 0;
    }
    return length;
}

// Reads a file byte by byte through blocks, from a given position.
struct Cursor
{
    GfxFile *file;
    // Bytes of the last read: length says how many are valid and next indexes the one to hand out,
    // so next == length means a new read is due.
    uint8_t block[128];
    uint32_t length;
    uint32_t next;
    uint32_t position;  // file position of the next byte get() hands out
    uint32_t status;    // status of a failed read or seek; 0 at a plain end of file
    // A small stack of bytes given back by cursorUnget and served before the block; two is as many
    // as readEscaped ever gives back.
    int pushed[2];
    int pushedCount;
};

uint32_t cursorStart(Cursor *c, GfxFile *file, uint32_t position)
{
    // Zeroing leaves the block empty, so the first get reads. The seek's result is kept in status,
    // so after a failed seek every get returns -1. A position above INT32_MAX is refused because
    // the seek takes a signed 32-bit offset.
    memset(c, 0, sizeof(*c));
    c->file = file;
    c->position = position;
    if (position > uint32_t(INT32_MAX))
        return c->status = GFX_ERR_STORAGE;
    return c->status = gfxFileSeek(file, int32_t(position), 0, nullptr);
}

// The next byte, or -1 at the end of the file or after a failure.
int cursorGet(Cursor *c)
{
    // Given-back bytes come first, even after a failed read, and move the position forward again.
    if (c->pushedCount > 0) {
        ++c->position;
        return c->pushed[--c->pushedCount];
    }
    if (c->status != GFX_OK)
        return -1;
    if (c->next == c->length) {
        uint32_t done = 0;
        const uint32_t status = gfxFileRead(c->file, c->block, sizeof(c->block), &done);
        // A read that fails having delivered nothing is treated as the end of the file and leaves
        // status at 0; only a failure that delivered bytes is recorded.
        if (status != GFX_OK) {
            if (done != 0)
                c->status = status;
            return -1;
        }
        c->length = done;
        c->next = 0;
    }
    ++c->position;
    return c->block[c->next++];
}

void cursorUnget(Cursor *c, int byte)
{
    // The position steps back with it, so it still names the next byte get hands out; no more than
    // two bytes may be waiting at once.
    c->pushed[c->pushedCount++] = byte;
    --c->position;
}

// Reads one line: its first up to keep bytes go to prefix, the rest up to the line feed is
// passed over. False at the end of the file.
bool nextLine(Cursor *c, char *prefix, uint32_t keep, uint32_t *kept, uint32_t *lineStart)
{
    *lineStart = c->position;
    *kept = 0;
    int byte = cursorGet(c);
    // Only a line with no byte at all ends the walk, so a last line without a line feed is still
    // returned.
    if (byte < 0)
        return false;
    // Bytes past keep are read and dropped, so a line of any length needs fixed memory; prefix is
    // not NUL-terminated, and kept gives its length.
    for (; byte >= 0 && byte != '\n'; byte = cursorGet(c)) {
        if (*kept < keep)
            prefix[(*kept)++] = char(byte);
    }
    return true;
}

// The name, in the store's folder, of the file a write goes to until iniClose.
void temporaryName(const IniStore *store, char temp[GFX_MODULE_PATH_MAX + 1])
{
    // store->name is shorter than GFX_MODULE_PATH_MAX, so the name plus '~' and the NUL fits
    // temp's one extra byte.
    const size_t length = strlen(store->name);
    memcpy(temp, store->name, length);
    temp[length] = kTempSuffix;
    temp[length + 1] = '\0';
}

// True when name in the folder dir is the open file fd itself, not a link or some other file.
bool holdsFile(int dir, const char *name, int fd)
{
    struct stat named, opened;
    // AT_SYMLINK_NOFOLLOW makes a link at that name report its own inode, which does not match the
    // open file's, so the answer is false.
    return fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &opened) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

uint32_t put(IniStore *store, const void *bytes, uint32_t n)
{
    // A store opened for reading, or one already closed, takes no writes.
    if (!store->file || !store->writing)
        return GFX_ERR_UNKNOWN;
    uint32_t done = 0;
    uint32_t status = gfxFileWrite(store->file, bytes, n, &done);
    // A short write counts as a failure, since the line would be cut.
    if (status == GFX_OK && done != n)
        status = GFX_ERR_FILE_WRITE;
    // Only the first failure is kept, so iniClose reports the cause and not a later consequence;
    // later writes are still attempted.
    if (status != GFX_OK && store->writeStatus == GFX_OK)
        store->writeStatus = status;
    return status;
}

uint32_t writeValue(IniStore *store, const char *key, const char *text)
{
    const size_t keyLength = nameLength(key);
    const size_t textLength = strlen(text);
    if (keyLength == 0 || textLength > INI_NUMBER_TEXT_MAX)
        return GFX_ERR_UNKNOWN;
    // Sized for the longest key, '=', the longest text and the line feed, with no NUL. For
    // "touchreporting" and "1" the line takes 14 + 1 + 1 + 1 = 17 bytes, the count passed to put.
    char line[INI_NAME_MAX + 1 + INI_NUMBER_TEXT_MAX + 1];
    memcpy(line, key, keyLength);
    line[keyLength] = '=';
    memcpy(line + keyLength + 1, text, textLength);
    line[keyLength + 1 + textLength] = '\n';
    return put(store, line, uint32_t(keyLength + textLength + 2));
}

uint32_t writeUnsigned(IniStore *store, const char *key, uint64_t value)
{
    // 24 bytes hold the 20 digits of UINT64_MAX and the NUL.
    char text[24];
    snprintf(text, sizeof(text), "%" PRIu64, value);
    return writeValue(store, key, text);
}

uint32_t writeSigned(IniStore *store, const char *key, int64_t value)
{
    // INT64_MIN takes 19 digits and a sign, plus the NUL.
    char text[24];
    snprintf(text, sizeof(text), "%" PRId64, value);
    return writeValue(store, key, text);
}

uint32_t writeEscaped(IniStore *store, const char *key, const void *bytes, uint32_t n,
                      bool stopAtNul)
{
    const size_t keyLength = nameLength(key);
    if (keyLength == 0)
        return GFX_ERR_UNKNOWN;
    // Before each byte, count is below kEscapeFlush, and a byte adds at most four characters.
    // Count therefore stays at most 128, and snprintf's NUL lands within the 129 bytes. After the
    // loop, count is below kEscapeFlush, which leaves room for the line feed.
    char pending[kEscapeFlush + 4];
    memcpy(pending, key, keyLength);
    pending[keyLength] = '=';
    uint32_t count = uint32_t(keyLength + 1);
    uint32_t status = GFX_OK;
    const uint8_t *b = static_cast<const uint8_t *>(bytes);
    for (uint32_t i = 0; i < n && status == GFX_OK; ++i) {
        if (stopAtNul && b[i] == 0)
            break;
        // A backslash is doubled so that a reader can tell it from the start of an escape.
        if (b[i] == '\\') {
            pending[count++] = '\\';
            pending[count++] = '\\';
        } else if (b[i] < 0x20 || b[i] > 0x7E) {
            // Control bytes, including a line feed that would end the value, and bytes above 0x7E
            // become a backslash and three decimal digits: byte 10 is written \010 and byte 200 is
            // written \200.
            snprintf(pending + count, 5, "\\%03u", unsigned(b[i]));
            count += 4;
        } else {
            pending[count++] = char(b[i]);
        }
        // Long values go out in several writes; when one fails, the loop stops and no line feed
        // follows.
        if (count >= kEscapeFlush) {
            status = put(store, pending, count);
            count = 0;
        }
    }
    if (status != GFX_OK)
        return status;
    pending[count++] = '\n';
    return put(store, pending, count);
}

// Decodes the value of key into out: at most n bytes, up to the line feed (and, for a string,
// a NUL).
uint32_t readEscaped(IniStore *store, const char *key, uint8_t *out, uint32_t n,
                     bool stopAtNul, uint32_t *length)
{
    *length = 0;
    uint32_t position = 0;
    uint32_t status = iniFindKey(store, key, &position);
    if (status != GFX_OK)
        return status;
    Cursor c;
    if (cursorStart(&c, store->file, position) != GFX_OK)
        return c.status;
    // Decoding stops quietly once n bytes are held, leaving the rest of the value unread.
    while (*length < n) {
        int byte = cursorGet(&c);
        if (byte < 0 || byte == '\n')
            break;
        if (byte == '\\') {
            const int first = cursorGet(&c);
            // A backslash at the end of the line escapes nothing; the value ends there.
            if (first < 0 || first == '\n')
                break;
            // A backslash followed by anything but a digit stands for that byte, so a doubled
            // backslash decodes to one.
            byte = first;
            if (isDigit(first)) {
                const int second = cursorGet(&c);
                const int third = isDigit(second) ? cursorGet(&c) : -1;
                if (isDigit(third)) {
                    // Three digits give the byte's value, e.g. \065 gives 65; \256 through \999
                    // are no byte and fail the read.
                    byte = (first - '0') * 100 + (second - '0') * 10 + (third - '0');
                    if (byte > 255)
                        return GFX_ERR_UNKNOWN;
                } else {
                    // Fewer than three digits: the first stands for itself, the rest is text.
                    if (third >= 0)
                        cursorUnget(&c, third);
                    // Pushed in reverse because the stack serves the last one first: for \12a, '2'
                    // is popped before 'a', giving '1', '2', 'a'.
                    if (second >= 0)
                        cursorUnget(&c, second);
                }
            }
        }
        // A NUL written as \000 ends a string value.
        if (stopAtNul && byte == 0)
            break;
        out[(*length)++] = uint8_t(byte);
    }
    // A plain end of the file still gives 0, so a value without a trailing line feed reads whole.
    return c.status;
}

// The leading number text of key's value, cut after its run of number characters; hexadecimal
// digits count only after a "0x" prefix.
uint32_t readNumberText(IniStore *store, const char *key, char text[INI_NUMBER_TEXT_MAX + 1])
{
    text[0] = '\0';
    uint32_t position = 0;
    uint32_t status = iniFindKey(store, key, &position);
    if (status != GFX_OK)
        return status;
    Cursor c;
    if (cursorStart(&c, store->file, position) != GFX_OK)
        return c.status;
    uint32_t length = 0;
    bool hex = false;
    for (;;) {
        const int byte = cursorGet(&c);
        if (byte < 0)
            break;
        const char ch = char(byte);
        // digits is 1 when the text begins with a sign, so the '0' of a hex prefix is looked for
        // after it.
        const uint32_t digits = (text[0] == '+' || text[0] == '-') ? 1 : 0;
        // An 'x' is the hex mark only right after a leading '0'. For "-0x1F" the mark is set at
        // the 'x', and then 'F', though not in the set below, is kept as a hex digit.
        if (!hex && (ch == 'x' || ch == 'X') && length == digits + 1 && text[digits] == '0')
            hex = true;
        else if (!strchr("+-.0123456789EeXx", ch) || ch == '\0') {
            const bool hexDigit = (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
            if (!hex || !hexDigit)
                break;
        }
        // A run longer than the buffer fails the read instead of being cut, so a shortened number
        // is never converted.
        if (length == INI_NUMBER_TEXT_MAX)
            return GFX_ERR_UNKNOWN;
        text[length++] = ch;
        text[length] = '\0';
    }
    if (c.status != GFX_OK)
        return c.status;
    // A value that starts with none of these characters gives 1.
    return length > 0 ? GFX_OK : GFX_ERR_UNKNOWN;
}

uint32_t readUnsigned(IniStore *store, const char *key, uint64_t max, uint64_t *value)
{
    char text[INI_NUMBER_TEXT_MAX + 1];
    const uint32_t status = readNumberText(store, key, text);
    if (status != GFX_OK)
        return status;
    // strtoull would wrap a negative text round to a large value.
    if (text[0] == '-')
        return GFX_ERR_UNKNOWN;
    char *end = nullptr;
    errno = 0;
    // Base 0 reads a 0x prefix as hexadecimal and a leading 0 as octal, so "010" gives 8; the
    // store's integer writers never put a leading zero before other digits.
    const unsigned long long v = strtoull(text, &end, 0);
    // The whole text must convert, so "1.5" fails at its '.'; max is the asked type's limit.
    if (*end != '\0' || errno == ERANGE || v > max)
        return GFX_ERR_UNKNOWN;
    *value = v;
    return GFX_OK;
}

uint32_t readSigned(IniStore *store, const char *key, int64_t min, int64_t max, int64_t *value)
{
    char text[INI_NUMBER_TEXT_MAX + 1];
    const uint32_t status = readNumberText(store, key, text);
    if (status != GFX_OK)
        return status;
    char *end = nullptr;
    errno = 0;
    // Base 0 as in readUnsigned; min and max are the asked type's range, e.g. INT16_MIN to
    // INT16_MAX.
    const long long v = strtoll(text, &end, 0);
    if (*end != '\0' || errno == ERANGE || v < min || v > max)
        return GFX_ERR_UNKNOWN;
    *value = v;
    return GFX_OK;
}

template <typename T>
uint32_t readUnsignedAs(IniStore *store, const char *key, T *value)
{
    uint64_t v = 0;
    // T(~T(0)) is the largest T: for uint8_t the promoted ~0 is -1, which converts to 255; for
    // uint64_t it is UINT64_MAX.
    const uint32_t status = readUnsigned(store, key, T(~T(0)), &v);
    if (status == GFX_OK)
        *value = T(v);
    return status;
}

template <typename T>
uint32_t readSignedAs(IniStore *store, const char *key, int64_t min, int64_t max, T *value)
{
    int64_t v = 0;
    const uint32_t status = readSigned(store, key, min, max, &v);
    if (status == GFX_OK)
        *value = T(v);
    return status;
}

} // namespace

uint32_t iniOpenRead(const char *modulePath, IniStore *store)
{
    // Clearing leaves section empty, so iniFindKey and the readers fail until iniFindSection
    // succeeds. It also leaves writing at 0, so the writers refuse this store.
    memset(store, 0, sizeof(*store));
    store->folder = -1;
    return gfxFileOpen(modulePath, GFX_FILE_READ, &store->file);
}

uint32_t iniOpenWrite(const char *modulePath, IniStore *store)
{
    memset(store, 0, sizeof(*store));
    store->folder = -1;
    char normalized[GFX_MODULE_PATH_MAX];
    uint32_t status = gfxNormalizePath(modulePath, GFX_DRIVE_FLASH, nullptr, normalized);
    if (status != GFX_OK)
        return status;
    const size_t length = strlen(modulePath);
    // The path, with a '~' and a NUL, must fit GFX_MODULE_PATH_MAX bytes; a longer one is refused
    // as not found.
    if (length + 2 > GFX_MODULE_PATH_MAX)
        return GFX_ERR_FILE_NOT_FOUND;
    status = gfxOpenFolderOf(modulePath, &store->folder, store->name);
    if (status != GFX_OK)
        return status;
    // The temporary is made in the folder just opened, by no walk of its own, so that the close
    // finds it there.
    char temp[GFX_MODULE_PATH_MAX + 1];
    temporaryName(store, temp);
    status = gfxFileOpenIn(store->folder, temp, gfxDriveOf(modulePath, GFX_DRIVE_FLASH), GFX_FILE_CREATE, &store->file);
    // On failure the folder is closed and set back to -1.
    if (status != GFX_OK) {
        close(store->folder);
        store->folder = -1;
        return status;
    }
    store->writing = 1;
    return GFX_OK;
}

uint32_t iniClose(IniStore *store)
{
    // A store never opened, or already closed, gives 0, so a second close does nothing.
    if (!store->file)
        return GFX_OK;
    if (!store->writing) {
        gfxFileClose(store->file);
        store->file = nullptr;
        return GFX_OK;
    }
    uint32_t status = store->writeStatus;
    QFile *file = store->file->file;
    // The host buffers writes: a full disk shows only here.
    if (status == GFX_OK && (!file->flush() || fsync(file->handle()) != 0))
        status = GFX_ERR_FILE_WRITE;
    char temp[GFX_MODULE_PATH_MAX + 1];
    temporaryName(store, temp);
    // Only while the folder still holds the file written under the temporary name is that name
    // ours to rename or remove.
    const bool written = holdsFile(store->folder, temp, file->handle());
    // Closed only after holdsFile has compared the file through its open handle.
    gfxFileClose(store->file);
    store->file = nullptr;
    store->writing = 0;
    // renameat replaces store->name in one step, so the name shows either the earlier file or the
    // whole new one. When the temporary name no longer holds the written file, nothing is renamed
    // and the close fails.
    if (status == GFX_OK && (!written || renameat(store->folder, temp, store->folder, store->name) != 0))
        status = GFX_ERR_FILE_WRITE;
    // The temporary is removed only while its name still refers to the written file; any other
    // file found there is left alone.
    if (status != GFX_OK && written)
        unlinkat(store->folder, temp, 0);
    close(store->folder);
    store->folder = -1;
    return status;
}

uint32_t iniWriteSection(IniStore *store, const char *name)
{
    const size_t length = nameLength(name);
    if (length == 0)
        return GFX_ERR_UNKNOWN;
    // Holds '[', up to INI_NAME_MAX name bytes, ']' and the line feed; "touch" gives "[touch]"
    // plus a line feed, 8 bytes.
    char line[INI_NAME_MAX + 3];
    line[0] = '[';
    memcpy(line + 1, name, length);
    line[length + 1] = ']';
    line[length + 2] = '\n';
    return put(store, line, uint32_t(length + 3));
}

uint32_t iniWriteString(IniStore *store, const char *key, const void *bytes, uint32_t n)
{
    return writeEscaped(store, key, bytes, n, true);
}

uint32_t iniWriteBytes(IniStore *store, const char *key, const void *bytes, uint32_t n)
{
    return writeEscaped(store, key, bytes, n, false);
}

uint32_t iniWriteU8(IniStore *store, const char *key, uint8_t value)
{
    return writeUnsigned(store, key, value);
}

uint32_t iniWriteU16(IniStore *store, const char *key, uint16_t value)
{
    return writeUnsigned(store, key, value);
}

uint32_t iniWriteU32(IniStore *store, const char *key, uint32_t value)
{
    return writeUnsigned(store, key, value);
}

uint32_t iniWriteU64(IniStore *store, const char *key, uint64_t value)
{
    return writeUnsigned(store, key, value);
}

uint32_t iniWriteI16(IniStore *store, const char *key, int16_t value)
{
    return writeSigned(store, key, value);
}

uint32_t iniWriteI32(IniStore *store, const char *key, int32_t value)
{
    return writeSigned(store, key, value);
}

uint32_t iniWriteBool(IniStore *store, const char *key, bool value)
{
    return writeValue(store, key, value ? "1" : "0");
}

uint32_t iniWriteFloat(IniStore *store, const char *key, float value)
{
    return iniWriteDouble(store, key, value);
}

uint32_t iniWriteDouble(IniStore *store, const char *key, double value)
{
    char text[INI_NUMBER_TEXT_MAX + 1];
    // %f prints six decimals and no exponent, e.g. 1.25 becomes 1.250000.
    snprintf(text, sizeof(text), "%f", value);
    return writeValue(store, key, text);
}

uint32_t iniFindSection(IniStore *store, const char *name)
{
    if (!store->file)
        return GFX_ERR_UNKNOWN;
    const size_t length = nameLength(name);
    if (length == 0)
        return GFX_ERR_UNKNOWN;
    // Asking again for the current section returns at once without reading the file; names match
    // ignoring case.
    if (strlen(store->section) == length && sameName(store->section, name, length))
        return GFX_OK;
    // Cleared before the search, so after a failed search no section is current and iniFindKey
    // fails.
    store->section[0] = '\0';
    store->sectionStart = 0;
    Cursor c;
    if (cursorStart(&c, store->file, 0) != GFX_OK)
        return c.status;
    char prefix[INI_NAME_MAX + 2];
    uint32_t kept = 0, lineStart = 0;
    while (nextLine(&c, prefix, sizeof(prefix), &kept, &lineStart)) {
        // Bytes after ']' are not looked at. "[Touch]" matches "touch": kept 7 = 5 + 2, '[' at 0
        // and ']' at 6.
        if (kept >= length + 2 && prefix[0] == '[' && prefix[length + 1] == ']'
            && sameName(prefix + 1, name, length)) {
            // The asked name is stored, not the file's spelling.
            memcpy(store->section, name, length);
            store->section[length] = '\0';
            // nextLine has consumed the line feed, so position is where the line after the header
            // starts.
            store->sectionStart = c.position;
            return GFX_OK;
        }
    }
    // Reaching the end without a match gives 1, unless a read failed.
    return c.status != GFX_OK ? c.status : GFX_ERR_UNKNOWN;
}

uint32_t iniFindKey(IniStore *store, const char *key, uint32_t *position)
{
    if (!store->file || store->section[0] == '\0')
        return GFX_ERR_UNKNOWN;
    const size_t length = nameLength(key);
    if (length == 0)
        return GFX_ERR_UNKNOWN;
    Cursor c;
    if (cursorStart(&c, store->file, store->sectionStart) != GFX_OK)
        return c.status;
    char prefix[INI_NAME_MAX + 1];
    uint32_t kept = 0, lineStart = 0;
    while (nextLine(&c, prefix, sizeof(prefix), &kept, &lineStart)) {
        // The next section header ends this section.
        if (kept > 0 && prefix[0] == '[')
            break;
        // The first matching line wins, and a later duplicate is never seen. A line with spaces
        // before the key or before '=' does not match. For "touchreporting=1" the value starts 15
        // bytes after the line's start.
        if (kept >= length + 1 && prefix[length] == '=' && sameName(prefix, key, length)) {
            *position = lineStart + uint32_t(length) + 1;
            return GFX_OK;
        }
    }
    return c.status != GFX_OK ? c.status : GFX_ERR_UNKNOWN;
}

uint32_t iniReadString(IniStore *store, const char *key, char *out, uint32_t n)
{
    uint32_t length = 0;
    const uint32_t status = readEscaped(store, key, reinterpret_cast<uint8_t *>(out), n, true, &length);
    // On failure out becomes the empty string, whatever readEscaped put in it; out needs n + 1
    // bytes because up to n are decoded before the NUL.
    out[status == GFX_OK ? length : 0] = '\0';
    return status;
}

uint32_t iniReadBytes(IniStore *store, const char *key, void *out, uint32_t n, uint32_t *length)
{
    uint32_t got = 0;
    const uint32_t status = readEscaped(store, key, static_cast<uint8_t *>(out), n, false, &got);
    // length may be null; on failure it is set to 0.
    if (length)
        *length = status == GFX_OK ? got : 0;
    return status;
}

uint32_t iniReadU8(IniStore *store, const char *key, uint8_t *value)
{
    return readUnsignedAs(store, key, value);
}

uint32_t iniReadU16(IniStore *store, const char *key, uint16_t *value)
{
    return readUnsignedAs(store, key, value);
}

uint32_t iniReadU32(IniStore *store, const char *key, uint32_t *value)
{
    return readUnsignedAs(store, key, value);
}

uint32_t iniReadU64(IniStore *store, const char *key, uint64_t *value)
{
    return readUnsignedAs(store, key, value);
}

uint32_t iniReadI16(IniStore *store, const char *key, int16_t *value)
{
    return readSignedAs(store, key, INT16_MIN, INT16_MAX, value);
}

uint32_t iniReadI32(IniStore *store, const char *key, int32_t *value)
{
    return readSignedAs(store, key, INT32_MIN, INT32_MAX, value);
}

uint32_t iniReadDouble(IniStore *store, const char *key, double *value)
{
    char text[INI_NUMBER_TEXT_MAX + 1];
    const uint32_t status = readNumberText(store, key, text);
    if (status != GFX_OK)
        return status;
    char *end = nullptr;
    errno = 0;
    const double v = strtod(text, &end);
    // The whole text must convert, and a value that strtod reports as out of range is refused.
    if (*end != '\0' || errno == ERANGE)
        return GFX_ERR_UNKNOWN;
    *value = v;
    return GFX_OK;
}

uint32_t iniReadFloat(IniStore *store, const char *key, float *value)
{
    double v = 0;
    const uint32_t status = iniReadDouble(store, key, &v);
    if (status != GFX_OK)
        return status;
    // Finite doubles beyond float's range are refused rather than turned into infinity; very small
    // ones are not refused.
    if (v > double(FLT_MAX) || v < -double(FLT_MAX))
        return GFX_ERR_UNKNOWN;
    *value = float(v);
    return GFX_OK;
}

uint32_t iniReadBool(IniStore *store, const char *key, bool *value)
{
    double v = 0;
    const uint32_t status = iniReadDouble(store, key, &v);
    if (status == GFX_OK)
        *value = v > 0;
    return status;
}

void gfxResetTouchSettings() { gfxTouchReporting = 0; }

uint32_t gfxSaveTouchSettings(IniStore *store)
{
    // The header goes first, so the key line lands in the touch section.
    const uint32_t status = iniWriteSection(store, "touch");
    return status != GFX_OK ? status : iniWriteU8(store, "touchreporting", gfxTouchReporting);
}

uint32_t gfxLoadTouchSettings(IniStore *store)
{
    const uint32_t status = iniFindSection(store, "touch");
    // A missing section or key, or a value above 255, leaves gfxTouchReporting as it was.
    return status != GFX_OK ? status : iniReadU8(store, "touchreporting", &gfxTouchReporting);
}
