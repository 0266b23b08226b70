/*
 * Drives the designer's main window from end to end: init builds a fresh MainWindow for each test,
 * shown at 1574 x 734, and cleanup destroys it and unloads font slots 1 to 15 so that no engine
 * state carries over. Tests click the window's buttons, emit the scene's setSelection signal, and
 * read back the object lists, property tables and view transform through the objects and view
 * pointers found in init. Colour, font, folder and file choosers are replaced through assignable
 * hooks. One test connects to a simulated module through a linked serial device and uploads a
 * file, and main sizes the offscreen screen before the application starts.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include "aboutdialog.h"
#include "commandsetcreationframe.h"
#include "datalocationform.h"
#include "filepickerdialog.h"
#include "gfxfile.h"
#include "gfxobjectspecialproperties.h"
#include "gfxttf.h"
#include "hvgfxobject.h"
#include "hvgfxobject_histogram.h"
#include "hvgfxobjects.h"
#include "hvgfxobjecttable.h"
#include "hvgfxobjecttable_styledefaults.h"
#include "hvgraphicsitem.h"
#include "hvgraphicsscene.h"
#include "hvscreenview.h"
#include "mainwindow.h"
#include "pngdump.h"
#include "serialportenumerator.h"
#include "simmodule.h"

namespace {

// A system font file; the tests that copy or load it need it to exist at this path.
const QString DejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// AddButtons and AddTypes run in parallel: AddTypes[i] is the record type expected after clicking
// AddButtons[i], so addTTFPB must create type 10.
const char *const AddButtons[] = { "addVideoPB",  "addImagePB",   "addTTFPB",      "addSketchPB",
                                   "addButtonPB", "addSliderPB",  "addNumEditPB",  "addCheckboxPB",
                                   "addProgressBarPB", "addHistogramPB" };
const int AddTypes[] = { 11, 12, 10, 14, 15, 16, 17, 18, 19, 20 };

// The row of a property table whose name column reads label, or -1.
int propertyRow(const QAbstractItemModel *model, const QString &label)
{
    // Linear scan over column 0; the first matching row wins.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == label)
            return row;
    }
    return -1;
}

// Creates the parent folders first; returns false if either creating the folders or saving the PNG
// fails. The picture is a single solid colour.
bool writePicture(const QString &path, const QSize &size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return QDir().mkpath(QFileInfo(path).path()) && picture.save(path, "PNG");
}

// Close to an 8-bit colour after the screen's 16-bit colour depth.
bool nearColour(const QColor &seen, const QColor &expected)
{
    // Reducing an 8-bit channel to 5 bits moves it by less than 8, and to 6 bits by less than 4,
    // so a tolerance of 8 on every channel covers both.
    return qAbs(seen.red() - expected.red()) <= 8 && qAbs(seen.green() - expected.green()) <= 8
        && qAbs(seen.blue() - expected.blue()) <= 8;
}

} // namespace

class TestDesignerWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        previousDir = QDir::currentPath();
        // The data-location form creates its folders in the current folder.
        QVERIFY(QDir::setCurrent(work.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }

    void init()
    {
        window.reset(new MainWindow);
        window->resize(1574, 734);
        window->show();
        // Waits for the window to be exposed before waiting on the posted work; QTRY_COMPARE then
        // polls until the first selection has set the group's title.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The first selection and zoom are posted by the constructor.
        QTRY_COMPARE(group("propertiesGB")->title(), QStringLiteral("Default Style Properties"));
        // Both pointers belong to the window and become invalid when cleanup resets it.
        objects = window->findChild<HVGfxObjects *>();
        view = window->findChild<HVScreenView *>();
        QVERIFY(objects && view);
    }
    void cleanup()
    {
        window.reset();
        // Slot 0 is left as it is; slots 1 to 15 are emptied so a font loaded by one test is not
        // found by the next.
        for (uint8_t slot = 1; slot < 16; ++slot)
            gfxttf_UnloadSlot(slot);
    }

    void startState()
    {
        QCOMPARE(table("propertiesTV")->model(), static_cast<QAbstractItemModel *>(objects->styleTable));
        QVERIFY(!button("deleteObjectPB")->isEnabled());
        QVERIFY(!button("cloneObjectPB")->isEnabled());
        QCOMPARE(label("backgroundColorL")->text(), QStringLiteral("#000000"));
        QCOMPARE(label("fontFileNameL")->text(), QStringLiteral("(none loaded)"));
        // Zoom 1 with the view centred on (240, 64), the middle of the 480 x 128 screen, within
        // one pixel.
        QCOMPARE(view->transform().m11(), 1.0);
        const QPointF centre = view->mapToScene(view->viewport()->rect().center());
        QVERIFY2(qAbs(centre.x() - 240) <= 1 && qAbs(centre.y() - 64) <= 1,
                 qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
        QCOMPARE(window->windowTitle(), QStringLiteral("scenewright (Halvane America Inc.)"));
        const auto *form = window->findChild<DataLocationForm *>();
        // The defaults lie under the work folder because initTestCase made it the current folder.
        QCOMPARE(form->flashFolder(), work.path() + "/obflash");
        QVERIFY(QFileInfo(work.path() + "/microsd").isDir());
    }

    void addButtonsAndSelection()
    {
        // Each click must add exactly one object, of the matching type, placed in the design
        // scene.
        for (int i = 0; i < 10; ++i) {
            button(AddButtons[i])->click();
            QCOMPARE(int(objects->designList.size()), i + 1);
            QVERIFY2(int(objects->designList.last()->record.type) == AddTypes[i], AddButtons[i]);
            QCOMPARE(objects->designList.last()->item->scene(), static_cast<QGraphicsScene *>(objects->scene));
        }
        QCOMPARE(table("objectListTV")->model()->rowCount(), 10);
        // An eleventh object, a second button, which becomes the last one and is selected below.
        button("addButtonPB")->click();
        QVERIFY(objects->designList.size() >= 2);
        HVGfxObject *object = objects->designList.last();
        const ObjId_t id = object->record.id;

        // The signal is emitted as the scene would emit it; the window switches the property view
        // to the object's own model and enables Delete and Clone.
        emit objects->scene->setSelection(id);
        QCOMPARE(group("propertiesGB")->title(), QStringLiteral("Selected Object Properties"));
        QCOMPARE(table("propertiesTV")->model(), static_cast<QAbstractItemModel *>(object->tableModel));
        QVERIFY(button("deleteObjectPB")->isEnabled());
        QVERIFY(button("cloneObjectPB")->isEnabled());
        QTableView *list = table("objectListTV");
        // Column 0 of the objects list holds the object's ID.
        QCOMPARE(list->selectionModel()->selectedRows().value(0).data().toInt(), int(id));

        // An ID no object bears clears the list's selection and keeps the property view.
        emit objects->scene->setSelection(250);
        QVERIFY(list->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(group("propertiesGB")->title(), QStringLiteral("Selected Object Properties"));

        // A click on the first row of the objects list selects that object in the scene.
        const QModelIndex first = list->model()->index(0, 1);
        list->scrollTo(first);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        const ObjId_t firstId = ObjId_t(list->model()->index(0, 0).data().toInt());
        QVERIFY(objects->findObject(firstId)->item->isSelected());
        QCOMPARE(objects->selectedId, int32_t(firstId));

        const int count = int(objects->designList.size());
        // Clone adds one object; the first object is then selected and deleted, so the count
        // returns and, with nothing selected, the group shows the default style again.
        button("cloneObjectPB")->click();
        QCOMPARE(int(objects->designList.size()), count + 1);
        emit objects->scene->setSelection(firstId);
        button("deleteObjectPB")->click();
        QCOMPARE(int(objects->designList.size()), count);
        QCOMPARE(group("propertiesGB")->title(), QStringLiteral("Default Style Properties"));
    }

    void simulationGuardsEditing()
    {
        button("addButtonPB")->click();
        const ObjId_t id = objects->designList.last()->record.id;
        emit objects->scene->setSelection(id);
        auto *borders = window->findChild<QComboBox *>("showObjectBordersCB");
        // The combo box sets the global ObjectBorderMode directly: index 1 gives mode 1.
        borders->setCurrentIndex(1);
        QCOMPARE(ObjectBorderMode, 1);

        // Tab 1 starts the simulation: the flag is set, the view moves to the simulation tab,
        // border mode is forced to 2, and all editing controls are disabled.
        window->findChild<QTabWidget *>("displayTW")->setCurrentIndex(1);
        QCOMPARE(int(objects->simulationFlag), 1);
        QCOMPARE(view->parentWidget(), window->findChild<QWidget *>("simulationT"));
        QCOMPARE(ObjectBorderMode, 2);
        for (const char *name : AddButtons)
            QVERIFY2(!button(name)->isEnabled(), name);
        QVERIFY(!group("propertiesGB")->isEnabled());
        QVERIFY(!group("fontSlotsGB")->isEnabled());
        QVERIFY(!button("deleteObjectPB")->isEnabled());
        QVERIFY(!button("cloneObjectPB")->isEnabled());

        // Selecting a clone through the list, then Delete by key and by slot, and Clone: the
        // design stays as it was.
        const int count = int(objects->designList.size());
        QTableView *list = table("objectListTV");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
        QVERIFY(!button("deleteObjectPB")->isEnabled());
        // invokeMethod calls the slots directly, past the disabled buttons, so the count check
        // below shows that the slots and the Delete key handler themselves refuse to change the
        // design while simulating.
        QMetaObject::invokeMethod(window.get(), "on_deleteObjectPB_clicked");
        QMetaObject::invokeMethod(window.get(), "on_cloneObjectPB_clicked");
        QTest::keyClick(view->viewport(), Qt::Key_Delete);
        QCOMPARE(int(objects->designList.size()), count);

        // A border choice made while simulating lasts until the simulation ends.
        borders->setCurrentIndex(0);
        QCOMPARE(ObjectBorderMode, 0);
        window->findChild<QTabWidget *>("displayTW")->setCurrentIndex(0);
        QCOMPARE(int(objects->simulationFlag), 0);
        QCOMPARE(ObjectBorderMode, 1);
        QCOMPARE(borders->currentIndex(), 0);
        QCOMPARE(view->parentWidget(), window->findChild<QWidget *>("designerT"));
        for (const char *name : AddButtons)
            QVERIFY2(button(name)->isEnabled(), name);
        QVERIFY(group("propertiesGB")->isEnabled());
        QCOMPARE(int(objects->designList.size()), count);
    }

    void zoom_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("factor");
        QTest::newRow("1x") << 0 << 1.0;
        QTest::newRow("2x") << 1 << 2.0;
        QTest::newRow("3x") << 2 << 3.0;
        QTest::newRow("4x") << 3 << 4.0;
        // -1 marks the fill-window choice, whose factor is computed from the tab page in the test.
        QTest::newRow("fill") << 4 << -1.0;
    }
    void zoom()
    {
        QFETCH(int, index);
        QFETCH(double, factor);
        window->findChild<QComboBox *>("viewSizeCB")->setCurrentIndex(index);
        if (factor < 0) {
            const QRect page = window->findChild<QTabWidget *>("displayTW")->currentWidget()->contentsRect();
            // qMin keeps the limiting side: for a page of 1000 x 500, 500 / 158 is about 3.16 and
            // 1000 / 510 about 1.96, so the factor is 1.96.
            factor = qMin(page.height() / 158.0, page.width() / 510.0);
        }
        // QCOMPARE on doubles compares fuzzily, so a computed factor need not match bit for bit.
        QCOMPARE(view->transform().m11(), factor);
        QCOMPARE(view->transform().m22(), factor);
        const QPointF centre = view->mapToScene(view->viewport()->rect().center());
        QVERIFY(qAbs(centre.x() - 240) <= 1 && qAbs(centre.y() - 64) <= 1);
    }

    void fillWindowFollowsResize()
    {
        window->findChild<QComboBox *>("viewSizeCB")->setCurrentIndex(4);
        QWidget *page = window->findChild<QTabWidget *>("displayTW")->currentWidget();
        window->resize(1800, 1000);
        // The resize reaches the layout through events, so the zoom is polled until it matches the
        // new page size.
        QTRY_COMPARE(view->transform().m11(), qMin(page->contentsRect().height() / 158.0,
                                                   page->contentsRect().width() / 510.0));
        const double large = view->transform().m11();
        window->resize(900, 500);
        QTRY_COMPARE(view->transform().m11(), qMin(page->contentsRect().height() / 158.0,
                                                   page->contentsRect().width() / 510.0));
        QVERIFY(view->transform().m11() < large);
    }

    void backgroundColour()
    {
        QColor offered;
        QColor answer(255, 255, 255);
        // The hook records the colour the window offers as the starting colour and returns answer
        // in place of the user's choice.
        window->pickColor = [&](const QColor &initial) {
            offered = initial;
            return answer;
        };
        QTest::mouseClick(label("backgroundColorSwatchL"), Qt::LeftButton);
        QCOMPARE(offered, QColor(0, 0, 0));
        // White is stored in 16-bit form as 0xFFFF and shown back with the low bits empty: 31 << 3
        // = 248 (f8) for red and blue, 63 << 2 = 252 (fc) for green.
        QCOMPARE(objects->scene->backgroundColor, uint16_t(0xFFFF));
        QCOMPARE(label("backgroundColorL")->text(), QStringLiteral("#f8fcf8"));
        QVERIFY(label("backgroundColorSwatchL")->styleSheet().startsWith("background-color:#f8fcf8;"));

        // An invalid colour counts as cancel and leaves the colour as it was; clicking the text
        // label opens the same picker, which offers the current colour.
        answer = QColor();
        QTest::mouseClick(label("backgroundColorL"), Qt::LeftButton);
        QCOMPARE(offered, QColor(0xf8, 0xfc, 0xf8));
        QCOMPARE(objects->scene->backgroundColor, uint16_t(0xFFFF));
    }

    void manualFrameUpdates()
    {
        window->findChild<QCheckBox *>("manualFrameUpdatesCB")->setChecked(true);
        QCOMPARE(int(objects->scene->manualFrameUpdates), 1);
    }

    void fontModulePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("modulePath");
        // Paths under the flash folder map to a:/ and paths under microSD to b:/, keeping
        // sub-folders. A folder that only begins with the flash folder's name is not inside it,
        // and other paths pass through unchanged.
        QTest::newRow("flash") << "/data/obflash/f.ttf" << "a:/f.ttf";
        QTest::newRow("flash sub-folder") << "/data/obflash/fonts/f.ttf" << "a:/fonts/f.ttf";
        QTest::newRow("microSD") << "/data/microsd/f.ttf" << "b:/f.ttf";
        QTest::newRow("folder name continues") << "/data/obflash2/f.ttf" << "/data/obflash2/f.ttf";
        QTest::newRow("outside both") << "/usr/share/fonts/f.ttf" << "/usr/share/fonts/f.ttf";
    }
    void fontModulePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, modulePath);
        QCOMPARE(MainWindow::fontModulePath(path, "/data/obflash", "/data/microsd"), modulePath);
        // A trailing slash on either folder must give the same result.
        QCOMPARE(MainWindow::fontModulePath(path, "/data/obflash/", "/data/microsd/"), modulePath);
    }

    void fontSlotLoadAndEmpty()
    {
        // QFile::copy does not overwrite, so any copy left from an earlier run is removed first.
        const QString copy = work.path() + "/obflash/dejavusans.ttf";
        QFile::remove(copy);
        QVERIFY(QFile::copy(DejaVuSans, copy));
        QString offeredFlash;
        window->pickFont = [&](const QString &flash, const QString &) {
            offeredFlash = flash;
            return copy;
        };
        // Combo index 2 is engine slot 3, as the gfxttf_SlotName(3) check shows.
        window->findChild<QComboBox *>("fontSlotSelectionPB")->setCurrentIndex(2);
        button("fontPickerPB")->click();
        QCOMPARE(offeredFlash, work.path() + "/obflash");
        QCOMPARE(QString::fromUtf8(gfxttf_SlotName(3)), QStringLiteral("a:/dejavusans.ttf"));
        QCOMPARE(label("fontFileNameL")->text(), QStringLiteral("dejavusans.ttf"));

        window->findChild<QComboBox *>("fontSlotSelectionPB")->setCurrentIndex(0);
        QCOMPARE(label("fontFileNameL")->text(), QStringLiteral("(none loaded)"));
        window->findChild<QComboBox *>("fontSlotSelectionPB")->setCurrentIndex(2);
        QCOMPARE(label("fontFileNameL")->text(), QStringLiteral("dejavusans.ttf"));

        button("emptyFontPB")->click();
        QVERIFY(!gfxttf_SlotLoaded(3));
        QCOMPARE(label("fontFileNameL")->text(), QStringLiteral("(none loaded)"));

        // A font outside both folders goes to the engine by its local path, which names no
        // drive, so the slot stays empty; a cancel changes nothing.
        window->pickFont = [](const QString &, const QString &) { return DejaVuSans; };
        button("fontPickerPB")->click();
        QVERIFY(!gfxttf_SlotLoaded(3));
        QCOMPARE(label("fontFileNameL")->text(), QStringLiteral("(none loaded)"));
        // The sequence runs local path, local path, flash copy, cancel; only the flash copy loads,
        // and the cancel that follows leaves it loaded.
        button("fontPickerPB")->click();
        window->pickFont = [&](const QString &, const QString &) { return copy; };
        button("fontPickerPB")->click();
        window->pickFont = [](const QString &, const QString &) { return QString(); };
        button("fontPickerPB")->click();
        QCOMPARE(QString::fromUtf8(gfxttf_SlotName(3)), QStringLiteral("a:/dejavusans.ttf"));
    }

    void aboutFromTheMenu()
    {
        QString buildDate;
        // trigger blocks inside the modal dialog's own event loop, and this zero-delay timer fires
        // inside that loop, reads the date and closes the dialog so that trigger returns; with no
        // modal widget, buildDate stays empty and the compare fails.
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            buildDate = dialog->findChild<QLabel *>("buildDateL")->text();
            dialog->close();
        });
        window->findChild<QAction *>("action_About")->trigger();
        QCOMPARE(buildDate, AboutDialog::buildDate());
    }

    void propertyEditRefreshesObjectsList()
    {
        button("addButtonPB")->click();
        button("addSliderPB")->click();
        HVGfxObject *first = objects->designList.first();
        emit objects->scene->setSelection(first->record.id);

        // The ID typed into the property view's spin box moves the object down the sorted list.
        QTableView *properties = table("propertiesTV");
        // The edit goes through the real delegate editor: a QSpinBox inside the viewport,
        // committed with Return, which is why the ID is then polled.
        const QModelIndex id = properties->model()->index(propertyRow(properties->model(), "ID Number"), 1);
        properties->setCurrentIndex(id);
        properties->edit(id);
        auto *editor = properties->viewport()->findChild<QSpinBox *>();
        QVERIFY(editor);
        editor->setValue(42);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(int(first->record.id), 42);

        const QAbstractItemModel *list = table("objectListTV")->model();
        // The list is sorted by ID, so the slider with ID 2 now comes before the button with ID
        // 42.
        QCOMPARE(list->index(0, 0).data().toInt(), 2);
        QCOMPARE(list->index(0, 1).data().toString(), QStringLiteral("Slider"));
        QCOMPARE(list->index(1, 0).data().toInt(), 42);
        QCOMPARE(list->index(1, 1).data().toString(), QStringLiteral("Button"));
    }

    void driveFolderChangeReachesEveryUser()
    {
        // The simulated module's device is linked as dev/ttyHV0 under a temporary root that the
        // enumerator scans; the model lookup returns nothing, and the scope guard restores both
        // settings even when a check fails.
        SimModule sim;
        QVERIFY(sim.isValid());
        QTemporaryDir devices;
        QVERIFY(QDir().mkpath(devices.filePath("dev")));
        QVERIFY(QFile::link(sim.devicePath(), devices.filePath("dev/ttyHV0")));
        SerialPortEnumerator::setRootPath(devices.path());
        SerialPortEnumerator::setModelLookup([](const QString &) { return QString(); });
        auto restorePorts = qScopeGuard([] {
            SerialPortEnumerator::setRootPath(QString());
            SerialPortEnumerator::setModelLookup(nullptr);
        });
        auto *frame = window->findChild<CommandSetCreationFrame *>();
        QString uploadFlash;
        // Returning true proceeds with the upload without a dialog; the hook records the flash
        // folder it was given.
        frame->confirmUpload = [&](const QString &flash, const QString &, const StorageInfo &, const StorageInfo &) {
            uploadFlash = flash;
            return true;
        };
        QStringList frameWarnings;
        frame->showWarning = [&](const QString &title, const QString &text) { frameWarnings << title << text; };
        frame->updatePortList();
        auto *ports = frame->findChild<QComboBox *>("portCB");
        ports->setCurrentIndex(ports->findData(devices.filePath("dev/ttyHV0")));
        frame->findChild<QPushButton *>("portConnectPB")->click();
        // Up to 15 seconds for the module to receive its first frame and for the frame to go idle.
        QVERIFY(QTest::qWaitFor([&] { return sim.frameCount(1) == 1 && !frame->isBusy(); }, 15000));

        button("addImagePB")->click();
        HVGfxObject *image = objects->designList.last();
        emit objects->scene->setSelection(image->record.id);

        const QString flash = work.path() + "/elsewhere/flash";
        // askDirectory is static, so the previous hook is saved and put back when the test ends,
        // leaving later tests as they were.
        const auto chooser = DataLocationForm::askDirectory;
        auto restoreChooser = qScopeGuard([chooser] { DataLocationForm::askDirectory = chooser; });
        DataLocationForm::askDirectory = [&](QWidget *, const QString &) { return flash; };
        window->findChild<QPushButton *>("obFlashDirectoryPB")->click();
        QVERIFY(QFileInfo(flash).isDir());

        // A single folder change has to reach the engine's flash root, the selected image's
        // property delegate, and the upload frame checked further down.
        QCOMPARE(QString::fromLocal8Bit(gfxDriveFlashRoot), flash);
        auto *delegate = qobject_cast<GfxObjectSpecialProperties *>(table("propertiesTV")->itemDelegate());
        QCOMPARE(delegate, image->propertyDelegate());
        QCOMPARE(delegate->flashFolder(), flash);

        QVERIFY(writePicture(flash + "/pic.png", QSize(30, 20), Qt::green));
        QAbstractItemModel *properties = image->tableModel;
        // a:/pic.png now resolves into the new flash folder, so the image takes on the picture's
        // size of 30 x 20.
        QVERIFY(properties->setData(properties->index(propertyRow(properties, "Filename Up"), 1), "a:/pic.png",
                                    Qt::EditRole));
        QCOMPARE(int(image->record.bufferWidth), 30);
        QCOMPARE(int(image->record.bufferHeight), 20);

        sim.clearReceived();
        frame->findChild<QPushButton *>("uploadFilesPB")->click();
        QVERIFY2(frameWarnings.isEmpty(), qPrintable(frameWarnings.join('\n')));
        QCOMPARE(uploadFlash, flash);
        // The file stored by the simulated module must match the original byte for byte.
        QFile uploaded(sim.fileStore().hostPath("a:/pic.png"));
        QVERIFY(uploaded.open(QIODevice::ReadOnly));
        QFile original(flash + "/pic.png");
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(uploaded.readAll(), original.readAll());

        // Let go of the port before the module and the answers above go away.
        frame->findChild<QPushButton *>("portConnectPB")->click();
        QCOMPARE(frame->findChild<QPushButton *>("portConnectPB")->text(), QStringLiteral("Connect To Module"));
    }

    void imagePickedThroughTheWindowShowsOnTheScene()
    {
        // A mixed-case name: the picker copies the file into the flash folder as red.png, and the
        // cell shows a:/red.png.
        const QString source = work.path() + "/pictures/Red.PNG";
        QVERIFY(writePicture(source, QSize(24, 12), Qt::red));
        button("addImagePB")->click();
        HVGfxObject *image = objects->designList.last();
        image->record.x = 100;
        image->record.y = 50;
        emit objects->scene->setSelection(image->record.id);

        QTableView *properties = table("propertiesTV");
        auto *delegate = qobject_cast<GfxObjectSpecialProperties *>(properties->itemDelegate());
        QVERIFY(delegate);
        QStringList opened;
        // Stands in for the modal exec: it sets the picker's chooser, browses, checks the first
        // radio button and accepts, then returns the dialog's result.
        delegate->execDialog = [&](QDialog *dialog) {
            auto *picker = qobject_cast<FilePickerDialog *>(dialog);
            opened << dialog->windowTitle();
            picker->askOpenFileName = [&] { return source; };
            picker->onBrowseClicked();
            picker->findChildren<QRadioButton *>().first()->setChecked(true);
            picker->accept();
            return picker->result();
        };
        const QModelIndex cell = properties->model()->index(propertyRow(properties->model(), "Filename Up"), 1);
        properties->scrollTo(cell);
        // A user's double-click: a click, then the second press that the system reports as double.
        const QPoint centre = properties->visualRect(cell).center();
        // A single double-click call would skip the first press; this pair matches what a real
        // user's double-click delivers.
        QTest::mouseClick(properties->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(properties->viewport(), Qt::LeftButton, {}, centre);

        QCOMPARE(opened, QStringList({ "Select Image File" }));
        QCOMPARE(cell.data().toString(), QStringLiteral("a:/red.png"));
        QVERIFY(QFile::exists(work.path() + "/obflash/red.png"));
        const QImage screen = renderedScreen();
        // The 24 x 12 image at (100, 50) covers x 100 to 123 and y 50 to 61, so (112, 56) lies
        // inside it and (130, 56) lies to its right.
        QVERIFY2(nearColour(screen.pixelColor(112, 56), Qt::red), qPrintable(screen.pixelColor(112, 56).name()));
        QVERIFY(!nearColour(screen.pixelColor(130, 56), Qt::red));
    }

    void histogramDemoFeedDrawsWhileSimulating()
    {
        button("addHistogramPB")->click();
        HVGfxObject *design = objects->designList.last();
        design->record.x = 10;
        design->record.y = 4;
        // The chart's area on the screen, taken from its buffer size at the position set just
        // above.
        const QRect chart(10, 4, int(design->record.bufferWidth), int(design->record.bufferHeight));
        window->findChild<QTabWidget *>("displayTW")->setCurrentIndex(1);
        // When the simulation starts, it works on a clone in simulationList rather than on the
        // designed object.
        auto *clone = qobject_cast<HVGfxObject_Histogram *>(objects->simulationList.value(0));
        QVERIFY(clone);
        const QImage empty = renderedScreen().copy(chart);

        // The demo feed adds values over time; once at least two have arrived, the chart must
        // render differently from the empty one.
        QTRY_VERIFY_WITH_TIMEOUT(clone->state.count >= 2, 15000);
        const QImage fed = renderedScreen().copy(chart);
        QVERIFY(fed != empty);
    }

    void designedScreenScreenshot()
    {
        for (const char *name : AddButtons)
            button(name)->click();
        // Every type on the screen side by side: the chart and the sketch made smaller through
        // their property rows so that all fit in 480 x 128.
        const struct
        {
            int type;
            // A width of 0 leaves an object's size unchanged; only the sketch and the histogram
            // are resized.
            int x, y, width, height;
        } places[] = {
            { GFX_OBJ_SLIDER, 2, 2, 0, 0 },      { GFX_OBJ_BUTTON, 204, 2, 0, 0 },
            { GFX_OBJ_PROGRESSBAR, 2, 44, 0, 0 }, { GFX_OBJ_CHECKBOX, 204, 49, 0, 0 },
            { GFX_OBJ_NUMEDIT, 2, 86, 0, 0 },     { GFX_OBJ_TTF, 166, 104, 0, 0 },
            { GFX_OBJ_SKETCH, 286, 86, 40, 40 },  { GFX_OBJ_HISTOGRAM, 328, 2, 150, 124 },
            { GFX_OBJ_VIDEO, 2, 2, 0, 0 },        { GFX_OBJ_IMAGE, 2, 2, 0, 0 },
        };
        // Each type appears once after the ten clicks, so every entry in places is applied to
        // exactly one object.
        for (HVGfxObject *object : objects->designList) {
            for (const auto &place : places) {
                if (int(object->record.type) != place.type)
                    continue;
                QAbstractItemModel *properties = object->tableModel;
                if (place.width) {
                    QVERIFY(properties->setData(properties->index(propertyRow(properties, "Width"), 1), place.width,
                                                Qt::EditRole));
                    QVERIFY(properties->setData(properties->index(propertyRow(properties, "Height"), 1),
                                                place.height, Qt::EditRole));
                }
                QVERIFY(properties->setData(properties->index(propertyRow(properties, "X Coordinate"), 1), place.x,
                                            Qt::EditRole));
                QVERIFY(properties->setData(properties->index(propertyRow(properties, "Y Coordinate"), 1), place.y,
                                            Qt::EditRole));
            }
        }
        // Grabbed once the posted layout and zoom have run, as the user first sees the window.
        QCoreApplication::processEvents();
        // The view must fill the designer tab's contents, which holds only on a screen larger than
        // the offscreen default set up in main.
        QCOMPARE(view->size(), window->findChild<QWidget *>("designerT")->contentsRect().size());
        QVERIFY(!saveScreenshot(window.get(), QStringLiteral("designer_mainwindow")).isEmpty());
    }

private:
    // The module's screen as the scene draws it now.
    QImage renderedScreen()
    {
        // Rendering the 480 x 128 scene area onto an image of the same size maps scene coordinates
        // one to one to pixels.
        QImage image(480, 128, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        objects->scene->render(&painter, QRectF(0, 0, 480, 128), QRectF(0, 0, 480, 128));
        return image;
    }

    // Each helper returns nullptr when no child carries that name.
    QPushButton *button(const char *name) { return window->findChild<QPushButton *>(name); }
    QLabel *label(const char *name) { return window->findChild<QLabel *>(name); }
    QGroupBox *group(const char *name) { return window->findChild<QGroupBox *>(name); }
    QTableView *table(const char *name) { return window->findChild<QTableView *>(name); }

    QTemporaryDir work;
    QString previousDir;
    std::unique_ptr<MainWindow> window;
    HVGfxObjects *objects = nullptr;
    HVScreenView *view = nullptr;
};

// The offscreen platform's default screen of 800 x 600 caps the view's size hint at three
// quarters of it, so the view would stop short of its tab, as it does on no desk: the tests run
// on a screen of a common desktop size instead.
int main(int argc, char **argv)
{
    // platformConfig lives until main returns, so the file outlives the application; if writing
    // fails, the default screen stays in place.
    QTemporaryDir platformConfig;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && platformConfig.isValid()) {
        QFile config(platformConfig.filePath("screen.json"));
        if (config.open(QIODevice::WriteOnly)
            && config.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                > 0) {
            config.close();
            // Changed before QApplication is created, since the platform plugin and its options
            // are read when the application starts.
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
        }
    }
    QApplication app(argc, argv);
    // A fixed logical DPI makes sizes and screenshots independent of the host's settings.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDesignerWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_designerwindow.moc"
