// Helpers for the tests of the object types: reading an object's pixels, editing its property
// rows, touching it and saving what it shows as a PNG.
#ifndef OBJECTTESTS_H
#define OBJECTTESTS_H

#include "gfxobject.h"
#include "gfxttf.h"
#include "hvgfxobject.h"
#include "hvgfxobjecttable.h"
#include "hvgraphicsitem.h"
#include "pngdump.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <memory>

// A style colour as an object buffer holds it.
inline uint16_t argb(uint16_t rgb565) { return gfxRgb565ToArgb1555(rgb565); }

inline uint16_t pixelAt(const GfxObjectRecord &record, int x, int y)
{
    return static_cast<const uint16_t *>(record.buffer)[y * int(record.bufferWidth) + x];
}

// How many of the record's 16-bit pixels have exactly this value.
inline int countOf(const GfxObjectRecord &record, uint16_t value)
{
    int n = 0;
    for (uint32_t y = 0; y < record.bufferHeight; ++y)
        for (uint32_t x = 0; x < record.bufferWidth; ++x)
            n += pixelAt(record, int(x), int(y)) == value;
    return n;
}

inline bool edit(HVGfxObject &object, int row, const QVariant &value)
{
    return object.tableModel->setData(object.tableModel->index(row, 1), value, Qt::EditRole);
}

// The record's 16-bit buffer as bytes.
inline QByteArray bytesOf(const GfxObjectRecord &record)
{
    return QByteArray(static_cast<const char *>(record.buffer), int(record.bufferWidth * record.bufferHeight * 2));
}

// Width of a text in slot 0 at the default size, as the layouts measure it.
inline int measured(const QByteArray &text)
{
    uint32_t width = 0;
    gfxttf_TextExtent(0, text.constData(), uint16_t(text.size()), 0, gfxDefaultStyle.fontSize, &width, nullptr);
    return int(width);
}

template<typename Object>
std::unique_ptr<Object> cloneOf(Object &object)
{
    return std::unique_ptr<Object>(static_cast<Object *>(object.clone()));
}

// The touch type of an event written as P (press), M (move) or R (release).
inline uint32_t touchType(QChar kind)
{
    return kind == QLatin1Char('P') ? GFX_TOUCH_PRESS : kind == QLatin1Char('R') ? GFX_TOUCH_RELEASE : GFX_TOUCH_MOVE;
}

inline uint32_t touch(uint32_t (*handler)(GfxObjectRecord *, TouchEvent *), HVGfxObject &object, uint32_t type,
                      int x, int y = 5)
{
    TouchEvent event{type, x, y};
    return handler(&object.record, &event);
}

// Runs events written as a type letter and an x ("P13 M40 R40") at height y through the
// handler and gives the object's value after each one.
template<typename Object>
QList<int> touchAll(uint32_t (*handler)(GfxObjectRecord *, TouchEvent *), Object &object, const QString &events,
                    int y)
{
    QList<int> values;
    for (const QString &event : events.split(QLatin1Char(' '))) {
        if (touch(handler, object, touchType(event[0]), event.mid(1).toInt(), y) != GFX_OK)
            return {};
        values << int(object.state.value);
    }
    return values;
}

// The labels and kinds of every row of an object's table.
inline QStringList rowLabels(const QAbstractItemModel *model)
{
    QStringList labels;
    for (int row = 0; row < model->rowCount(); ++row)
        labels << model->index(row, 0).data().toString();
    return labels;
}

inline QList<int> rowKinds(const QAbstractItemModel *model)
{
    QList<int> kinds;
    for (int row = 0; row < model->rowCount(); ++row)
        kinds << model->index(row, 0).data(HVGfxObjectTable::KindRole).toInt();
    return kinds;
}

// Rows whose edit rebuilds the object's buffer.
inline QList<int> redrawRows(const HVGfxObjectTable *model)
{
    QList<int> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->row(row).redraw)
            rows << row;
    return rows;
}

// Saves what the object shows (its buffer as the scene paints it), enlarged, for a reviewer.
inline bool saveLook(const HVGfxObject &object, const QString &name, int zoom = 3)
{
    QImage image = HVGraphicsItem::bufferImage(&object.record);
    if (image.isNull())
        return false;
    image = image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return !saveTestImage(image, name).isEmpty();
}

#endif
