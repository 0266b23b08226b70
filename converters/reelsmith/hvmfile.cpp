#include "reelsmith/hvmfile.h"

#include <algorithm>
#include <cstring>

#include <QIODevice>

const uint8_t hvmFrameTimeCodes[HVM_FRAME_RATE_CHOICES] = { 1, 2, 4, 10, 20 };

static size_t emitLiteral(uint8_t byte, uint8_t *out)
{
    if (byte != HVM_CODE_SKIP && byte != HVM_CODE_RUN) {
        out[0] = byte;
        return 1;
    }
    out[0] = HVM_CODE_RUN;
    out[1] = byte;
    out[2] = 1;
    return 3;
}

static size_t emitRun(uint8_t byte, unsigned count, uint8_t *out)
{
    out[0] = HVM_CODE_RUN;
    out[1] = byte;
    out[2] = uint8_t(count);
    return 3;
}

/* Eight bytes at a time (little-endian words: the lowest byte comes first in memory). */
static const uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
static const uint64_t Ones = 0x0101010101010101ull;
static inline uint64_t load64(const uint8_t *p)
{
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}
/* 0x80 on exactly the zero bytes of x. */
static inline uint64_t zeroMarks(uint64_t x) { return ~(((x & Low7) + Low7) | x | Low7); }
/* 0x80 on the code values among the bytes of a word. */
static inline uint64_t codeMarks(uint64_t word)
{
    return zeroMarks(word ^ (HVM_CODE_SKIP * Ones)) | zeroMarks(word ^ (HVM_CODE_RUN * Ones));
}

/* A run of count equal bytes as the encoder sends it: codes of 255 while that many are left,
   then a code for four or more or for a code value, else the bytes themselves. */
static size_t emitRunOf(uint8_t byte, size_t count, uint8_t *out)
{
    size_t o = 0;
    for (; count >= HVM_RUN_MAX; count -= HVM_RUN_MAX)
        o += emitRun(byte, HVM_RUN_MAX, out + o);
    if (count == 0)
        return o;
    if (count > 3 || byte == HVM_CODE_SKIP || byte == HVM_CODE_RUN)
        return o + emitRun(byte, unsigned(count), out + o);
    memset(out + o, byte, count);
    return o + count;
}

/* The first position from i on where a run of four or more equal bytes or a code value begins,
   searched eight starts at a time; near the frame's end the search stops early and the caller
   goes on run by run. */
static size_t nextEvent(const uint8_t *in, size_t i, size_t n)
{
    size_t k = i;
    for (; k + 12 <= n; k += 8) {
        const uint64_t w0 = load64(in + k);
        const uint64_t w1 = load64(in + k + 1);
        const uint64_t w2 = load64(in + k + 2);
        const uint64_t w3 = load64(in + k + 3);
        const uint64_t stops = (zeroMarks(w0 ^ w1) & zeroMarks(w1 ^ w2) & zeroMarks(w2 ^ w3)) | codeMarks(w0);
        if (stops)
            return k + size_t(__builtin_ctzll(stops) / 8);
    }
    return k;
}

/* Runs are groups of equal bytes from a start on; a byte joins the run before it only while
   the byte after it lies inside the frame, so the frame's last byte always stands alone. Runs
   of two or three plain bytes cost nothing to send as they are, so the stretches between longer
   runs and code values are copied whole. */
size_t encodeFrame(const uint8_t *in, size_t n, bool disableCompression, uint8_t *out)
{
    size_t o = 0;
    size_t i = 0;
    if (disableCompression) {
        while (i < n) {
            if (n - i >= 8 && !codeMarks(load64(in + i))) {
                memcpy(out + o, in + i, 8);
                o += 8;
                i += 8;
            } else {
                o += emitLiteral(in[i++], out + o);
            }
        }
        return o;
    }
    while (i < n) {
        size_t p = nextEvent(in, i, n);
        /* Never split the run that holds the event. */
        while (p > i && p + 1 < n && in[p - 1] == in[p])
            --p;
        memcpy(out + o, in + i, p - i);
        o += p - i;
        i = p;
        if (i == n)
            break;
        size_t count = 1;
        while (i + count + 1 < n && in[i + count] == in[i])
            ++count;
        o += emitRunOf(in[i], count, out + o);
        i += count;
    }
    return o;
}

int decodeFrame(const uint8_t *code, size_t length, uint8_t *buffer, size_t size, size_t *written)
{
    size_t at = 0;
    size_t pos = 0;
    int status = HVM_OK;
    while (at < length) {
        const uint8_t c = code[at];
        if (c == HVM_CODE_RUN) {
            if (length - at < 3) {
                status = HVM_ERR_TRUNCATED;
                break;
            }
            const size_t count = code[at + 2];
            if (count > size - pos) {
                status = HVM_ERR_OVERRUN;
                break;
            }
            memset(buffer + pos, code[at + 1], count);
            pos += count;
            at += 3;
        } else if (c == HVM_CODE_SKIP) {
            if (length - at < 2) {
                status = HVM_ERR_TRUNCATED;
                break;
            }
            const size_t count = code[at + 1];
            if (count > size - pos) {
                status = HVM_ERR_OVERRUN;
                break;
            }
            pos += count;
            at += 2;
        } else if (length - at >= 8 && size - pos >= 8) {
            /* A stretch of plain bytes goes across whole; it holds at least c itself. */
            const size_t room = std::min(length - at, size - pos);
            size_t k = 0;
            for (; k + 8 <= room; k += 8) {
                const uint64_t marks = codeMarks(load64(code + at + k));
                if (marks) {
                    k += size_t(__builtin_ctzll(marks) / 8);
                    break;
                }
            }
            memcpy(buffer + pos, code + at, k);
            pos += k;
            at += k;
        } else {
            if (pos == size) {
                status = HVM_ERR_OVERRUN;
                break;
            }
            buffer[pos++] = c;
            ++at;
        }
    }
    if (written)
        *written = pos;
    return status;
}

/* The check in a buffer of n + HVM_CHECK_SLACK bytes that the caller provides. */
static bool checkInto(uint8_t *buffer, const uint8_t *frame, size_t n, const uint8_t *code, size_t length,
                      const uint8_t *previous)
{
    if (previous)
        memcpy(buffer, previous, n);
    else
        memset(buffer, HVM_FILL, n);
    memset(buffer + n, HVM_FILL, HVM_CHECK_SLACK);
    if (decodeFrame(code, length, buffer, n + HVM_CHECK_SLACK, nullptr) != HVM_OK)
        return false;
    return memcmp(buffer, frame, n) == 0;
}

bool checkFrame(const uint8_t *frame, size_t n, const uint8_t *code, size_t length, const uint8_t *previous)
{
    std::vector<uint8_t> buffer(n + HVM_CHECK_SLACK);
    return checkInto(buffer.data(), frame, n, code, length, previous);
}

void hvmHeader(uint8_t out[HVM_HEADER_SIZE], int width, int height, uint8_t frameTime)
{
    out[0] = HVM_MAGIC;
    out[1] = HVM_VERSION;
    out[2] = uint8_t(width);
    out[3] = uint8_t(height);
    out[4] = HVM_BITS_PER_PIXEL;
    out[5] = frameTime;
}

int hvmWriterInit(HvmWriter *writer, int width, int height, uint8_t frameTime, bool disableCompression)
{
    if (width < 1 || width > HVM_MAX_SIDE || height < 1 || height > HVM_MAX_SIDE)
        return HVM_ERR_SIZE;
    writer->width = width;
    writer->height = height;
    writer->frameTime = frameTime;
    writer->disableCompression = disableCompression;
    writer->frames = 0;
    writer->mismatches = 0;
    writer->havePrevious = false;
    const size_t n = size_t(width) * size_t(height);
    writer->previous.assign(n + HVM_CHECK_SLACK, 0);
    writer->code.assign(hvmEncodedCapacity(n), 0);
    writer->check.assign(n + HVM_CHECK_SLACK, 0);
    return HVM_OK;
}

static bool writeAll(QIODevice *out, const uint8_t *bytes, size_t n)
{
    return out->write(reinterpret_cast<const char *>(bytes), qint64(n)) == qint64(n);
}

int hvmWriteFrame(HvmWriter *writer, const uint8_t *frame, QIODevice *out)
{
    static const uint8_t startMarker[3] = { HVM_CODE_RUN, 0x00, 0x00 };
    static const uint8_t endMarker[2] = { HVM_CODE_SKIP, HVM_CODE_SKIP };
    const size_t n = size_t(writer->width) * size_t(writer->height);
    const size_t length = encodeFrame(frame, n, writer->disableCompression, writer->code.data());
    if (checkInto(writer->check.data(), frame, n, writer->code.data(), length,
                  writer->havePrevious ? writer->previous.data() : nullptr)) {
        /* The check buffer now holds the frame: keep it as the previous one. */
        writer->previous.swap(writer->check);
        writer->havePrevious = true;
    } else {
        ++writer->mismatches;
        writer->havePrevious = false;
    }
    if (writer->frames == 0) {
        uint8_t header[HVM_HEADER_SIZE];
        hvmHeader(header, writer->width, writer->height, writer->frameTime);
        if (!writeAll(out, header, sizeof header))
            return HVM_ERR_WRITE;
    }
    if (!writeAll(out, startMarker, sizeof startMarker) || !writeAll(out, writer->code.data(), length)
        || !writeAll(out, endMarker, sizeof endMarker))
        return HVM_ERR_WRITE;
    ++writer->frames;
    return HVM_OK;
}
