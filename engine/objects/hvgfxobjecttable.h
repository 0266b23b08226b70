#ifndef HVGFXOBJECTTABLE_H
#define HVGFXOBJECTTABLE_H

#include "gfxobject.h"
#include "propertyrow.h"

#include <QAbstractTableModel>
#include <QVector>

#include <functional>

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
