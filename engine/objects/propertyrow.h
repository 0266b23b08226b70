#ifndef PROPERTYROW_H
#define PROPERTYROW_H

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// How a property row's field is stored, shown and edited.
enum PropertyKind : uint32_t {
    PropertyId = 0,          // u8 object ID, unique among the design objects
    PropertyCoordinate = 1,  // i32 position
    PropertyZIndex = 2,      // u8 stacking order, also the scene item's z value
    PropertyU8 = 3,
    PropertyU16 = 4,
    PropertyI32 = 5,
    PropertyText = 6,        // max bytes of Latin-1 text with an optional length byte
    PropertyFixedText = 7,   // read-only UTF-8 text
    PropertyI16 = 8,
    PropertyChoice = 9,      // one of labels/values, stored in width bytes
    PropertyColour = 10,     // RGB565
    PropertyFlags = 11,      // set of labels/values bits, stored in width bytes
    PropertyImageFile = 12,  // module path of an image file
    PropertyVideoFile = 13,  // module path of a video file
    PropertyFixedLabel = 14  // read-only UTF-8 text
};

// One row of an object's property table: what it is called, how its field is kept and which
// values it accepts.
struct PropertyRow
{
    QString label;
    uint32_t kind = PropertyFixedText;
    uint8_t editable = 0;
    int32_t min = 0;
    // Highest accepted value; for text kinds the size of the field in bytes.
    int32_t max = 0;
    // The record or type-part field; for the fixed-text kinds a NUL-terminated text.
    void *field = nullptr;
    // Text kind only: the length byte of the text field, or null.
    uint8_t *length = nullptr;
    // 1 when a stored edit must rebuild and re-render the pixel buffer.
    uint8_t redraw = 0;
    // Choice and flag kinds: the field's size in bytes, 1, 2 or 4.
    uint32_t width = 0;
    QStringList labels;
    QList<int> values;
};

#endif
