// Reading, editing and saving a screen object's pixel buffer in the object type tests.
#ifndef OBJECTPIXELS_H
#define OBJECTPIXELS_H

#include "hvgfxobject.h"
#include "hvgfxobjecttable.h"
#include "testcanvas.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>

#include <memory>

inline uint16_t argb(uint16_t rgb565) { return gfxRgb565ToArgb1555(rgb565); }

inline uint16_t pixelOf(const HVGfxObject &object, int x, int y)
{
    return static_cast<const uint16_t *>(object.record.buffer)[y * int(object.record.bufferWidth) + x];
}

inline GfxSurface surfaceOf(HVGfxObject &object)
{
    return GfxSurface{static_cast<uint16_t *>(object.record.buffer), object.record.bufferWidth,
                      object.record.bufferHeight};
}

inline int countOf(const HVGfxObject &object, uint16_t value)
{
    int n = 0;
    for (uint32_t y = 0; y < object.record.bufferHeight; ++y)
        for (uint32_t x = 0; x < object.record.bufferWidth; ++x)
            n += pixelOf(object, int(x), int(y)) == value;
    return n;
}

// One string per row of the part from (x, y): '#' where the pixel has the value, '.' elsewhere.
inline QStringList rowsOf(const HVGfxObject &object, uint16_t value, int x, int y, int width, int height)
{
    QStringList rows;
    for (int row = y; row < y + height; ++row) {
        QString line;
        for (int col = x; col < x + width; ++col)
            line += pixelOf(object, col, row) == value ? QLatin1Char('#') : QLatin1Char('.');
        rows << line;
    }
    return rows;
}

inline QByteArray pixelsOf(const HVGfxObject &object)
{
    return QByteArray(static_cast<const char *>(object.record.buffer),
                      qsizetype(object.record.bufferWidth) * object.record.bufferHeight * 2);
}

// Rows of column x, and columns of row y, whose pixel has the value.
inline QList<int> rowsWith(const HVGfxObject &object, int x, uint16_t value)
{
    QList<int> rows;
    for (int y = 0; y < int(object.record.bufferHeight); ++y)
        if (pixelOf(object, x, y) == value)
            rows << y;
    return rows;
}

inline QList<int> columnsWith(const HVGfxObject &object, int y, uint16_t value)
{
    QList<int> columns;
    for (int x = 0; x < int(object.record.bufferWidth); ++x)
        if (pixelOf(object, x, y) == value)
            columns << x;
    return columns;
}

// The object's simulation clone, owned by the caller.
template<class Object>
std::unique_ptr<Object> cloneOf(Object &object)
{
    return std::unique_ptr<Object>(qobject_cast<Object *>(object.clone()));
}

inline bool edit(HVGfxObject &object, int row, const QVariant &value)
{
    return object.tableModel->setData(object.tableModel->index(row, 1), value, Qt::EditRole);
}

// Whether the pixels change when the colour row is edited: text is blended, so its colour is
// told by what it changes rather than by exact pixel values.
inline bool drawsIn(HVGfxObject &object, int colourRow, const QVariant &otherColour)
{
    const QModelIndex index = object.tableModel->index(colourRow, 1);
    const QVariant colour = index.data(Qt::EditRole);
    const QByteArray before = pixelsOf(object);
    edit(object, colourRow, otherColour);
    const bool changed = pixelsOf(object) != before;
    edit(object, colourRow, colour);
    return changed;
}

// Edits random rows with values from inside and far outside their ranges, texts included, as a
// user typing anything would; the table keeps what it accepts and the object redraws.
inline void editAtRandom(HVGfxObject &object, QRandomGenerator &random, int edits)
{
    const int extremes[] = {-40000, -32768, -1, 0, 1, 2, 3, 4, 127, 128, 255, 256, 480, 481, 32767, 40000};
    for (int i = 0; i < edits; ++i) {
        const int row = random.bounded(1, object.tableModel->rowCount());
        QVariant value;
        if (object.tableModel->index(row, 1).data(HVGfxObjectTable::KindRole).toInt() == PropertyText)
            value = QString(random.bounded(0, 200), QChar(random.bounded(32, 0x2000)));
        else if (random.bounded(2))
            value = extremes[random.bounded(int(std::size(extremes)))];
        else
            value = random.bounded(-300, 300);
        edit(object, row, value);
    }
}

inline QString saveObject(HVGfxObject &object, const QString &name)
{
    return saveSurface(surfaceOf(object), name, 4);
}

// Labels and kinds of every row, for comparing a table's layout in one go.
inline QStringList rowLayout(const HVGfxObjectTable &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << QStringLiteral("%1:%2").arg(table.index(row, 0).data().toString())
                    .arg(table.index(row, 0).data(HVGfxObjectTable::KindRole).toInt());
    return rows;
}

#endif
