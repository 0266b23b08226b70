/*
 * Implements the shared property table, where each row holds a pointer into the record or type
 * part, a kind, a range and labels. data() reads a field by its kind through fieldValue. setData()
 * sends an edit through storeValue, which range-checks and writes it, then rebuilds the owning
 * object if asked and repaints its scene item. Derived tables fill rows once through the protected
 * builders; the table never owns the fields it points at.
 */
#include "hvgfxobjecttable.h"

#include "colour565.h"
#include "hvgfxobject.h"
#include "hvgraphicsitem.h"

#include <QMessageBox>

#include <cstring>

// The default opens a modal Qt warning box that has no parent window.
std::function<void(const QString &, const QString &)> HVGfxObjectTable::showWarning =
    [](const QString &title, const QString &text) { QMessageBox::warning(nullptr, title, text); };

namespace {

// Widths 1 and 2 read one or two bytes; any other width, such as 4 or a stray 0, reads four.
uint32_t readSized(const void *field, uint32_t width)
{
    switch (width) {
    case 1: return *static_cast<const uint8_t *>(field);
    case 2: return *static_cast<const uint16_t *>(field);
    default: return *static_cast<const uint32_t *>(field);
    }
}

// The value is cut to the field's width: 0x1FF written at width 1 stores 0xFF.
void writeSized(void *field, uint32_t width, uint32_t value)
{
    switch (width) {
    case 1: *static_cast<uint8_t *>(field) = uint8_t(value); break;
    case 2: *static_cast<uint16_t *>(field) = uint16_t(value); break;
    default: *static_cast<uint32_t *>(field) = value; break;
    }
}

// A text field of size bytes, read up to its NUL and never beyond the field.
QString fieldText(const void *field, int32_t size)
{
    const char *text = static_cast<const char *>(field);
    // A negative size reads as zero, which gives an empty string.
    return QString::fromLatin1(text, qsizetype(strnlen(text, size_t(size > 0 ? size : 0))));
}

bool isFileKind(uint32_t kind) { return kind == PropertyImageFile || kind == PropertyVideoFile; }

} // namespace

HVGfxObjectTable::HVGfxObjectTable(QObject *parent, GfxObjectRecord *record, void *typePart)
    : QAbstractTableModel(parent), record(record), typePart(typePart)
{
}

// This is null when the parent is not an HVGfxObject, as for the default style's table. Then
// setData and storeValue skip the item, the rebuild and the duplicate-ID check.
HVGfxObject *HVGfxObjectTable::object() const { return qobject_cast<HVGfxObject *>(parent()); }

int HVGfxObjectTable::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int HVGfxObjectTable::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant HVGfxObjectTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == 0)
        return QStringLiteral("Name");
    if (section == 1)
        return QStringLiteral("Value");
    return QVariant();
}

Qt::ItemFlags HVGfxObjectTable::flags(const QModelIndex &index) const
{
    // Only the value cell of an editable row can be edited; names and fixed rows stay read-only.
    if (index.isValid() && index.column() == 1 && index.row() < rows.size() && rows[index.row()].editable)
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

QVariant HVGfxObjectTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const PropertyRow &row = rows[index.row()];
    switch (role) {
    // The custom roles give the delegate the row's kind, choice labels and values, and its range,
    // whatever column is asked.
    case KindRole:
        return int(row.kind);
    case LabelsRole:
        return row.labels;
    case ValuesRole: {
        QVariantList values;
        for (int value : row.values)
            values << value;
        return values;
    }
    case MinRole:
        return row.min;
    case MaxRole:
        return row.max;
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 0)
            return row.label;
        if (index.column() == 1 && row.field)
            return fieldValue(row, role);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant HVGfxObjectTable::fieldValue(const PropertyRow &row, int role) const
{
    const void *field = row.field;
    switch (row.kind) {
    case PropertyId:
    case PropertyZIndex:
    case PropertyU8:
        return int(*static_cast<const uint8_t *>(field));
    case PropertyCoordinate:
    case PropertyI32:
        return int(*static_cast<const int32_t *>(field));
    case PropertyU16:
        return int(*static_cast<const uint16_t *>(field));
    case PropertyI16:
        return int(*static_cast<const int16_t *>(field));
    case PropertyText:
        // Text rows bound the read by max, which textRow sets to the field's size.
        return fieldText(field, row.max);
    case PropertyFixedText:
    case PropertyFixedLabel:
        return QString::fromUtf8(static_cast<const char *>(field));
    case PropertyChoice: {
        const uint32_t value = readSized(field, row.width);
        if (role == Qt::EditRole)
            return int(value);
        // A value with no label falls back to its number: Touch Reporting 2 shows "Single Point &
        // Track", while 7 would show "7".
        const qsizetype at = row.values.indexOf(int(value));
        return at >= 0 && at < row.labels.size() ? row.labels[at] : QString::number(value);
    }
    case PropertyColour: {
        const uint16_t colour = *static_cast<const uint16_t *>(field);
        return role == Qt::EditRole ? QVariant(int(colour)) : QVariant(rgb565Name(colour));
    }
    case PropertyFlags: {
        const uint32_t value = readSized(field, row.width);
        if (role == Qt::EditRole)
            return int(value);
        QStringList set;
        // Each set bit that has a label adds that label. With values 1, 2, 4 and labels A, B, C,
        // the value 5 shows "A, C", and 0 shows "None".
        for (qsizetype i = 0; i < row.labels.size() && i < row.values.size(); ++i)
            if (value & uint32_t(row.values[i]))
                set << row.labels[i];
        return set.isEmpty() ? QStringLiteral("None") : set.join(QStringLiteral(", "));
    }
    case PropertyImageFile:
    case PropertyVideoFile: {
        const QString path = fieldText(field, row.max);
        return path.isEmpty() ? QStringLiteral("...") : path;
    }
    default:
        return QVariant();
    }
}

bool HVGfxObjectTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An edit is taken only in the edit role, in the value column of an existing, editable row
    // that has a field. Each refusal returns false and leaves the field unchanged.
    if (role != Qt::EditRole || !index.isValid() || index.column() != 1 || index.row() >= rows.size())
        return false;
    const PropertyRow &row = rows[index.row()];
    if (!row.editable || !row.field)
        return false;

    HVGfxObject *owner = object();
    HVGraphicsItem *item = owner ? owner->item : nullptr;
    // The item hears of a geometry change before the field is written; a refused store still
    // returns after this call.
    if (item)
        item->announceGeometryChange();
    if (!storeValue(row, value))
        return false;

    // A redraw row rebuilds the buffer first, so the repaint that update() schedules draws the
    // edited value.
    if (row.redraw && owner)
        owner->rebuildBuffer();
    if (item) {
        if (row.kind == PropertyCoordinate)
            item->announceGeometryChange();
        item->update();
    }
    emit dataChanged(index, index);
    return true;
}

bool HVGfxObjectTable::storeValue(const PropertyRow &row, const QVariant &value)
{
    // A value that is not a number converts to 0, which ranged kinds then check like any other
    // number.
    const int v = value.toInt();
    // The range is inclusive at both ends; choice, flag and colour rows never consult it.
    const bool inRange = v >= row.min && v <= row.max;
    void *field = row.field;
    switch (row.kind) {
    case PropertyId: {
        if (!inRange)
            return false;
        HVGfxObject *owner = object();
        // Duplicates can be found only when the owner's parent is an HVGfxObjectLookup; otherwise
        // any ID in range is stored.
        auto *lookup = owner ? dynamic_cast<HVGfxObjectLookup *>(owner->parent()) : nullptr;
        HVGfxObject *holder = lookup ? lookup->findObject(uint8_t(v)) : nullptr;
        // Finding the owner itself is no clash, so re-entering an object's current ID succeeds.
        if (holder && holder != owner) {
            showWarning(QStringLiteral("Duplicate Object ID"),
                        QStringLiteral("An object with ID %1 already exists.\nThe ID has not been changed.").arg(v));
            return false;
        }
        *static_cast<uint8_t *>(field) = uint8_t(v);
        return true;
    }
    case PropertyCoordinate:
    case PropertyI32:
        if (!inRange)
            return false;
        *static_cast<int32_t *>(field) = v;
        return true;
    case PropertyZIndex:
        if (!inRange)
            return false;
        *static_cast<uint8_t *>(field) = uint8_t(v);
        if (HVGfxObject *owner = object())
            owner->item->setZValue(uint8_t(v));
        return true;
    case PropertyU8:
        if (!inRange)
            return false;
        *static_cast<uint8_t *>(field) = uint8_t(v);
        return true;
    case PropertyU16:
    case PropertyI16:
        if (!inRange)
            return false;
        *static_cast<uint16_t *>(field) = uint16_t(v);
        return true;
    case PropertyImageFile:
    case PropertyVideoFile:
    case PropertyText: {
        // File rows are refused unless the derived table set storesFilePaths; a row whose max
        // leaves no room for a NUL is refused too.
        if ((isFileKind(row.kind) && !storesFilePaths) || row.max < 1)
            return false;
        // Characters outside Latin-1 become '?'; the text is cut to leave room for its NUL.
        const QByteArray bytes = value.toString().toLatin1();
        char *text = static_cast<char *>(field);
        // The whole field is cleared first, so nothing of a longer previous text survives past the
        // new end.
        memset(text, 0, size_t(row.max));
        memcpy(text, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), row.max)));
        // With max 8, "abcdefghij" copies eight bytes and the last becomes NUL, which leaves
        // "abcdefg" and a length of 7.
        text[row.max - 1] = '\0';
        if (row.length)
            *row.length = uint8_t(std::min<size_t>(strlen(text), 255));
        return true;
    }
    case PropertyChoice:
    case PropertyFlags:
        // The value is written at the row's width with no range check, so bits beyond that width
        // are dropped.
        writeSized(field, row.width, uint32_t(v));
        return true;
    case PropertyColour:
        *static_cast<uint16_t *>(field) = uint16_t(v);
        return true;
    default:
        // Fixed text and label rows, and any other kind, refuse every edit.
        return false;
    }
}

void HVGfxObjectTable::refresh()
{
    // With no rows there is no valid range to report, so nothing is emitted.
    if (!rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(rows.size()) - 1, 1));
}

PropertyRow HVGfxObjectTable::fixedTextRow(const QString &label, const char *text)
{
    PropertyRow row;
    row.label = label;
    row.kind = PropertyFixedText;
    row.field = const_cast<char *>(text); // never written: fixed rows refuse every edit
    return row;
}

// This is the base of the other builders: an editable row over a field, with an inclusive range.
// The field must outlive the table, which keeps only the pointer.
PropertyRow HVGfxObjectTable::numberRow(const QString &label, PropertyKind kind, void *field, int32_t min,
                                        int32_t max, bool redraw)
{
    PropertyRow row;
    row.label = label;
    row.kind = kind;
    row.editable = 1;
    row.min = min;
    row.max = max;
    row.field = field;
    row.redraw = redraw;
    return row;
}

// max is the field's size in bytes including its NUL, and both reading and storing use it as the
// bound. A null length pointer means no length byte is kept.
PropertyRow HVGfxObjectTable::textRow(const QString &label, char *field, uint8_t *length, int32_t size,
                                      bool redraw)
{
    PropertyRow row = numberRow(label, PropertyText, field, 0, size, redraw);
    row.length = length;
    return row;
}

// Labels and values pair by position. max only feeds MaxRole, since storeValue never range-checks
// choice or flag rows.
PropertyRow HVGfxObjectTable::choiceRow(const QString &label, PropertyKind kind, void *field, uint32_t width,
                                        const QStringList &labels, const QList<int> &values, int32_t max,
                                        bool redraw)
{
    PropertyRow row = numberRow(label, kind, field, 0, max, redraw);
    row.width = width;
    row.labels = labels;
    row.values = values;
    return row;
}

PropertyRow HVGfxObjectTable::colourRow(const QString &label, uint16_t *field, bool redraw)
{
    return numberRow(label, PropertyColour, field, 0, 0, redraw);
}

PropertyRow HVGfxObjectTable::valueRow(const QString &label, int16_t *field)
{
    return numberRow(label, PropertyI16, field, -32768, 32767, true);
}

void HVGfxObjectTable::addSizeRows(uint16_t *width, uint16_t *height)
{
    rows << numberRow(QStringLiteral("Width"), PropertyU16, width, 1, 480, true)
         << numberRow(QStringLiteral("Height"), PropertyU16, height, 1, 128, true);
}

void HVGfxObjectTable::addFontRows()
{
    StyleBlock &style = record->style;
    rows << numberRow(QStringLiteral("Font Slot"), PropertyU8, &style.fontSlot, 0, 15, true)
         << numberRow(QStringLiteral("Font Size"), PropertyU8, &style.fontSize, 4, 200, true)
         << numberRow(QStringLiteral("Corner Radius"), PropertyU8, &style.cornerRadius, 0, 100, true);
}

void HVGfxObjectTable::addColourRows(std::initializer_list<std::pair<const char *, uint16_t *>> colours)
{
    for (const auto &[label, field] : colours)
        rows << colourRow(QString::fromLatin1(label), field, true);
}

PropertyRow HVGfxObjectTable::opacityRow() const
{
    // Opacity does not redraw, so an edit repaints the item without rebuilding its buffer.
    return numberRow(QStringLiteral("Opacity"), PropertyU8, &record->style.opacity, 0, 255);
}

void HVGfxObjectTable::addIdentityRows(const char *typeName)
{
    // typeName must outlive the table, because the fixed row keeps the pointer. An ID of 0 cannot
    // be entered, the Z-Index starts at 1, and none of these rows redraws.
    rows << fixedTextRow(QStringLiteral("Object Type"), typeName)
         << numberRow(QStringLiteral("ID Number"), PropertyId, &record->id, 1, 255)
         << numberRow(QStringLiteral("X Coordinate"), PropertyCoordinate, &record->x, -5000, 5000)
         << numberRow(QStringLiteral("Y Coordinate"), PropertyCoordinate, &record->y, -5000, 5000)
         << numberRow(QStringLiteral("Z-Index"), PropertyZIndex, &record->z, 1, 255)
         << touchReportingRow();
}

PropertyRow HVGfxObjectTable::touchReportingRow() const
{
    // The field is stored four bytes wide, and the four choices take the values 0 to 3.
    return choiceRow(QStringLiteral("Touch Reporting"), PropertyChoice, &record->touchReporting, 4,
                     {QStringLiteral("None"), QStringLiteral("Single Point"), QStringLiteral("Single Point & Track"),
                      QStringLiteral("Multiple Point & Track")},
                     {0, 1, 2, 3});
}
