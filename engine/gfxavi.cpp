/*
 * Parses the start of an AVI file held in memory and records its video and audio parameters in an
 * AviReader. aviOpen reads the first headerLength bytes through the drive layer and has
 * aviParseHeader walk the fixed RIFF and hdrl layout and one or two stream lists. aviRewind reads
 * the header again, finds "movi" and leaves the file at the first chunk's data. Header checks each
 * field against the bytes read before it is taken, and aviReadChunkHeader classes the chunk
 * headers met later.
 */
#include "gfxavi.h"
#include "gfxfile.h"
#include "gfxobject.h"

#include <climits>
#include <cstring>

namespace {

// The last two characters of a chunk id, third in the high byte as aviReadChunkHeader builds it:
// "00dc" and "01dc" both give 'd' << 8 | 'c', so the stream number is not compared.
constexpr uint16_t kVideoChunkTag = 'd' << 8 | 'c';
constexpr uint16_t kAudioChunkTag = 'w' << 8 | 'b';

uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The header bytes that were read. Offsets come from size fields of the file and may lie
// anywhere up to about 2^34, so they are 64-bit and checked before every read.
struct Header
{
    const uint8_t *bytes;
    uint64_t length;

    // In 64 bits offset + size cannot wrap for offsets near 2^34, so a field that runs past the
    // end is refused.
    bool has(uint64_t offset, uint64_t size) const { return offset + size <= length; }
    bool tagAt(uint64_t offset, const char *tag) const
    {
        return has(offset, 4) && memcmp(bytes + offset, tag, 4) == 0;
    }
    uint32_t u32At(uint64_t offset) const { return le32(bytes + offset); }
    uint16_t u16At(uint64_t offset) const { return le16(bytes + offset); }
};

// The audio stream format at offset: "strf", then format tag, channels and sample rate.
bool readAudioFormat(AviReader *reader, const Header &h, uint64_t offset)
{
    if (!h.tagAt(offset, "strf") || !h.has(offset + 8, 8))
        return false;
    reader->audioFormat = h.u16At(offset + 8);
    reader->audioChannels = h.u16At(offset + 10);
    reader->audioRate = h.u32At(offset + 12);
    return true;
}

// The second stream list at q: "LIST", "strl", "strh" and the stream type; gives the offset of
// its stream format.
uint32_t readSecondStream(const Header &h, uint64_t q, const char *type, uint64_t *format)
{
    // From q the list size is at q + 4, "strl" at q + 8, "strh" at q + 12, its size at q + 16 and
    // the type at q + 20; the type check also proves the size at q + 16 lies in the buffer.
    if (!h.tagAt(q, "LIST"))
        return AVI_ERR_LIST;
    if (!h.tagAt(q + 8, "strl"))
        return AVI_ERR_STRL;
    if (!h.tagAt(q + 12, "strh"))
        return AVI_ERR_STRH;
    if (!h.tagAt(q + 20, type))
        return AVI_ERR_CODEC;
    *format = q + 20 + h.u32At(q + 16);
    return GFX_OK;
}

} // namespace

int32_t aviFindTag(const uint8_t *buffer, uint32_t length, const char *tag)
{
    // With no match, length 8 tries p = 0 to 3; the INT32_MAX bound keeps a returned offset
    // positive.
    if (length <= 4)
        return -1;
    for (uint32_t p = 0; p < length - 4 && p <= uint32_t(INT32_MAX); ++p) {
        if (memcmp(buffer + p, tag, 4) == 0)
            return int32_t(p);
    }
    return -1;
}

uint32_t aviReadChunkHeader(AviReader *reader, const uint8_t *header)
{
    reader->chunkTag = uint16_t(header[2] << 8 | header[3]);
    // The size rounds up to even, 7 giving 8, as chunk data is padded to an even length.
    const uint64_t size = le32(header + 4);
    // An odd 0xFFFFFFFF cannot be made even in 32 bits; every user refuses a size that large.
    reader->chunkSize = uint32_t(size + (size & 1) > UINT32_MAX ? UINT32_MAX : size + (size & 1));
    if (reader->chunkTag == kVideoChunkTag || reader->chunkTag == kAudioChunkTag)
        return GFX_OK;
    return AVI_ERR_CHUNK;
}

uint32_t aviParseHeader(AviReader *reader, const uint8_t *buffer, uint32_t length)
{
    // Cleared first, so a header refused part way leaves no values from an earlier parse.
    reader->frameTime = reader->totalFrames = 0;
    reader->frameWidth = reader->frameHeight = 0;
    reader->audioRate = 0;
    reader->audioChannels = reader->firstAudioSize = reader->audioFormat = 0;
    reader->videoChunkId = reader->audioChunkId = nullptr;
    reader->moviOffset = 0;

    const Header h{buffer, length};
    if (!h.tagAt(0, "RIFF"))
        return AVI_ERR_RIFF;
    if (!h.tagAt(8, "AVI "))
        return AVI_ERR_AVI;
    if (!h.tagAt(12, "LIST"))
        return AVI_ERR_LIST;
    if (!h.tagAt(20, "hdrl"))
        return AVI_ERR_HDRL;
    // The main header's size is at 28 and its data at 32; the 24 bytes from 28 cover frame time at
    // 32 and frame count at 48.
    if (!h.tagAt(24, "avih") || !h.has(28, 24))
        return AVI_ERR_AVIH;
    reader->frameTime = h.u32At(32);
    reader->totalFrames = h.u32At(48);

    // The first stream list follows the main header: an avih size of 56 puts it at 88.
    const uint64_t p = 32 + uint64_t(h.u32At(28));
    if (!h.tagAt(p, "LIST"))
        return AVI_ERR_LIST;
    if (!h.tagAt(p + 8, "strl"))
        return AVI_ERR_STRL;
    // A list's size counts from p + 8, so q is the byte after this list, where a second stream
    // list may start; the "strl" check has already proved p + 4 readable.
    const uint64_t q = p + 8 + h.u32At(p + 4);
    if (!h.tagAt(p + 12, "strh") || !h.has(p + 16, 8))
        return AVI_ERR_STRH;
    // The stream format follows the stream header's data, which starts at p + 20 and runs for the
    // size at p + 16.
    const uint64_t f = p + 20 + h.u32At(p + 16);

    if (h.tagAt(p + 20, "vids")) {
        // p + 24 holds the stream header's handler code; only Motion-JPEG video is taken.
        if (!h.tagAt(p + 24, "MJPG"))
            return AVI_ERR_CODEC;
        if (!h.tagAt(f, "strf") || !h.has(f + 12, 8))
            return AVI_ERR_STRF;
        reader->frameWidth = h.u32At(f + 12);
        reader->frameHeight = h.u32At(f + 16);
        // Video first makes it stream 00 and any audio stream 01.
        reader->videoChunkId = "00dc";
        reader->audioChunkId = "01wb";
        // A second list is optional after video, but when present it must be an audio stream with
        // a readable format.
        if (h.tagAt(q, "LIST")) {
            uint64_t g = 0;
            const uint32_t status = readSecondStream(h, q, "auds", &g);
            if (status != GFX_OK)
                return status;
            if (!readAudioFormat(reader, h, g))
                return AVI_ERR_STRF;
        } else if (!h.has(q, 4)) {
            // A stream list that runs past the header hides whatever follows it.
            return AVI_ERR_LIST;
        }
    } else if (h.tagAt(p + 20, "auds")) {
        // Audio first swaps the ids, and then a video stream must follow as the second list.
        if (!readAudioFormat(reader, h, f))
            return AVI_ERR_STRF;
        reader->videoChunkId = "01dc";
        reader->audioChunkId = "00wb";
        uint64_t g = 0;
        const uint32_t status = readSecondStream(h, q, "vids", &g);
        if (status != GFX_OK)
            return status;
        if (!h.tagAt(g, "strf") || !h.has(g + 12, 8))
            return AVI_ERR_STRF;
        // g + 24 is the compression field of the video format, bounded by its own tag check.
        if (!h.tagAt(g + 24, "MJPG"))
            return AVI_ERR_CODEC;
        reader->frameWidth = h.u32At(g + 12);
        reader->frameHeight = h.u32At(g + 16);
    }

    // Searched across the whole buffer; the first match is taken.
    const int32_t movi = aviFindTag(buffer, length, "movi");
    if (movi < 0)
        return AVI_ERR_MOVI;
    reader->moviOffset = uint32_t(movi);
    // Without audio the header is done; with it, the first audio chunk after "movi" gives
    // firstAudioSize.
    if (reader->audioRate == 0)
        return GFX_OK;

    const int32_t audio = aviFindTag(buffer + movi, length - uint32_t(movi), reader->audioChunkId);
    // The four bytes after the id hold the chunk size, checked before reading; only its low 16
    // bits are kept.
    if (audio < 0 || !h.has(uint64_t(movi) + uint64_t(audio) + 4, 4))
        return AVI_ERR_CHUNK;
    reader->firstAudioSize = uint16_t(h.u32At(uint64_t(movi) + uint64_t(audio) + 4));
    return GFX_OK;
}

uint32_t aviOpen(AviReader *reader, GfxFile *file, uint32_t fileSize, uint8_t *buffer,
                 uint32_t headerLength)
{
    // The reader is zeroed, then given the buffer, which must hold headerLength bytes.
    memset(reader, 0, sizeof(*reader));
    reader->buffer = buffer;
    reader->fileSize = fileSize;
    reader->headerLength = headerLength;
    uint32_t status = gfxFileSeek(file, 0, 0, nullptr);
    if (status != GFX_OK)
        return status;
    uint32_t done = 0;
    status = gfxFileRead(file, buffer, headerLength, &done);
    if (status != GFX_OK)
        return status;
    // A file shorter than headerLength is refused rather than parsed with stale buffer bytes.
    if (done != headerLength)
        return GFX_ERR_FILE_READ;
    if (aviParseHeader(reader, buffer, headerLength) != GFX_OK)
        return GFX_ERR_FILE_FORMAT;
    // A first chunk that is neither video nor audio (an index, say) still opens.
    aviRewind(reader, file);
    return GFX_OK;
}

uint32_t aviRewind(AviReader *reader, GfxFile *file)
{
    uint32_t status = gfxFileSeek(file, 0, 0, nullptr);
    if (status != GFX_OK)
        return status;
    uint32_t done = 0;
    status = gfxFileRead(file, reader->buffer, reader->headerLength, &done);
    if (status != GFX_OK)
        return status;
    if (done != reader->headerLength)
        return GFX_ERR_FILE_READ;
    const int32_t movi = aviFindTag(reader->buffer, reader->headerLength, "movi");
    // The first chunk's header and the start of its data must lie inside the header.
    const uint64_t data = uint64_t(movi) + 12;
    if (movi < 0 || data > reader->headerLength || data > uint64_t(INT32_MAX))
        return GFX_ERR_FILE_FORMAT;
    reader->moviOffset = uint32_t(movi);
    if (aviReadChunkHeader(reader, reader->buffer + movi + 4) != GFX_OK)
        return GFX_ERR_FILE_FORMAT;
    // -1 marks that no chunk has been counted; the file is then placed at data, which the checks
    // above keep within int32_t.
    reader->chunkCounter = -1;
    return gfxFileSeek(file, int32_t(data), 0, nullptr);
}
