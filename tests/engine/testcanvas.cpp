/*
 * Implements the test canvas: pixels sit in one block with kGuardBytes of kGuardValue on each
 * side, so guardsIntact can tell whether drawing wrote outside them. Pixel access works for 1, 2
 * or 4 bytes per pixel according to the format; rows and rowsOf turn the pixels into text lines
 * for exact comparison, and surfaceImage and saveSurface turn a 16-bit ARGB1555 surface into a
 * PNG.
 */
#include "testcanvas.h"

#include "pngdump.h"

#include <algorithm>
#include <cstring>

namespace {

// ARGB8888 takes 4 bytes and A8 takes 1; every other format, RGB565 and ARGB1555 among them, is
// taken as 2.
uint32_t bytesPerPixel(uint32_t format)
{
    switch (format) {
    case GFX_PIXFMT_ARGB8888: return 4;
    case GFX_PIXFMT_A8: return 1;
    default: return 2;
    }
}

} // namespace

// The public constructor always makes an ARGB1555 canvas.
TestCanvas::TestCanvas(uint32_t width, uint32_t height, uint16_t background)
    : TestCanvas(GFX_PIXFMT_ARGB1555, width, height, background)
{
}

TestCanvas TestCanvas::ofFormat(uint32_t pixelFormat, uint32_t width, uint32_t height)
{
    return TestCanvas(pixelFormat, width, height, 0);
}

TestCanvas::TestCanvas(uint32_t pixelFormat, uint32_t width, uint32_t height, uint32_t background)
    : m_format(pixelFormat), m_pixelBytes(bytesPerPixel(pixelFormat)), m_background(background)
{
    // Storage is in 32-bit words, so with the 128-byte front guard the pixels start 4-byte
    // aligned; rounding up adds tail slack, e.g. 3 A8 pixels give (3 + 256 + 3) / 4 = 65 words,
    // 128 guard bytes in front and 129 after.
    m_bytes = size_t(width) * height * m_pixelBytes;
    m_storage.resize((m_bytes + 2 * kGuardBytes + 3) / 4);
    auto *bytes = reinterpret_cast<uint8_t *>(m_storage.data());
    // The whole block, pixel area included, is set to the guard value first; fill then overwrites
    // only the pixels.
    memset(bytes, kGuardValue, m_storage.size() * 4);
    m_pixels = bytes + kGuardBytes;
    m_surface = GfxSurface{reinterpret_cast<uint16_t *>(m_pixels), width, height};
    // Starting from the background makes rows() print only '.' until something is drawn.
    fill(background);
}

uint32_t TestCanvas::value(uint32_t x, uint32_t y) const
{
    // Row-major with a stride of width times bytes per pixel; coordinates are not checked, so
    // callers must keep them inside the canvas.
    const uint8_t *p = m_pixels + (size_t(y) * m_surface.width + x) * m_pixelBytes;
    switch (m_pixelBytes) {
    case 1: return *p;
    case 2: return *reinterpret_cast<const uint16_t *>(p);
    default: return *reinterpret_cast<const uint32_t *>(p);
    }
}

void TestCanvas::setValue(uint32_t x, uint32_t y, uint32_t value)
{
    uint8_t *p = m_pixels + (size_t(y) * m_surface.width + x) * m_pixelBytes;
    switch (m_pixelBytes) {
    case 1: *p = uint8_t(value); break;
    case 2: *reinterpret_cast<uint16_t *>(p) = uint16_t(value); break;
    default: *reinterpret_cast<uint32_t *>(p) = value; break;
    }
}

void TestCanvas::fill(uint32_t value)
{
    for (uint32_t y = 0; y < m_surface.height; ++y)
        for (uint32_t x = 0; x < m_surface.width; ++x)
            setValue(x, y, value);
}

void TestCanvas::attachTo(GfxObjectRecord *record)
{
    record->buffer = m_pixels;
    record->bufferWidth = m_surface.width;
    record->bufferHeight = m_surface.height;
    record->pixelFormat = m_format;
}

bool TestCanvas::guardsIntact() const
{
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(m_storage.data());
    const uint8_t *pixels = m_pixels, *end = bytes + m_storage.size() * 4;
    const auto isGuard = [](uint8_t v) { return v == kGuardValue; };
    // The tail check runs to the end of storage, rounding slack included, so any write past the
    // pixels shows up.
    return std::all_of(bytes, pixels, isGuard) && std::all_of(pixels + m_bytes, end, isGuard);
}

QStringList TestCanvas::rows() const { return rows(0, 0, m_surface.width, m_surface.height); }

QStringList TestCanvas::rows(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const
{
    QStringList out;
    // A pixel counts as drawn when its full value differs from the stored background, which is 0
    // for canvases made by ofFormat.
    for (uint32_t r = y; r < y + height; ++r) {
        QString line;
        for (uint32_t c = x; c < x + width; ++c)
            line += value(c, r) != m_background ? QLatin1Char('#') : QLatin1Char('.');
        out << line;
    }
    return out;
}

QStringList TestCanvas::rowsOf(uint32_t wanted) const
{
    QStringList out;
    for (uint32_t r = 0; r < m_surface.height; ++r) {
        QString line;
        for (uint32_t c = 0; c < m_surface.width; ++c)
            line += value(c, r) == wanted ? QLatin1Char('#') : QLatin1Char('.');
        out << line;
    }
    return out;
}

QImage surfaceImage(const GfxSurface &surface)
{
    QImage image(int(surface.width), int(surface.height), QImage::Format_ARGB32);
    // Widens 5 bits to 8 by repeating the top bits at the bottom: 31 becomes 255, and 16 becomes
    // 128 | 4 = 132.
    const auto expand = [](int v) { return (v << 3) | (v >> 2); };
    for (uint32_t y = 0; y < surface.height; ++y) {
        for (uint32_t x = 0; x < surface.width; ++x) {
            const uint16_t p = surface.pixels[y * surface.width + x];
            // Bit 15 is alpha, bits 10 to 14 red, 5 to 9 green and 0 to 4 blue; alpha is either
            // fully on or off.
            image.setPixel(int(x), int(y),
                           qRgba(expand((p >> 10) & 31), expand((p >> 5) & 31), expand(p & 31),
                                 (p & 0x8000) ? 255 : 0));
        }
    }
    return image;
}

QString saveSurface(const GfxSurface &surface, const QString &name, int zoom)
{
    QImage image = surfaceImage(surface);
    if (zoom > 1)
        image = image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return saveTestImage(image, name);
}
