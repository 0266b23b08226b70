// Writing a rendered font into a .hvf file and reading one back, between the editor's settings
// and glyph slots and the plain records of fontfile.h. Reading trusts nothing in the file.
#ifndef GLYPHSMITH_FONTIO_H
#define GLYPHSMITH_FONTIO_H

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>

#include "glyphsmith/fontfile.h"
#include "glyphsmith/glyphrender.h"

class QIODevice;

namespace glyphsmith {

// Everything the editor knows that goes into a font file.
struct FontSettings {
    QFont font;
    int pointSize = 8;
    int firstChar = 32;
    int endChar = 126;
    int cellWidth = -1;
    int cellHeight = -1;
    CellTrims trims;
    int spaceRight = 0;
    int spaceBelow = 0;
    int leftBorder = 0;
    int topBorder = 0;
    bool antialias = false;
    bool proportional = false;
    bool mergeAA = false;
    bool darken = false;
    bool center = false;
};

// The font description as stored: UTF-8, cut on a character boundary to fit the field.
QByteArray descriptionBytes(const QString &description);
// The description stored in a header: the field's bytes up to the first zero, as UTF-8.
QString headerDescription(const FontFileHeader *header);

// Writes the whole font to out; false with *error set when the settings cannot be stored or a
// write fails. Nothing is checked before the first write fails; the caller discards the output.
bool writeFontFile(QIODevice *out, const FontSettings &settings, const GlyphSlot *glyphSlots,
                   QString *error);
// Writes the font to path through a temporary file that replaces path only when all went well.
bool saveFontFile(const QString &path, const FontSettings &settings, const GlyphSlot *glyphSlots,
                  QString *error);

// A font file read into memory and checked: every record of its range is present.
struct FontFileData {
    FontFileHeader header{};
    QByteArray bytes;
};

// Checks data as a font file; false with *error naming the fault.
bool parseFontFile(const QByteArray &data, FontFileData *font, QString *error);
// The record of code: its flags, width and glyph as a grey image of the cell's size with the
// glyph placed at the trims and cut to the cell (a null image for an empty cell). The image is
// never larger than the cell, whatever the file's trims ask for. Code must lie in the file's range.
uint8_t glyphFlags(const FontFileData &font, int code);
int glyphWidth(const FontFileData &font, int code);
QImage glyphImage(const FontFileData &font, int code, QSize cell);

} // namespace glyphsmith

#endif
