// Pixel buffers for the engine tests: guard bytes around the buffer catch writes outside it,
// rows() shows what was drawn as text for exact comparisons, and saveSurface() writes a buffer
// as a PNG for a reviewer. A canvas holds pixels of any format an object buffer uses (16-bit by
// default) and can stand in for an object's buffer.
#ifndef TESTCANVAS_H
#define TESTCANVAS_H

#include "gfxobject.h"
#include "gfxprimitives.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

class TestCanvas
{
public:
    // A 16-bit canvas (RGB565 or ARGB1555).
    TestCanvas(uint32_t width, uint32_t height, uint16_t background = 0);
    // A canvas of the given pixel format (GFX_PIXFMT_*), cleared to 0.
    static TestCanvas ofFormat(uint32_t pixelFormat, uint32_t width, uint32_t height);
    TestCanvas(const TestCanvas &) = delete;
    TestCanvas &operator=(const TestCanvas &) = delete;
    TestCanvas(TestCanvas &&) = default;

    GfxSurface *surface() { return &m_surface; }
    void *buffer() { return m_pixels; }
    uint16_t pixel(uint32_t x, uint32_t y) const { return m_surface.pixels[y * m_surface.width + x]; }
    // A pixel of any format, zero-extended.
    uint32_t value(uint32_t x, uint32_t y) const;
    void setValue(uint32_t x, uint32_t y, uint32_t value);
    void fill(uint32_t value);
    // Makes the canvas the record's buffer, with its size and pixel format.
    void attachTo(GfxObjectRecord *record);
    bool guardsIntact() const;
    // One string per row: '#' where a pixel differs from the background, '.' elsewhere.
    QStringList rows() const;
    // The rows of the part from (x, y) of the given size.
    QStringList rows(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;
    // One string per row: '#' where a pixel has exactly the given value.
    QStringList rowsOf(uint32_t value) const;

private:
    TestCanvas(uint32_t pixelFormat, uint32_t width, uint32_t height, uint32_t background);

    static constexpr size_t kGuardBytes = 128;
    static constexpr uint8_t kGuardValue = 0x5A;
    std::vector<uint32_t> m_storage;
    uint8_t *m_pixels;
    size_t m_bytes;
    uint32_t m_format;
    uint32_t m_pixelBytes;
    GfxSurface m_surface;
    uint32_t m_background;
};

// ARGB1555 buffer to an image; transparent pixels (value 0) stay transparent.
QImage surfaceImage(const GfxSurface &surface);
// Saves the buffer as a PNG under the screenshots folder, enlarged by zoom; returns the path.
QString saveSurface(const GfxSurface &surface, const QString &name, int zoom = 1);

#endif
