/*
 * Builds the items of the character table: a row label in a monospace font, or a character cell
 * that holds its code and whether the font lacks it. Custom and missing characters show CST and
 * NA; the others show the character itself in the chosen font at point size 9.
 */
#include "glyphsmith/tablecell.h"

namespace glyphsmith {

static constexpr int CellPointSize = 9;

static QFont monospaceFont()
{
    QFont font(QStringLiteral("Monospace"), CellPointSize);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    return font;
}

TableCell::TableCell(QFont font, int code, bool custom, bool notAvailable)
    : QTableWidgetItem(0), code(code), notAvailable(notAvailable)
{
    font.setPointSize(CellPointSize);
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setTextAlignment(Qt::AlignCenter);
    if (custom || notAvailable) {
        setFont(monospaceFont());
        setText(custom ? QStringLiteral("CST") : QStringLiteral("NA"));
    } else {
        font.setStyleStrategy(QFont::NoFontMerging);
        setFont(font);
        setText(QString(QChar(char16_t(code))));
    }
}

TableCell::TableCell(const QString &label) : QTableWidgetItem(0)
{
    setFont(monospaceFont());
    setFlags(Qt::ItemIsEnabled);
    setTextAlignment(Qt::AlignCenter);
    setText(label);
}

} // namespace glyphsmith
