// A screen object for the table and delegate tests with one row of every property kind, and an
// owner that answers ID lookups as the object collection does.
#ifndef PROBEOBJECT_H
#define PROBEOBJECT_H

#include "hvgfxobject.h"
#include "hvgfxobjecttable.h"

#include <QList>

struct ProbeFields
{
    uint8_t u8;
    uint16_t u16;
    int32_t i32;
    int16_t i16;
    uint8_t choice;     // 1-byte choice
    uint32_t options;   // 4-byte flags
    uint16_t flags16;   // 2-byte flags
    uint16_t colour;
    char text[16];
    uint8_t textLength;
    char note[8];       // text without a length byte
    char image[16];
    char video[16];
};

enum ProbeRow {
    RowType, RowId, RowX, RowY, RowZ, RowTouch, RowU8, RowU16, RowI32, RowI16, RowChoice, RowOptions,
    RowFlags16, RowColour, RowText, RowNote, RowImage, RowVideo, RowLabel, RowCount
};

class ProbeTable : public HVGfxObjectTable
{
public:
    ProbeTable(QObject *parent, GfxObjectRecord *record, ProbeFields *fields, bool filePaths)
        : HVGfxObjectTable(parent, record, fields)
    {
        storesFilePaths = filePaths;
        addIdentityRows("Probe");
        PropertyRow label = fixedTextRow(QStringLiteral("Label"), "Fixed \xc3\xa9");
        label.kind = PropertyFixedLabel;
        PropertyRow image = textRow(QStringLiteral("Image"), fields->image, nullptr, sizeof(fields->image), true);
        image.kind = PropertyImageFile;
        PropertyRow video = textRow(QStringLiteral("Video"), fields->video, nullptr, sizeof(fields->video));
        video.kind = PropertyVideoFile;
        rows << numberRow(QStringLiteral("Byte"), PropertyU8, &fields->u8, 4, 200, true)
             << numberRow(QStringLiteral("Word"), PropertyU16, &fields->u16, 1, 480, true)
             << numberRow(QStringLiteral("Long"), PropertyI32, &fields->i32, -70000, 70000)
             << numberRow(QStringLiteral("Short"), PropertyI16, &fields->i16, -300, 300)
             << choiceRow(QStringLiteral("Choice"), PropertyChoice, &fields->choice, 1,
                          {QStringLiteral("Low"), QStringLiteral("High")}, {0, 7})
             << choiceRow(QStringLiteral("Options"), PropertyFlags, &fields->options, 4,
                          {QStringLiteral("Disabled"), QStringLiteral("Toggle Button"), QStringLiteral("Start Down"),
                           QStringLiteral("UTF16"), QStringLiteral("State Report")},
                          {1, 2, 4, 8, 16}, 31, true)
             << choiceRow(QStringLiteral("Flags"), PropertyFlags, &fields->flags16, 2,
                          {QStringLiteral("A"), QStringLiteral("B")}, {0x100, 0x8000})
             << colourRow(QStringLiteral("Colour"), &fields->colour, true)
             << textRow(QStringLiteral("Text"), fields->text, &fields->textLength, sizeof(fields->text), true)
             << textRow(QStringLiteral("Note"), fields->note, nullptr, sizeof(fields->note))
             << image << video << label;
    }
};

class ProbeObject : public HVGfxObject
{
    Q_OBJECT

public:
    ProbeObject(QObject *parent, ObjId_t id, bool filePaths = false) : HVGfxObject(parent, id), fields()
    {
        record.setUp = 1;
        tableModel = new ProbeTable(this, &record, &fields, filePaths);
    }
    void rebuildBuffer() override { ++rebuilds; }

    ProbeFields fields;
    int rebuilds = 0;
};

class ProbeOwner : public QObject, public HVGfxObjectLookup
{
    Q_OBJECT

public:
    HVGfxObject *findObject(uint8_t id) override
    {
        for (QObject *child : children())
            if (auto *object = qobject_cast<HVGfxObject *>(child); object && object->record.id == id)
                return object;
        return nullptr;
    }
};

#endif
