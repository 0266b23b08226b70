#include "gfximaging.h"

#include "gfxfile.h"
#include "gfxobject.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QResource>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

const char kBootLogoResource[] = ":/engine/hv_bootlogo.png";

// Qt's decoders refuse a picture beyond one process-wide budget, by default below what a picture
// of the size cap needs. A limited decode runs under a budget of its own, for the picture's
// header size (the cap when the header tells none) at no less than 4 bytes a pixel, and the
// earlier budget returns afterwards. Decoding runs on the GUI thread only.
class DecodeBudget
{
public:
    explicit DecodeBudget(const QImageReader &reader) : m_previous(QImageReader::allocationLimit())
    {
        const QSize size = reader.size();
        const uint64_t width = size.isValid() ? uint64_t(size.width()) : GFX_IMAGE_MAX_SIZE;
        const uint64_t height = size.isValid() ? uint64_t(size.height()) : GFX_IMAGE_MAX_SIZE;
        const int depth = std::max<int>(32, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel());
        const uint64_t bytes = width * height * uint64_t(depth / 8);
        // At least 1: a budget of 0 would lift the limit altogether.
        QImageReader::setAllocationLimit(int(std::max<uint64_t>(1, (bytes + kMegabyte - 1) / kMegabyte)));
    }
    ~DecodeBudget() { QImageReader::setAllocationLimit(m_previous); }
    DecodeBudget(const DecodeBudget &) = delete;
    DecodeBudget &operator=(const DecodeBudget &) = delete;

private:
    static constexpr uint64_t kMegabyte = 1024 * 1024;
    const int m_previous;
};

// Decodes what the reader offers. With a size limit the header's size is checked first, so that
// an oversized picture is refused without being decoded.
uint32_t decode(QImageReader &reader, bool limited, GfxImage *image)
{
    if (limited) {
        const QSize size = reader.size();
        if (size.isValid() && (uint32_t(size.width()) > GFX_IMAGE_MAX_SIZE
                               || uint32_t(size.height()) > GFX_IMAGE_MAX_SIZE))
            return GFX_ERR_GFX_SIZE;
    }
    std::optional<DecodeBudget> budget;
    if (limited)
        budget.emplace(reader);
    QImage decoded = reader.read();
    budget.reset();
    if (decoded.isNull() || decoded.width() < 1 || decoded.height() < 1)
        return GFX_ERR_FILE_NOT_FOUND;
    // The header may not tell the size: the decoded picture is checked again.
    if (uint32_t(decoded.width()) > (limited ? GFX_IMAGE_MAX_SIZE : UINT16_MAX)
        || uint32_t(decoded.height()) > (limited ? GFX_IMAGE_MAX_SIZE : UINT16_MAX))
        return GFX_ERR_GFX_SIZE;

    const bool alpha = decoded.hasAlphaChannel();
    decoded = decoded.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB16);
    if (decoded.isNull())
        return GFX_ERR_NO_MEMORY;
    const size_t row = size_t(decoded.width()) * (alpha ? 4 : 2);
    const size_t bytes = row * size_t(decoded.height());
    auto *pixels = static_cast<uint8_t *>(gfxMalloc(bytes));
    if (!pixels)
        return GFX_ERR_NO_MEMORY;
    if (size_t(decoded.bytesPerLine()) == row)
        memcpy(pixels, decoded.constBits(), bytes);
    else
        for (int y = 0; y < decoded.height(); ++y)
            memcpy(pixels + size_t(y) * row, decoded.constScanLine(y), row);

    image->reserved = 0;
    image->width = uint16_t(decoded.width());
    image->height = uint16_t(decoded.height());
    image->pixelFormat = alpha ? GFX_PIXFMT_ARGB8888 : GFX_PIXFMT_RGB565;
    image->pixels = pixels;
    return GFX_OK;
}

} // namespace

uint32_t gfxImage_LoadFile(const char *modulePath, GfxImage *image)
{
    // The drive layer opens regular files only and follows no link below the drive folder.
    GfxFile *file = nullptr;
    if (!modulePath || gfxFileOpen(modulePath, GFX_FILE_READ, &file) != GFX_OK)
        return GFX_ERR_FILE_NOT_FOUND;
    QImageReader reader(file->file);
    const uint32_t status = decode(reader, true, image);
    gfxFileClose(file);
    return status;
}

uint32_t gfxImage_LoadMemory(const uint8_t *bytes, uint32_t size, GfxImage *image)
{
    if (!bytes || size == 0)
        return GFX_ERR_FILE_NOT_FOUND;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decode(reader, false, image);
}

// The logo lives in a resource of this static library, which has to be registered by hand.
uint32_t gfxImage_LoadBootLogo(GfxImage *image)
{
    static const QByteArray bytes = [] {
        Q_INIT_RESOURCE(engineimages);
        return QResource(QString::fromLatin1(kBootLogoResource)).uncompressedData();
    }();
    return gfxImage_LoadMemory(reinterpret_cast<const uint8_t *>(bytes.constData()), uint32_t(bytes.size()),
                               image);
}

size_t gfxImage_ByteSize(const GfxImage *image)
{
    const size_t pixels = size_t(image->width) * image->height;
    switch (image->pixelFormat) {
    case GFX_PIXFMT_RGB565: return pixels * 2;
    case GFX_PIXFMT_ARGB8888: return pixels * 4;
    default: return 0;
    }
}

void gfxFillRect(uint16_t *pixels, uint32_t bufferWidth, uint32_t bufferHeight, uint32_t x,
                 uint32_t y, uint32_t width, uint32_t height, uint16_t value)
{
    if (!pixels || x >= bufferWidth || y >= bufferHeight)
        return;
    // 64-bit ends: a size near the u32 limit must not wrap round to a small rectangle.
    const uint64_t x1 = std::min<uint64_t>(uint64_t(x) + width, bufferWidth);
    const uint64_t y1 = std::min<uint64_t>(uint64_t(y) + height, bufferHeight);
    for (uint64_t row = y; row < y1; ++row)
        std::fill(pixels + row * bufferWidth + x, pixels + row * bufferWidth + x1, value);
}

void gfxCompositeImage(const GfxSurface *source, uint32_t sourceWidth, int32_t sourceHeight,
                       GfxSurface *destination, int32_t x, int32_t y, uint8_t opacity)
{
    if (opacity == 0 || sourceHeight < 1 || !source || !source->pixels || !destination
        || !destination->pixels)
        return;
    // The arguments limit the copy, the source surface bounds it: a width or height beyond the
    // source would read past its rows.
    const int64_t rows = std::min<int64_t>(sourceHeight, source->height);
    const int64_t columns = std::min<uint32_t>(sourceWidth, source->width);
    const int64_t r0 = std::max<int64_t>(0, -int64_t(y));
    const int64_t r1 = std::min<int64_t>(rows, int64_t(destination->height) - y);
    const int64_t c0 = std::max<int64_t>(0, -int64_t(x));
    const int64_t c1 = std::min<int64_t>(columns, int64_t(destination->width) - x);
    const uint32_t a = opacity, rest = 255 - a;
    for (int64_t r = r0; r < r1; ++r) {
        const uint16_t *from = source->pixels + r * source->width;
        uint16_t *to = destination->pixels + (y + r) * int64_t(destination->width) + x;
        if (a == 255) {
            // Full opacity leaves each opaque pixel as it is, so runs of them are copied whole.
            for (int64_t c = c0; c < c1;) {
                if (!(from[c] & 0x8000)) {
                    ++c;
                    continue;
                }
                int64_t end = c + 1;
                while (end < c1 && (from[end] & 0x8000))
                    ++end;
                memcpy(to + c, from + c, size_t(end - c) * sizeof(uint16_t));
                c = end;
            }
            continue;
        }
        for (int64_t c = c0; c < c1; ++c) {
            const uint32_t s = from[c];
            if (!(s & 0x8000))
                continue;
            const uint32_t d = to[c];
            const uint32_t red = (((s >> 10) & 31) * a + ((d >> 10) & 31) * rest) / 255;
            const uint32_t green = (((s >> 5) & 31) * a + ((d >> 5) & 31) * rest) / 255;
            const uint32_t blue = ((s & 31) * a + (d & 31) * rest) / 255;
            to[c] = uint16_t(0x8000 | (red << 10) | (green << 5) | blue);
        }
    }
}
