#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "aboutdialog.h"
#include "datalocationform.h"
#include "gfxttf.h"
#include "hvgfxobject.h"
#include "hvgfxobjects.h"
#include "hvgfxobjecttable.h"
#include "hvgfxobjecttable_styledefaults.h"
#include "hvgraphicsitem.h"
#include "hvgraphicsscene.h"
#include "hvscreenview.h"
#include "mainwindow.h"
#include "pngdump.h"

namespace {

const QString DejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

const char *const AddButtons[] = { "addVideoPB",  "addImagePB",   "addTTFPB",      "addSketchPB",
                                   "addButtonPB", "addSliderPB",  "addNumEditPB",  "addCheckboxPB",
                                   "addProgressBarPB", "addHistogramPB" };
const int AddTypes[] = { 11, 12, 10, 14, 15, 16, 17, 18, 19, 20 };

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
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The first selection and zoom are posted by the constructor.
        QTRY_COMPARE(group("propertiesGB")->title(), QStringLiteral("Default Style Properties"));
        objects = window->findChild<HVGfxObjects *>();
        view = window->findChild<HVScreenView *>();
        QVERIFY(objects && view);
    }
    void cleanup()
    {
        window.reset();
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
        QCOMPARE(view->transform().m11(), 1.0);
        const QPointF centre = view->mapToScene(view->viewport()->rect().center());
        QVERIFY2(qAbs(centre.x() - 240) <= 1 && qAbs(centre.y() - 64) <= 1,
                 qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
        QCOMPARE(window->windowTitle(), QStringLiteral("scenewright (Halvane America Inc.)"));
        const auto *form = window->findChild<DataLocationForm *>();
        QCOMPARE(form->flashFolder(), work.path() + "/obflash");
        QVERIFY(QFileInfo(work.path() + "/microsd").isDir());
    }

    void addButtonsAndSelection()
    {
        for (int i = 0; i < 10; ++i) {
            const int before = int(objects->designList.size());
            button(AddButtons[i])->click();
            const int after = int(objects->designList.size());
            // A type the collection does not make yet adds nothing; every other adds one.
            QVERIFY2(after == before || (after == before + 1 && int(objects->designList.last()->record.type) == AddTypes[i]),
                     AddButtons[i]);
        }
        button("addButtonPB")->click();
        QVERIFY(objects->designList.size() >= 2);
        HVGfxObject *object = objects->designList.last();
        const ObjId_t id = object->record.id;

        emit objects->scene->setSelection(id);
        QCOMPARE(group("propertiesGB")->title(), QStringLiteral("Selected Object Properties"));
        QCOMPARE(table("propertiesTV")->model(), static_cast<QAbstractItemModel *>(object->tableModel));
        QVERIFY(button("deleteObjectPB")->isEnabled());
        QVERIFY(button("cloneObjectPB")->isEnabled());
        QTableView *list = table("objectListTV");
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
        borders->setCurrentIndex(1);
        QCOMPARE(ObjectBorderMode, 1);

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
        QTest::newRow("fill") << 4 << -1.0;
    }
    void zoom()
    {
        QFETCH(int, index);
        QFETCH(double, factor);
        window->findChild<QComboBox *>("viewSizeCB")->setCurrentIndex(index);
        if (factor < 0) {
            const QRect page = window->findChild<QTabWidget *>("displayTW")->currentWidget()->contentsRect();
            factor = qMin(page.height() / 158.0, page.width() / 510.0);
        }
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
        window->pickColor = [&](const QColor &initial) {
            offered = initial;
            return answer;
        };
        QTest::mouseClick(label("backgroundColorSwatchL"), Qt::LeftButton);
        QCOMPARE(offered, QColor(0, 0, 0));
        QCOMPARE(objects->scene->backgroundColor, uint16_t(0xFFFF));
        QCOMPARE(label("backgroundColorL")->text(), QStringLiteral("#f8fcf8"));
        QVERIFY(label("backgroundColorSwatchL")->styleSheet().startsWith("background-color:#f8fcf8;"));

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
        QCOMPARE(MainWindow::fontModulePath(path, "/data/obflash/", "/data/microsd/"), modulePath);
    }

    void fontSlotLoadAndEmpty()
    {
        const QString copy = work.path() + "/obflash/dejavusans.ttf";
        QFile::remove(copy);
        QVERIFY(QFile::copy(DejaVuSans, copy));
        QString offeredFlash;
        window->pickFont = [&](const QString &flash, const QString &) {
            offeredFlash = flash;
            return copy;
        };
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

    void designedScreenScreenshot()
    {
        for (const char *name : AddButtons)
            button(name)->click();
        // Flowed in rows across the screen, each where its buffer fits.
        int x = 2, y = 2, rowHeight = 0;
        for (HVGfxObject *object : objects->designList) {
            const int width = int(object->record.bufferWidth);
            if (x > 2 && x + width > 478) {
                x = 2;
                y += rowHeight + 2;
                rowHeight = 0;
            }
            object->item->announceGeometryChange();
            object->record.x = x;
            object->record.y = y;
            x += width + 2;
            rowHeight = qMax(rowHeight, int(object->record.bufferHeight));
        }
        objects->scene->update();
        QCoreApplication::processEvents();
        QVERIFY(!saveScreenshot(window.get(), QStringLiteral("designer_mainwindow")).isEmpty());
    }

private:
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

QTEST_MAIN(TestDesignerWindow)
#include "tst_designerwindow.moc"
