#ifndef HVOBJECTLISTMODEL_H
#define HVOBJECTLISTMODEL_H

#include <QAbstractTableModel>
#include <QList>

class HVGfxObject;

// The objects list: the ID and type of every designed object, read-only, in creation order.
class HVObjectListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    HVObjectListModel(QObject *parent, const QList<HVGfxObject *> *list);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // After objects were added or removed.
    void resetList();
    // After an object's ID or type may have changed.
    void refreshList();

    static QString typeName(int type);

private:
    const QList<HVGfxObject *> *list;
};

#endif
