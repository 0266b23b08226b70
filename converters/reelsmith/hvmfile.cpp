#include "hvmfile.h"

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

size_t encodeFrame(const uint8_t *in, size_t n, bool disableCompression, uint8_t *out)
{
    size_t o = 0;
    size_t i = 0;
    unsigned r = 0; /* equal bytes seen before in[i] in the current run */
    while (i < n) {
        if (disableCompression) {
            o += emitLiteral(in[i], out + o);
            ++i;
            continue;
        }
        /* A run only grows while the next byte lies before the frame's last one. */
        if (i + 2 < n) {
            if (r == HVM_RUN_MAX - 1) {
                o += emitRun(in[i], HVM_RUN_MAX, out + o);
                ++i;
                r = 0;
                continue;
            }
            if (in[i] == in[i + 1]) {
                ++r;
                ++i;
                continue;
            }
        }
        if (r == 0) {
            o += emitLiteral(in[i], out + o);
            ++i;
            continue;
        }
        ++r;
        if (r > 3 || in[i] == HVM_CODE_SKIP || in[i] == HVM_CODE_RUN) {
            o += emitRun(in[i], r, out + o);
            ++i;
        } else {
            /* Two or three equal bytes are cheaper as literals; in[i] follows in the next pass. */
            memcpy(out + o, in + i - (r - 1), r - 1);
            o += r - 1;
        }
        r = 0;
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

bool checkFrame(const uint8_t *frame, size_t n, const uint8_t *code, size_t length, const uint8_t *previous)
{
    std::vector<uint8_t> buffer(n + HVM_CHECK_SLACK, uint8_t(HVM_FILL));
    if (previous)
        memcpy(buffer.data(), previous, n);
    if (decodeFrame(code, length, buffer.data(), buffer.size(), nullptr) != HVM_OK)
        return false;
    return memcmp(buffer.data(), frame, n) == 0;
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
    writer->previous.assign(n, 0);
    writer->code.assign(hvmEncodedCapacity(n), 0);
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
    if (checkFrame(frame, n, writer->code.data(), length, writer->havePrevious ? writer->previous.data() : nullptr)) {
        memcpy(writer->previous.data(), frame, n);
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
