/*
 * Wires the designer window together: it creates the object collection and one screen view that
 * moves between the Designer and Simulation tabs, and it links the scene's selection and delete
 * signals, the objects list and the data-location form to the property table and the command-set
 * frame. A selection ID of 0 stands for no object and shows the default style table instead.
 * Entering simulation disables the editing controls and turns borders off, and leaving restores
 * the earlier border mode. Font slots are loaded through gfxttf by module path, and text objects
 * are then rebuilt.
 */
#include "mainwindow.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QVBoxLayout>

#include "aboutdialog.h"
#include "colour565.h"
#include "commandsetcreationframe.h"
#include "datalocationform.h"
#include "fontpickerdialog.h"
#include "gfxobjectspecialproperties.h"
#include "gfxttf.h"
#include "hvgfxobjects.h"
#include "hvgfxobjecttable.h"
#include "hvgfxobjecttable_styledefaults.h"
#include "hvgraphicsitem.h"
#include "hvgraphicsscene.h"
#include "hvobjectlistmodel.h"
#include "hvscreenview.h"
#include "ui_scenewright_mainwindow.h"

namespace {

// The screen's 480 x 128 pixels and a margin of 30 around them, for "Fill Window".
constexpr double FillWidth = 510.0;
// Fill Window divides the page size by these; the smaller of the two ratios wins, so neither side
// is cut off.
constexpr double FillHeight = 158.0;

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    // Also registered here, so a window built outside main still finds its resources.
    Q_INIT_RESOURCE(scenewright);
    ui->setupUi(this);

    // The default picker runs the modal dialog and returns an empty path on cancel, which
    // on_fontPickerPB_clicked treats as nothing chosen.
    pickFont = [this](const QString &obFlash, const QString &microSD) {
        FontPickerDialog picker(obFlash, microSD, this);
        return picker.exec() == QDialog::Accepted ? picker.fontFilePath() : QString();
    };
    // Cancelling yields an invalid QColor, which eventFilter checks before storing anything.
    pickColor = [this](const QColor &initial) {
        return QColorDialog::getColor(initial, this, tr("Choose Background Color"));
    };

    // The collection owns the scene and the list and style models used below, so it must exist
    // before setupObjectListView and setScene.
    objects = new HVGfxObjects(this, ui->propertiesTV);
    setupObjectListView();

    ui->backgroundColorSwatchL->setFixedSize(16, 16);
    // A click on either the hex label or the swatch opens the colour dialog through eventFilter.
    ui->backgroundColorL->installEventFilter(this);
    ui->backgroundColorSwatchL->installEventFilter(this);
    updateBackgroundSwatch();

    // Only one view exists; setSimulationMode later moves it into whichever tab is current, so the
    // simulation page gets only an empty layout here.
    view = new HVScreenView(this);
    auto *designerLayout = new QVBoxLayout(ui->designerT);
    designerLayout->setContentsMargins(0, 0, 0, 0);
    designerLayout->addWidget(view);
    auto *simulationLayout = new QVBoxLayout(ui->simulationT);
    simulationLayout->setContentsMargins(0, 0, 0, 0);

    auto *commandLayout = new QVBoxLayout(ui->commandSetCreationT);
    commandLayout->setContentsMargins(0, 0, 0, 0);
    commandSetCreationFrame = new CommandSetCreationFrame(objects, ui->commandSetCreationT);
    commandLayout->addWidget(commandSetCreationFrame);
    auto *dataLayout = new QVBoxLayout(ui->dataLocationT);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLocationForm = new DataLocationForm(ui->dataLocationT);
    dataLayout->addWidget(dataLocationForm);

    // Both take the folders once now and then follow every change through the connections below.
    objects->setStorageDirs(dataLocationForm->flashFolder(), dataLocationForm->microSDFolder());
    commandSetCreationFrame->setStorageDirs(dataLocationForm->flashFolder(), dataLocationForm->microSDFolder());
    connect(dataLocationForm, &DataLocationForm::storageDirsChanged, objects, &HVGfxObjects::setStorageDirs);
    connect(dataLocationForm, &DataLocationForm::storageDirsChanged, commandSetCreationFrame,
            &CommandSetCreationFrame::setStorageDirs);
    // The shown object's pickers copy into the folders chosen now, not those of its selection.
    connect(dataLocationForm, &DataLocationForm::storageDirsChanged, this,
            [this](const QString &obFlash, const QString &microSD) {
                // The cast returns null for any delegate that is not the special-properties type,
                // such as the default style delegate, which is then skipped.
                if (auto *delegate = qobject_cast<GfxObjectSpecialProperties *>(ui->propertiesTV->itemDelegate()))
                    delegate->setStorageDirs(obFlash, microSD);
            });

    // Resizes of the tab widget run the view-size choice again; see eventFilter.
    ui->displayTW->installEventFilter(this);
    view->setScene(objects->scene);

    // Nothing is selected yet, so delete and clone start disabled.
    ui->deleteObjectPB->setEnabled(false);
    ui->cloneObjectPB->setEnabled(false);

    connect(objects->scene, &HVGraphicsScene::setSelection, this, &MainWindow::onSelectionChanged);
    // A delete request from the scene goes through the same path as the Delete button.
    connect(objects->scene, &HVGraphicsScene::deleteRequested, this, &MainWindow::on_deleteObjectPB_clicked);

    // Starts in design mode, which also places the view in the Designer tab and enables the
    // editing controls.
    setSimulationMode(false);

    // Deferred to the first pass of the event loop, so the tab pages have their real sizes when
    // Fill Window computes its scale; the property table starts on the default style.
    QTimer::singleShot(0, this, [this] {
        onSelectionChanged(0);
        on_viewSizeCB_currentIndexChanged(ui->viewSizeCB->currentIndex());
    });
}

MainWindow::~MainWindow() { delete ui; }

// --- objects -------------------------------------------------------------------------------

void MainWindow::on_addVideoPB_clicked() { objects->addObject(GFX_OBJ_VIDEO); }
void MainWindow::on_addImagePB_clicked() { objects->addObject(GFX_OBJ_IMAGE); }
void MainWindow::on_addTTFPB_clicked() { objects->addObject(GFX_OBJ_TTF); }
void MainWindow::on_addSketchPB_clicked() { objects->addObject(GFX_OBJ_SKETCH); }
void MainWindow::on_addButtonPB_clicked() { objects->addObject(GFX_OBJ_BUTTON); }
void MainWindow::on_addSliderPB_clicked() { objects->addObject(GFX_OBJ_SLIDER); }
void MainWindow::on_addNumEditPB_clicked() { objects->addObject(GFX_OBJ_NUMEDIT); }
void MainWindow::on_addCheckboxPB_clicked() { objects->addObject(GFX_OBJ_CHECKBOX); }
void MainWindow::on_addProgressBarPB_clicked() { objects->addObject(GFX_OBJ_PROGRESSBAR); }
void MainWindow::on_addHistogramPB_clicked() { objects->addObject(GFX_OBJ_HISTOGRAM); }

// Every index except 0 turns simulation on. setSimulationMode then sets the index itself with
// signals blocked, so this slot does not run a second time.
void MainWindow::on_displayTW_currentChanged(int index) { setSimulationMode(index != 0); }

void MainWindow::on_deleteObjectPB_clicked() { objects->deleteSelected(); }

void MainWindow::on_cloneObjectPB_clicked() { objects->cloneSelected(); }

void MainWindow::setupObjectListView()
{
    objectListProxy = new QSortFilterProxyModel(this);
    objectListProxy->setSourceModel(objects->objectsListModel);
    QTableView *list = ui->objectListTV;
    list->setModel(objectListProxy);
    list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    connect(objects->objectsListModel, &QAbstractItemModel::modelReset, list, [list] { list->resizeColumnToContents(0); });
    connect(list, &QTableView::clicked, this, &MainWindow::onObjectListClicked);
}

void MainWindow::onSelectionChanged(ObjId_t ID)
{
    // The collection neither deletes nor clones while the simulation runs.
    const bool editable = ID != 0 && !objects->simulationFlag;
    ui->deleteObjectPB->setEnabled(editable);
    ui->cloneObjectPB->setEnabled(editable);

    bool listed = false;
    // Searches the proxy rather than the source, so the selected row matches the sorted view;
    // column 0 holds the ID as an int.
    for (int row = 0; row < objectListProxy->rowCount(); ++row) {
        if (objectListProxy->index(row, 0).data().toInt() == ID) {
            ui->objectListTV->selectRow(row);
            listed = true;
            break;
        }
    }
    // An ID that is not in the list, including 0, leaves no row selected.
    if (!listed)
        ui->objectListTV->clearSelection();

    // ID 0 means no object: the table shows and edits the default style, and the dataChanged hook
    // of the previous object is dropped.
    if (ID == 0) {
        ui->propertiesGB->setTitle(tr("Default Style Properties"));
        ui->propertiesTV->setModel(objects->styleTable);
        ui->propertiesTV->setItemDelegate(objects->delegate);
        setPropertyHeaderModes();
        disconnect(propertyTableConnection);
        return;
    }

    HVGfxObject *object = objects->findObject(ID);
    // An unknown ID leaves the table showing whatever it showed before.
    if (!object)
        return;
    ui->propertiesGB->setTitle(tr("Selected Object Properties"));
    ui->propertiesTV->setModel(object->tableModel);
    // The delegate gets the current folders before it is installed, because storageDirsChanged
    // reaches only the delegate already on the table.
    GfxObjectSpecialProperties *delegate = object->propertyDelegate();
    if (delegate)
        delegate->setStorageDirs(dataLocationForm->flashFolder(), dataLocationForm->microSDFolder());
    ui->propertiesTV->setItemDelegate(delegate);
    setPropertyHeaderModes();
    // Only one object's table is watched at a time: disconnecting first stops an older object's
    // edits from refreshing the list, and the new hook refreshes the ID and type cells after each
    // property edit.
    disconnect(propertyTableConnection);
    if (object->tableModel) {
        propertyTableConnection = connect(object->tableModel, &QAbstractItemModel::dataChanged, this,
                                          [this] { objects->objectsListModel->refreshList(); });
    }
}

void MainWindow::setPropertyHeaderModes()
{
    QHeaderView *header = ui->propertiesTV->horizontalHeader();
    // A model with fewer than two columns has no second section to stretch.
    if (header->count() < 2)
        return;
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
}

void MainWindow::onObjectListClicked(QModelIndex index)
{
    // Reads column 0 of the clicked row, so a click on the Type cell selects the same object.
    const QVariant value = index.sibling(index.row(), 0).data();
    if (!value.isValid())
        return;
    const ObjId_t ID = ObjId_t(value.toInt() % 256);
    // Clearing the scene first leaves at most this one item selected; an object without an item
    // still gets its properties shown through the emitted signal.
    objects->scene->clearSelection();
    HVGfxObject *object = objects->findObject(ID);
    if (object && object->item)
        object->item->setSelected(true);
    // Emitting the scene's own signal reaches onSelectionChanged in the same way a click in the
    // scene does.
    emit objects->scene->setSelection(ID);
}

// --- design and simulation -----------------------------------------------------------------

void MainWindow::setSimulationMode(bool on)
{
    // addWidget moves the single view out of the other tab's layout, since a widget has only one
    // parent.
    QWidget *target = on ? ui->simulationT : ui->designerT;
    target->layout()->addWidget(view);
    // Signals are blocked so that setting the index does not call on_displayTW_currentChanged and
    // re-enter this method.
    ui->displayTW->blockSignals(true);
    ui->displayTW->setCurrentIndex(on ? 1 : 0);
    ui->displayTW->blockSignals(false);

    const QList<QWidget *> editing = { ui->addVideoPB,     ui->addImagePB,     ui->addTTFPB,      ui->addSketchPB,
                                       ui->addButtonPB,    ui->addSliderPB,    ui->addNumEditPB,  ui->addCheckboxPB,
                                       ui->addProgressBarPB, ui->addHistogramPB, ui->propertiesGB, ui->fontSlotsGB };
    for (QWidget *widget : editing)
        widget->setEnabled(!on);
    // Delete and clone are disabled on every switch; the next selection change decides them again.
    ui->deleteObjectPB->setEnabled(false);
    ui->cloneObjectPB->setEnabled(false);

    // The user's border mode is saved before borders are forced off, and it is put back on
    // leaving; both steps happen before the collection switches modes.
    if (on) {
        savedBorderMode = ObjectBorderMode;
        ObjectBorderMode = BorderNever;
        objects->enterSimulation();
    } else {
        ObjectBorderMode = savedBorderMode;
        objects->leaveSimulation();
    }
}

// --- view ----------------------------------------------------------------------------------

void MainWindow::on_showObjectBordersCB_currentIndexChanged(int index)
{
    ObjectBorderMode = index;
    objects->scene->update();
}

void MainWindow::on_viewSizeCB_currentIndexChanged(int index)
{
    // Guards calls that arrive before the constructor has created the view.
    if (!view)
        return;
    // Resetting first makes each choice an absolute scale rather than a multiple of the last one.
    view->resetTransform();
    double factor = 1.0;
    // Indexes 0 to 3 give 1x to 4x, and index 4 is Fill Window. For example, a 1020 x 400 page
    // gives min(400/158, 1020/510) = min(2.53, 2.0) = 2.0. Any other index keeps 1.0.
    if (index >= 0 && index <= 3) {
        factor = index + 1;
    } else if (index == 4) {
        const QRect page = ui->displayTW->currentWidget()->contentsRect();
        factor = qMin(page.height() / FillHeight, page.width() / FillWidth);
    }
    view->scale(factor, factor);
    // Keeps the centre of the 480 x 128 screen in the middle of the view.
    view->centerOn(240, 64);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->displayTW && event->type() == QEvent::Resize) {
        // The tab widget lays its pages out first, so the new page size is known after it.
        QTimer::singleShot(0, this, [this] { on_viewSizeCB_currentIndexChanged(ui->viewSizeCB->currentIndex()); });
        // Returning false lets the tab widget still handle its own resize.
        return false;
    }
    if ((watched == ui->backgroundColorL || watched == ui->backgroundColorSwatchL)
        && event->type() == QEvent::MouseButtonPress) {
        // The scene stores RGB 565, so the dialog starts from the expanded colour, and the chosen
        // colour is reduced back to 565 before it is stored.
        const QColor chosen = pickColor(expandRgb565(objects->scene->backgroundColor));
        if (chosen.isValid()) {
            objects->scene->backgroundColor = reduceToRgb565(chosen);
            updateBackgroundSwatch();
            objects->scene->update();
        }
        // The click is consumed whether or not a colour was chosen.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::updateBackgroundSwatch()
{
    // The label shows the stored 565 value expanded to #rrggbb, so it reflects what the scene
    // holds rather than the exact colour that was picked.
    const QString text = expandRgb565(objects->scene->backgroundColor).name();
    ui->backgroundColorL->setText(text);
    ui->backgroundColorSwatchL->setStyleSheet(
        QStringLiteral("background-color:%1; border:1px solid darkgray;").arg(text));
}

void MainWindow::on_manualFrameUpdatesCB_toggled(bool checked) { objects->scene->manualFrameUpdates = checked; }

// --- font slots ----------------------------------------------------------------------------

QString MainWindow::fontModulePath(const QString &path, const QString &obFlash, const QString &microSD)
{
    // References to the two arguments, paired with their drive prefixes; the flash folder is tried
    // first.
    const struct
    {
        const QString &folder;
        const char *drive;
    } drives[] = { { obFlash, "a:" }, { microSD, "b:" } };
    for (const auto &drive : drives) {
        // An empty folder is skipped so it cannot match every path.
        if (drive.folder.isEmpty())
            continue;
        QString folder = drive.folder;
        // Adding a separator before the comparison makes a folder match only whole path
        // components.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        // The mid keeps the separator: folder /x/obflash/ and path /x/obflash/fonts/a.ttf give
        // a:/fonts/a.ttf.
        if (path.startsWith(folder))
            return QLatin1String(drive.drive) + path.mid(folder.size() - 1);
    }
    // A path outside both folders is passed on as a local path.
    return path;
}

void MainWindow::on_fontPickerPB_clicked()
{
    const QString file = pickFont(dataLocationForm->flashFolder(), dataLocationForm->microSDFolder());
    if (file.isEmpty())
        return;
    const QString modulePath
        = fontModulePath(file, dataLocationForm->flashFolder(), dataLocationForm->microSDFolder());
    // The combo box index is offset by one to give the slot number, so the first entry loads slot
    // 1.
    const int index = ui->fontSlotSelectionPB->currentIndex();
    const uint8_t slot = uint8_t(index + 1);
    // The slot is emptied first so the new file replaces the old one; the name label and the text
    // objects then follow the slot.
    gfxttf_UnloadSlot(slot);
    gfxttf_LoadSlot(slot, 0, modulePath.toUtf8().constData());
    showFontSlotName(index);
    renderTextObjects();
}

void MainWindow::on_fontSlotSelectionPB_currentIndexChanged(int index) { showFontSlotName(index); }

void MainWindow::on_emptyFontPB_clicked()
{
    const int index = ui->fontSlotSelectionPB->currentIndex();
    gfxttf_UnloadSlot(uint8_t(index + 1));
    showFontSlotName(index);
    renderTextObjects();
}

void MainWindow::showFontSlotName(int index)
{
    const char *name = gfxttf_SlotName(uint8_t((index + 1) % 256));
    // A null or empty name means nothing is loaded.
    if (!name || !*name) {
        ui->fontFileNameL->setText(tr("(none loaded)"));
        return;
    }
    const QString text = QString::fromUtf8(name);
    // Only the part after the last '/' is shown; with no '/', lastIndexOf gives -1 and the whole
    // name stays.
    ui->fontFileNameL->setText(text.mid(text.lastIndexOf(QLatin1Char('/')) + 1));
}

// Text objects drawn with a slot's font follow what the slot now holds.
void MainWindow::renderTextObjects()
{
    // Only TTF objects draw with slot fonts, so only their buffers are rebuilt before the scene
    // repaints.
    for (HVGfxObject *object : objects->designList) {
        if (object->record.type == GFX_OBJ_TTF)
            object->rebuildBuffer();
    }
    objects->scene->update();
}

// --- menus ---------------------------------------------------------------------------------

void MainWindow::on_action_Exit_triggered() { QCoreApplication::quit(); }

void MainWindow::on_action_About_triggered()
{
    AboutDialog dialog(this);
    dialog.exec();
}
