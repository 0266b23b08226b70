#ifndef HVGFXOBJECTTABLE_H
#define HVGFXOBJECTTABLE_H

#include "gfxobject.h"
#include "propertyrow.h"

#include <QAbstractTableModel>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <utility>

class HVGfxObject;

// The shared property table of every screen object (and of the default style): rows of a
// two-column table ("Name", "Value") whose edits go straight into the record and the type part
// after the row's range check. A derived table only builds its rows in its constructor.
//
// When the parent is an HVGfxObject, stored edits update its scene item and rows with the
// redraw flag call its rebuildBuffer; when the object's own parent implements HVGfxObjectLookup,
// an ID held by another object is refused with a warning.
class HVGfxObjectTable : public QAbstractTableModel
{
public:
    // What the delegate reads to choose and configure a row's editor.
    enum Role {
        KindRole = Qt::UserRole + 1,
        LabelsRole,
        ValuesRole,
        MinRole,
        MaxRole
    };

    HVGfxObjectTable(QObject *parent, GfxObjectRecord *record, void *typePart);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Signals a change of every cell.
    void refresh();

    const PropertyRow &row(int index) const { return rows.at(index); }

    // Seam for the duplicate-ID warning box, so that a test can answer it.
    static std::function<void(const QString &title, const QString &text)> showWarning;

protected:
    // Row builders for the derived tables' constructors.
    static PropertyRow fixedTextRow(const QString &label, const char *text);
    static PropertyRow numberRow(const QString &label, PropertyKind kind, void *field, int32_t min,
                                 int32_t max, bool redraw = false);
    static PropertyRow textRow(const QString &label, char *field, uint8_t *length, int32_t size,
                               bool redraw = false);
    static PropertyRow choiceRow(const QString &label, PropertyKind kind, void *field, uint32_t width,
                                 const QStringList &labels, const QList<int> &values, int32_t max = 0,
                                 bool redraw = false);
    static PropertyRow colourRow(const QString &label, uint16_t *field, bool redraw = false);
    // A signed 16-bit value over its whole range whose edit redraws.
    static PropertyRow valueRow(const QString &label, int16_t *field);
    // "Width" (1..480) and "Height" (1..128) of a drawn type, both redrawing.
    void addSizeRows(uint16_t *width, uint16_t *height);
    // "Font Slot", "Font Size" and "Corner Radius" of the record's style, all redrawing.
    void addFontRows();
    // Redrawing colour rows over the record's style, in the order given.
    void addColourRows(std::initializer_list<std::pair<const char *, uint16_t *>> colours);
    // "Opacity" of the record's style.
    PropertyRow opacityRow() const;
    // Rows 0 to 5 that most object types share: type name, ID, position, Z-Index and touch
    // reporting.
    void addIdentityRows(const char *typeName);
    // The "Touch Reporting" choice over the record's field.
    PropertyRow touchReportingRow() const;

    GfxObjectRecord *record;
    void *typePart;
    QVector<PropertyRow> rows;
    // The Image and Video tables store their file rows as text.
    bool storesFilePaths = false;

private:
    HVGfxObject *object() const;
    QVariant fieldValue(const PropertyRow &row, int role) const;
    bool storeValue(const PropertyRow &row, const QVariant &value);
};

#endif
