/*
 * Turns each property row into the right editor, keyed by the kind the model reports for it.
 * createEditor returns a spin box or a choice list for in-cell editing. Colours open their dialog
 * at once, while flags, colours and file paths are also handled on a double-click in editorEvent,
 * with no in-cell editor. A choice list shows the LabelsRole strings but stores the matching
 * ValuesRole number, and setEditorData and setModelData translate between the two. Every dialog
 * and menu runs through the execDialog and execMenu functions set in the constructor, so tests can
 * replace them.
 */
#include "gfxobjectspecialproperties.h"

#include "colour565.h"
#include "hvgfxobjecttable.h"
#include "imagefilepickerdialog.h"
#include "videofilepickerdialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>

namespace {

// A row's kind is read from KindRole as an int.
uint32_t kindOf(const QModelIndex &index) { return uint32_t(index.data(HVGfxObjectTable::KindRole).toInt()); }

// Relies on the number kinds being numbered up to PropertyI32 in the kind enum, with PropertyI16
// the one number kind after it.
bool isNumberKind(uint32_t kind) { return kind <= PropertyI32 || kind == PropertyI16; }

// The numbers stored for a choice or flag row, parallel to LabelsRole: value i belongs to label i.
QList<int> valuesOf(const QModelIndex &index)
{
    QList<int> values;
    for (const QVariant &value : index.data(HVGfxObjectTable::ValuesRole).toList())
        values << value.toInt();
    return values;
}

} // namespace

GfxObjectSpecialProperties::GfxObjectSpecialProperties(QObject *parent, const QString &flashFolder,
                                                       const QString &microSDFolder)
    : QStyledItemDelegate(parent), m_flashFolder(flashFolder), m_microSDFolder(microSDFolder)
{
    // By default the dialogs run modally and the menu opens at the mouse cursor; tests replace
    // both.
    execDialog = [](QDialog *dialog) { return dialog->exec(); };
    execMenu = [](QMenu *menu) { menu->exec(QCursor::pos()); };
}

void GfxObjectSpecialProperties::setStorageDirs(const QString &flashFolder, const QString &microSDFolder)
{
    m_flashFolder = flashFolder;
    m_microSDFolder = microSDFolder;
}

QWidget *GfxObjectSpecialProperties::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                  const QModelIndex &index) const
{
    const uint32_t kind = kindOf(index);
    if (kind == PropertyChoice) {
        auto *box = new QComboBox(parent);
        box->addItems(index.data(HVGfxObjectTable::LabelsRole).toStringList());
        return box;
    }
    if (kind == PropertyColour) {
        // Colours have no editor in the cell: the dialog opens at once.
        chooseColour(parent, const_cast<QAbstractItemModel *>(index.model()), index);
        return nullptr;
    }
    // These kinds get no in-cell editor; a double-click edits them in editorEvent.
    if (kind == PropertyFlags || kind == PropertyImageFile || kind == PropertyVideoFile || kind == PropertyFixedLabel)
        return nullptr;
    if (isNumberKind(kind)) {
        auto *box = new QSpinBox(parent);
        // The spin box's limits come from the row's MinRole and MaxRole.
        box->setRange(index.data(HVGfxObjectTable::MinRole).toInt(), index.data(HVGfxObjectTable::MaxRole).toInt());
        return box;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GfxObjectSpecialProperties::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (kindOf(index) == PropertyChoice) {
        auto *box = static_cast<QComboBox *>(editor);
        // Finds the stored number among the row's values; a number not in the list leaves the box
        // on the first item that addItems selected.
        const qsizetype at = valuesOf(index).indexOf(index.data(Qt::EditRole).toInt());
        if (at >= 0)
            box->setCurrentIndex(int(at));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GfxObjectSpecialProperties::setModelData(QWidget *editor, QAbstractItemModel *model,
                                              const QModelIndex &index) const
{
    if (kindOf(index) == PropertyChoice) {
        const int at = static_cast<QComboBox *>(editor)->currentIndex();
        const QList<int> values = valuesOf(index);
        // Guards against index -1 from an empty list and against a value list shorter than the
        // labels.
        if (at >= 0 && at < values.size())
            model->setData(index, values[at], Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GfxObjectSpecialProperties::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Only the value column of a colour row gets a swatch.
    if (index.column() != 1 || kindOf(index) != PropertyColour)
        return;
    const QRect cell = option.rect;
    // For a 20-pixel cell, bottom - top is 19 and d is 16, so the swatch is 16 x 16, inset 2
    // pixels from the top and bottom and 3 from the right edge.
    const int d = cell.bottom() - cell.top() - 3;
    const QRect swatch(QPoint(cell.right() - d - 2, cell.top() + 2), QPoint(cell.right() - 3, cell.bottom() - 2));
    painter->save();
    painter->fillRect(swatch, expandRgb565(uint16_t(index.data(Qt::EditRole).toInt())));
    painter->setPen(QPen(Qt::darkGray, 1));
    painter->setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the one-pixel outline stays within the filled square.
    painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    painter->restore();
}

bool GfxObjectSpecialProperties::editorEvent(QEvent *event, QAbstractItemModel *model,
                                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Only a double-click is treated specially; every other event gets the default handling.
    if (event->type() != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (kindOf(index)) {
    case PropertyImageFile:
        pickFile(false, model, index);
        return true;
    case PropertyVideoFile:
        pickFile(true, model, index);
        return true;
    case PropertyFlags:
        editFlags(model, index);
        return true;
    case PropertyColour:
        chooseColour(nullptr, model, index);
        return true;
    default:
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
}

void GfxObjectSpecialProperties::chooseColour(QWidget *parent, QAbstractItemModel *model,
                                              const QModelIndex &index) const
{
    QColorDialog dialog(expandRgb565(uint16_t(index.data(Qt::EditRole).toInt())), parent);
    dialog.setWindowTitle(QStringLiteral("Choose Color"));
    // The model holds the colour as a 16-bit RGB565 number, widened for the dialog and reduced on
    // the way back; a cancel leaves the model unchanged.
    if (execDialog(&dialog) == QDialog::Accepted && dialog.selectedColor().isValid())
        model->setData(index, int(reduceToRgb565(dialog.selectedColor())), Qt::EditRole);
}

void GfxObjectSpecialProperties::pickFile(bool video, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString modulePath;
    if (video) {
        // Both pickers are given the flash and microSD folders and return a module path.
        VideoFilePickerDialog picker(QStringLiteral("Select Video File"), QStringLiteral("Video Files (*.avi)"),
                                     m_flashFolder, m_microSDFolder, nullptr);
        if (execDialog(&picker) == QDialog::Accepted)
            modulePath = picker.modulePath();
    } else {
        ImageFilePickerDialog picker(QStringLiteral("Select Image File"),
                                     QStringLiteral("Image Files (*.jpg *.jpeg *.bmp *.png)"), m_flashFolder,
                                     m_microSDFolder, nullptr);
        if (execDialog(&picker) == QDialog::Accepted)
            modulePath = picker.modulePath();
    }
    // An empty path, as after a cancel, leaves the model unchanged.
    if (!modulePath.isEmpty())
        model->setData(index, modulePath, Qt::EditRole);
}

void GfxObjectSpecialProperties::editFlags(QAbstractItemModel *model, const QModelIndex &index) const
{
    const QStringList labels = index.data(HVGfxObjectTable::LabelsRole).toStringList();
    const QList<int> values = valuesOf(index);
    const int old = index.data(Qt::EditRole).toInt();
    QMenu menu;
    // Labels and values are paired up to the shorter of the two lists.
    for (qsizetype i = 0; i < labels.size() && i < values.size(); ++i) {
        QAction *action = menu.addAction(labels[i]);
        action->setCheckable(true);
        // An action starts checked when its bit is set in the current value.
        action->setChecked((old & values[i]) != 0);
        action->setData(values[i]);
    }
    // A menu closes after one action is chosen, so each opening toggles at most one flag.
    execMenu(&menu);
    int value = 0;
    // The new value is rebuilt from the checked actions alone, so bits of the old value that no
    // action covers are dropped.
    for (const QAction *action : menu.actions())
        if (action->isChecked())
            value |= action->data().toInt();
    // The model is written only when the value actually changed.
    if (value != old)
        model->setData(index, value, Qt::EditRole);
}
