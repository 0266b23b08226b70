/*
 * Presents the object collection's list as a read-only two-column table of ID and type name,
 * reading it through a pointer and keeping no copy. Views learn of changes only when resetList is
 * called after objects are added or removed, or refreshList after properties change.
 */
#include "hvobjectlistmodel.h"

#include "hvgfxobject.h"

HVObjectListModel::HVObjectListModel(QObject *parent, const QList<HVGfxObject *> *list)
    : QAbstractTableModel(parent)
    , list(list)
{
}

int HVObjectListModel::rowCount(const QModelIndex &parent) const
{
    // Child indexes have no rows, which keeps the table flat; a null list reads as empty.
    if (parent.isValid() || !list)
        return 0;
    return int(list->size());
}

int HVObjectListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant HVObjectListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return QStringLiteral("ID");
    if (section == 1)
        return QStringLiteral("Type");
    return QVariant();
}

QVariant HVObjectListModel::data(const QModelIndex &index, int role) const
{
    // Calling rowCount() with no parent also covers a null list: it then returns 0, so every row
    // fails this test.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    const GfxObjectRecord &record = list->at(index.row())->record;
    if (index.column() == 0)
        return int(record.id);
    if (index.column() == 1)
        return typeName(int(record.type));
    return QVariant();
}

void HVObjectListModel::resetList()
{
    // Nothing changes between begin and end, because the list has already changed; the pair makes
    // attached views drop their indexes and ask again.
    beginResetModel();
    endResetModel();
}

void HVObjectListModel::refreshList()
{
    // One signal covers both columns of every row; with no rows, index(-1, 1) would be invalid,
    // hence the check.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

QString HVObjectListModel::typeName(int type)
{
    switch (type) {
    case GFX_OBJ_TTF:
        return QStringLiteral("TTF Text");
    case GFX_OBJ_VIDEO:
        return QStringLiteral("Video");
    case GFX_OBJ_IMAGE:
        return QStringLiteral("Image");
    case GFX_OBJ_SKETCH:
        return QStringLiteral("Sketch");
    case GFX_OBJ_BUTTON:
        return QStringLiteral("Button");
    case GFX_OBJ_SLIDER:
        return QStringLiteral("Slider");
    case GFX_OBJ_NUMEDIT:
        return QStringLiteral("NumEdit");
    case GFX_OBJ_CHECKBOX:
        return QStringLiteral("Checkbox");
    case GFX_OBJ_PROGRESSBAR:
        return QStringLiteral("Progress Bar");
    case GFX_OBJ_HISTOGRAM:
        return QStringLiteral("Histogram");
    default:
        return QStringLiteral("Unknown");
    }
}
