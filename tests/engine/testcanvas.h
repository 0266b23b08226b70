// Pixel buffers for the engine tests: guard words around the buffer catch writes outside it,
// rows() shows what was drawn as text for exact comparisons, and saveSurface() writes a buffer
// as a PNG for a reviewer.
#ifndef TESTCANVAS_H
#define TESTCANVAS_H

#include "gfxprimitives.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

class TestCanvas
{
public:
    TestCanvas(uint32_t width, uint32_t height, uint16_t background = 0);

    GfxSurface *surface() { return &m_surface; }
    uint16_t pixel(uint32_t x, uint32_t y) const { return m_surface.pixels[y * m_surface.width + x]; }
    bool guardsIntact() const;
    // One string per row: '#' where a pixel differs from the background, '.' elsewhere.
    QStringList rows() const;
    // The rows of the part from (x, y) of the given size.
    QStringList rows(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;
    // One string per row: '#' where a pixel has exactly the given value.
    QStringList rowsOf(uint16_t value) const;

private:
    static constexpr size_t kGuard = 64;
    static constexpr uint16_t kGuardValue = 0x5A5A;
    std::vector<uint16_t> m_storage;
    GfxSurface m_surface;
    uint16_t m_background;
};

// ARGB1555 buffer to an image; transparent pixels (value 0) stay transparent.
QImage surfaceImage(const GfxSurface &surface);
// Saves the buffer as a PNG under the screenshots folder, enlarged by zoom; returns the path.
QString saveSurface(const GfxSurface &surface, const QString &name, int zoom = 1);

#endif
