// Rendering and measuring one character of a desktop font into the module's character cell, the
// sharpen curve, the edit steps and the screen geometry of the module's 244 x 68 pixel screen.
#ifndef GLYPHSMITH_GLYPHRENDER_H
#define GLYPHSMITH_GLYPHRENDER_H

#include <QFont>
#include <QImage>
#include <QSize>

namespace glyphsmith {

enum {
    ScreenWidth = 244,
    ScreenHeight = 68,
    GlyphSlotCount = 65535, // one slot per character code 0 to 65534
};

// One character code's hand-edited glyph, if any.
struct GlyphSlot {
    bool custom = false;
    QImage image; // grey RGB32, the cell's size; set only while custom
    int propWidth = -1;
};

// Ink 0 (white) to 255 (black) after sharpening.
int sharpenInk(int ink);
// One edit step on a grey value: lighter adds 32 up to white, darker takes 32 down to black.
int stepGrey(int grey, bool lighter);
// Grey value of an RGB pixel, the same weighting as the font file's shades.
int greyOf(QRgb pixel);

// Sets the point size and the anti-alias strategy that every measurement and rendering uses.
QFont glyphFont(QFont font, int pointSize, bool aa);
// The bounding size of the character at the font's point size.
QSize measureGlyph(const QFont &font, int pointSize, int code, bool aa);
// The cell holding every character of [first, end) that the font has; (-1, -1) when it has none.
QSize measureCell(const QFont &font, int pointSize, int first, int end, bool aa);
// The character rendered black on white into a width x height image, or the slot's custom glyph
// when glyphSlots is given and the slot is custom.
QImage renderGlyph(const GlyphSlot *glyphSlots, const QFont &font, int pointSize, int code, int width,
                   int height, bool aa, bool merge, bool darken);
// image cut or padded with white to width x height, anchored at the top left.
QImage recropGlyph(const QImage &image, int width, int height);

// How many characters of the trimmed cell fit on the screen, and the borders around them.
struct ScreenGeometry {
    bool valid = false; // false while the cell is unmeasured or the pitch is not positive
    int glyphWidth = 0;
    int glyphHeight = 0;
    int columns = 0;
    int rows = 0;
    int leftBorder = 0;
    int rightBorder = 0;
    int topBorder = 0;
    int bottomBorder = 0;
};

struct CellTrims {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

ScreenGeometry screenGeometry(int cellWidth, int cellHeight, const CellTrims &trims,
                              int spaceRight, int spaceBelow, bool center);

} // namespace glyphsmith

#endif
