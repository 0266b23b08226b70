#ifndef GFXOBJECTSPECIALPROPERTIES_H
#define GFXOBJECTSPECIALPROPERTIES_H

#include <QStyledItemDelegate>

#include <functional>

class QAction;
class QDialog;
class QMenu;

// The property view's delegate: turns the row kinds of a property table into editors (spin
// boxes, a choice list, the colour dialog, a menu of flags and the image and video file
// pickers) and paints a swatch beside colour values. It learns a row's kind, choices and range
// from the model's roles only. Every value goes back through the model's setData, so the
// model's checks and redraws apply.
class GfxObjectSpecialProperties : public QStyledItemDelegate
{
    Q_OBJECT

public:
    GfxObjectSpecialProperties(QObject *parent, const QString &flashFolder, const QString &microSDFolder);

    // The host folders of drive a: and drive b: into which the pickers copy files.
    void setStorageDirs(const QString &flashFolder, const QString &microSDFolder);
    QString flashFolder() const { return m_flashFolder; }
    QString microSDFolder() const { return m_microSDFolder; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Seams for tests: how the colour dialog and the pickers are run (the dialog's result code)
    // and how the flag menu is run.
    std::function<int(QDialog *dialog)> execDialog;
    std::function<void(QMenu *menu)> execMenu;

private:
    void chooseColour(QWidget *parent, QAbstractItemModel *model, const QModelIndex &index) const;
    void pickFile(bool video, QAbstractItemModel *model, const QModelIndex &index) const;
    void editFlags(QAbstractItemModel *model, const QModelIndex &index) const;

    QString m_flashFolder;
    QString m_microSDFolder;
};

#endif
