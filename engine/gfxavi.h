/* gfxavi.h - reads the header of a Motion-JPEG AVI (RIFF) file on a module drive: frame time,
   frame count, frame size, the audio stream's format and the place of the first movie chunk.

   The file is outside input. The reader works on the first AVI_HEADER_LENGTH bytes; every
   offset it computes from a size field is checked, in 64-bit arithmetic, against the bytes
   actually read before anything is read there, so a corrupt or crafted header fails with a
   status (AVI_ERR_*) and never reads outside the buffer. Frames are not decoded. */
#ifndef GFXAVI_H
#define GFXAVI_H

#include <cstdint>

struct GfxFile;

// Bytes read from the start of a video file and searched as its header.
constexpr uint32_t AVI_HEADER_LENGTH = 65536;

// Header checks, numbered in the order the header is read.
enum : uint32_t {
    AVI_ERR_RIFF = 1,     // no "RIFF" at 0
    AVI_ERR_AVI = 2,      // no "AVI " form type
    AVI_ERR_LIST = 3,     // a list expected and not there
    AVI_ERR_HDRL = 4,     // no "hdrl" header list
    AVI_ERR_AVIH = 5,     // no "avih" main header, or it is cut short
    AVI_ERR_STRL = 6,     // no "strl" stream list
    AVI_ERR_STRH = 7,     // no "strh" stream header, or it is cut short
    AVI_ERR_STRF = 8,     // no "strf" stream format, or it is cut short
    AVI_ERR_MOVI = 9,     // no "movi" list in the header buffer
    AVI_ERR_CODEC = 10,   // not a Motion-JPEG video, or the second stream is not audio
    AVI_ERR_CHUNK = 11    // no audio chunk, or a chunk that is neither video nor audio
};

struct AviReader
{
    uint32_t frameTime;        // microseconds per frame
    uint32_t totalFrames;
    uint32_t frameWidth;
    uint32_t frameHeight;
    uint32_t audioRate;        // samples per second; 0 when the file has no audio
    uint16_t audioChannels;
    uint16_t firstAudioSize;   // low 16 bits of the first audio chunk's size
    uint16_t audioFormat;
    uint16_t chunkTag;         // last two characters of the last chunk id, third in the high byte
    uint32_t chunkSize;        // size of that chunk, made even
    const char *videoChunkId;  // "00dc" or "01dc"
    const char *audioChunkId;  // "01wb" or "00wb"
    int32_t chunkCounter;      // chunks read since the first; -1 before the first
    uint32_t dataSize;
    uint8_t *buffer;           // the read buffer, headerLength bytes
    uint32_t headerLength;
    uint32_t fileSize;
    uint32_t moviOffset;       // offset of "movi"; the first chunk's header follows it
};

// Offset of the first place p, 0 <= p < length - 4, holding the four bytes of tag; -1 when
// there is none.
int32_t aviFindTag(const uint8_t *buffer, uint32_t length, const char *tag);
// Takes the chunk header of 8 bytes at header; 0 for a video ("dc") or audio ("wb") chunk,
// else AVI_ERR_CHUNK.
uint32_t aviReadChunkHeader(AviReader *reader, const uint8_t *header);
// Parses the header in the first length bytes of buffer; 0 or an AVI_ERR_* status.
uint32_t aviParseHeader(AviReader *reader, const uint8_t *buffer, uint32_t length);
// Reads headerLength bytes of the file into buffer, parses them and rewinds to the first
// chunk. 0, a file status, GFX_ERR_FILE_READ for a file shorter than headerLength, or
// GFX_ERR_FILE_FORMAT for a header that fails a check.
uint32_t aviOpen(AviReader *reader, GfxFile *file, uint32_t fileSize, uint8_t *buffer,
                 uint32_t headerLength);
// Reads the header again and places the file at the first chunk's data.
uint32_t aviRewind(AviReader *reader, GfxFile *file);

#endif
