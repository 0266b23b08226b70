/* hvmfile.h - the module's video file (.hvm): header, run-length frame code, self-check.

   A file is a 6-byte header followed by one record per frame: 0xFE 0x00 0x00, the frame's code,
   0x01 0x01. A frame is width x height grey bytes, row by row; its bytes are never 0x01 or 0xFE,
   which are the codes: 0xFE v n is n pixels of v, 0x01 n skips n pixels (kept from the previous
   frame), any other byte is one pixel. The header holds width and height in one byte each, so
   the writer accepts sizes of 1 to 255 only.

   The encoder trusts its caller for the frame size; the decoder trusts nothing in the code and
   never writes outside the buffer it is given. */
#ifndef HVMFILE_H
#define HVMFILE_H

#include <cstddef>
#include <cstdint>
#include <vector>

class QIODevice;

enum {
    HVM_MAGIC = 0xB3,
    HVM_VERSION = 0x01,
    HVM_BITS_PER_PIXEL = 8,
    HVM_HEADER_SIZE = 6,
    HVM_MAX_SIDE = 255,
    HVM_CODE_RUN = 0xFE,
    HVM_CODE_SKIP = 0x01,
    HVM_RUN_MAX = 255,
    /* Room behind the frame in the self-check's buffer, for codes that run past its end. */
    HVM_CHECK_SLACK = 1024,
    HVM_FILL = 0xEE
};

enum {
    HVM_OK = 0,
    HVM_ERR_SIZE = -1, /* width or height outside 1..255 */
    HVM_ERR_WRITE = -2, /* the output device refused bytes */
    HVM_ERR_TRUNCATED = -3, /* a code is cut off by the end of the data */
    HVM_ERR_OVERRUN = -4 /* a code reaches past the end of the buffer */
};

/* Frame-time codes (units of 50 ms) of the frame-rate choices 20, 10, 5, 2 and 1 per second. */
enum { HVM_FRAME_RATE_CHOICES = 5 };
extern const uint8_t hvmFrameTimeCodes[HVM_FRAME_RATE_CHOICES];

/* A grey as a frame byte: 1 and 254 move to 2 and 255 to leave the codes free. */
inline uint8_t hvmFrameByte(uint8_t grey) { return uint8_t(grey + (grey == HVM_CODE_SKIP) + (grey == HVM_CODE_RUN)); }

/* Worst case of encodeFrame for n arbitrary bytes (each 0x01 or 0xFE becomes three bytes). */
inline size_t hvmEncodedCapacity(size_t n) { return 3 * n; }

/* Encodes n frame bytes into out (room for hvmEncodedCapacity(n)); returns the code length.
   With compression disabled every byte goes out as a literal. */
size_t encodeFrame(const uint8_t *in, size_t n, bool disableCompression, uint8_t *out);

/* Decodes code into buffer (size bytes, already holding the previous frame or fill). Returns
   HVM_OK, HVM_ERR_TRUNCATED or HVM_ERR_OVERRUN; *written (may be null) gets the end position. */
int decodeFrame(const uint8_t *code, size_t length, uint8_t *buffer, size_t size, size_t *written);

/* Decodes code over previous (n bytes, or fill when null) and compares with frame. */
bool checkFrame(const uint8_t *frame, size_t n, const uint8_t *code, size_t length, const uint8_t *previous);

void hvmHeader(uint8_t out[HVM_HEADER_SIZE], int width, int height, uint8_t frameTime);

/* What the writer carries from frame to frame. */
struct HvmWriter
{
    int width;
    int height;
    uint8_t frameTime;
    bool disableCompression;
    int frames; /* frames written */
    int mismatches; /* frames whose code did not decode back */
    bool havePrevious;
    std::vector<uint8_t> previous; /* n + HVM_CHECK_SLACK bytes, the frame in front */
    std::vector<uint8_t> code;
    std::vector<uint8_t> check; /* the self-check's decode buffer */
};

int hvmWriterInit(HvmWriter *writer, int width, int height, uint8_t frameTime, bool disableCompression);
/* Encodes, checks and writes one frame of width * height bytes; the header goes out before the
   first. A mismatch is counted and the frame written all the same. */
int hvmWriteFrame(HvmWriter *writer, const uint8_t *frame, QIODevice *out);

#endif
