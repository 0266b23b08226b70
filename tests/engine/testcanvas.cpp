#include "testcanvas.h"

#include "pngdump.h"

#include <algorithm>

TestCanvas::TestCanvas(uint32_t width, uint32_t height, uint16_t background)
    : m_storage(size_t(width) * height + 2 * kGuard, background), m_background(background)
{
    std::fill(m_storage.begin(), m_storage.begin() + kGuard, kGuardValue);
    std::fill(m_storage.end() - kGuard, m_storage.end(), kGuardValue);
    m_surface = GfxSurface{m_storage.data() + kGuard, width, height};
}

bool TestCanvas::guardsIntact() const
{
    const auto isGuard = [](uint16_t v) { return v == kGuardValue; };
    return std::all_of(m_storage.begin(), m_storage.begin() + kGuard, isGuard)
           && std::all_of(m_storage.end() - kGuard, m_storage.end(), isGuard);
}

QStringList TestCanvas::rows() const { return rows(0, 0, m_surface.width, m_surface.height); }

QStringList TestCanvas::rows(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const
{
    QStringList out;
    for (uint32_t r = y; r < y + height; ++r) {
        QString line;
        for (uint32_t c = x; c < x + width; ++c)
            line += pixel(c, r) != m_background ? QLatin1Char('#') : QLatin1Char('.');
        out << line;
    }
    return out;
}

QStringList TestCanvas::rowsOf(uint16_t value) const
{
    QStringList out;
    for (uint32_t r = 0; r < m_surface.height; ++r) {
        QString line;
        for (uint32_t c = 0; c < m_surface.width; ++c)
            line += pixel(c, r) == value ? QLatin1Char('#') : QLatin1Char('.');
        out << line;
    }
    return out;
}

QImage surfaceImage(const GfxSurface &surface)
{
    QImage image(int(surface.width), int(surface.height), QImage::Format_ARGB32);
    const auto expand = [](int v) { return (v << 3) | (v >> 2); };
    for (uint32_t y = 0; y < surface.height; ++y) {
        for (uint32_t x = 0; x < surface.width; ++x) {
            const uint16_t p = surface.pixels[y * surface.width + x];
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
