// The scene and its view: selecting and dragging in design with rounding and signals, the
// Delete key in both modes, touches in simulation, the painted margins, and the view's
// coordinate read-out and wheel.
#include <QtTest>

#include "hvgfxobject_button.h"
#include "hvgfxobject_checkbox.h"
#include "hvgfxobject_numedit.h"
#include "hvgfxobject_slider.h"
#include "hvgfxobjects.h"
#include "hvgfxobjecttable.h"
#include "hvgraphicsitem.h"
#include "hvgraphicsscene.h"
#include "hvscreenview.h"

#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QScrollBar>

namespace {

// Builds one scene mouse event at a scene position and delivers it synchronously to the scene. The
// press position is recorded only when a button changes state, so moves, which pass NoButton,
// carry none.
void sendMouse(QGraphicsScene *scene, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
    Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setButton(button);
    event.setButtons(buttons);
    if (button != Qt::NoButton)
        event.setButtonDownScenePos(button, pos);
    QCoreApplication::sendEvent(scene, &event);
}

// The pressed button is both the one that changes and the only one held.
void press(QGraphicsScene *scene, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(scene, QEvent::GraphicsSceneMousePress, pos, button, button);
}

// No button changes state. The held buttons default to left, so passing NoButton simulates
// hovering instead of dragging.
void moveTo(QGraphicsScene *scene, const QPointF &pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    sendMouse(scene, QEvent::GraphicsSceneMouseMove, pos, Qt::NoButton, buttons);
}

// The given button changes state and nothing is held afterwards, which ends any drag.
void release(QGraphicsScene *scene, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, pos, button, Qt::NoButton);
}

// Sends only a key press with no modifiers, and no matching release.
void key(QGraphicsScene *scene, int code)
{
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(scene, &event);
}

// The scene from (-20, -20), one image pixel a scene unit.
QImage renderScene(QGraphicsScene *scene)
{
    QImage image(520, 168, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Source and target rectangles have the same size, so the mapping is one to one and covers
    // scene x from -20 to 499 and y from -20 to 147.
    scene->render(&painter, QRectF(0, 0, 520, 168), QRectF(-20, -20, 520, 168));
    return image;
}

QRgb at(const QImage &image, int sceneX, int sceneY)
{
    // Scene coordinates are shifted by the render origin: scene (0, 0) is image pixel (20, 20) and
    // scene (-20, 30) is pixel (0, 50).
    return image.pixel(sceneX + 20, sceneY + 20);
}

} // namespace

// QtTest runs each private slot as a test function, calling init before it and cleanup after it,
// so every test starts from a fresh object set holding one button.
class TestScene : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void drag_data();
    void drag();
    void pressSelectsTheTopmostObject();
    void pressOnEmptySceneClearsTheSelection();
    void deleteKeyInDesign();
    void deleteKeyDuringADrag();
    void simulationTakesNoSelectionNorKeys();
    void simulatedButtonTouches();
    void simulatedTouchesByType();
    void touchPoint_data();
    void touchPoint();
    void marginsPainted();
    void viewReadOutAndWheel();

private:
    HVGfxObject_Button *button(int index)
    {
        // The cast is unchecked, so use this only for indices that hold buttons.
        return static_cast<HVGfxObject_Button *>(m_objects->designList.at(index));
    }

    // Created in init and deleted in cleanup. m_scene is taken from it and is not deleted
    // separately, so both pointers are valid only within one test.
    HVGfxObjects *m_objects = nullptr;
    HVGraphicsScene *m_scene = nullptr;
};

void TestScene::init()
{
    m_objects = new HVGfxObjects(nullptr, nullptr);
    m_scene = m_objects->scene;
    // The main window's wiring of the Delete key.
    connect(m_scene, &HVGraphicsScene::deleteRequested, m_objects, &HVGfxObjects::deleteSelected);
    // The tests rely on this geometry: the button covers scene x from 10 to 90 and y from 10 to
    // 50.
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1); // (10, 10), 80 x 40
}

void TestScene::cleanup()
{
    delete m_objects;
    m_objects = nullptr;
}

void TestScene::drag_data()
{
    // delta is the mouse offset from the press point; moved is the expected whole-unit offset of
    // the object. Halves round away from zero, so -0.5 gives -1 and 2.5 gives 3. The last row
    // shows a drag far outside the screen is not clamped.
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("halves away from zero") << QPointF(2.5, -2.5) << QPoint(3, -3);
    QTest::newRow("less than half") << QPointF(0.4, 0.4) << QPoint(0, 0);
    QTest::newRow("negative half, just under half") << QPointF(-0.5, 0.49) << QPoint(-1, 0);
    QTest::newRow("into the margin") << QPointF(-700.2, 400.6) << QPoint(-700, 401);
}

void TestScene::drag()
{
    QFETCH(QPointF, delta);
    QFETCH(QPoint, moved);
    QSignalSpy selections(m_scene, &HVGraphicsScene::setSelection);
    QSignalSpy moves(m_scene, &HVGraphicsScene::objectMoved);
    QSignalSpy tableChanges(button(0)->tableModel, &QAbstractItemModel::dataChanged);
    // A fractional start separates rounding the delta from rounding each position. With delta 0.4,
    // round(50.7) - round(50.3) would be 1, while the expected 0 needs the difference rounded.
    const QPointF start(50.3, 30.7);

    press(m_scene, start);
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections[0][0].value<ObjId_t>(), ObjId_t(1));
    QCOMPARE(m_objects->selectedId, 1);
    QVERIFY(button(0)->item->isSelected());

    // Each step goes from where the drag began, not from the last step.
    moveTo(m_scene, start + QPointF(17, 17));
    // The first step moves the button to 27. This step brings it to 10 plus moved rather than 27
    // plus moved. Both steps change the position, so each one emits objectMoved and refreshes the
    // table, even in rows whose moved is zero.
    moveTo(m_scene, start + delta);
    QCOMPARE(button(0)->record.x, 10 + moved.x());
    QCOMPARE(button(0)->record.y, 10 + moved.y());
    QCOMPARE(button(0)->item->boundingRect(), QRectF(10 + moved.x(), 10 + moved.y(), 80, 40));
    QCOMPARE(moves.size(), 2);
    QCOMPARE(moves[1][0].value<ObjId_t>(), ObjId_t(1));
    QCOMPARE(tableChanges.size(), 2);

    // After the release, neither a move that still claims the left button nor a hover may move the
    // object, and no further objectMoved may be emitted.
    release(m_scene, start + delta);
    moveTo(m_scene, start + delta + QPointF(30, 30));
    moveTo(m_scene, start + delta + QPointF(30, 30), Qt::NoButton);
    QCOMPARE(button(0)->record.x, 10 + moved.x());
    QCOMPARE(moves.size(), 2);
}

void TestScene::pressSelectsTheTopmostObject()
{
    // addObject returns 1 again, so the return value here is not the new object's id; the second
    // button is id 2 in the selection signal.
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    // With x at 40 the two buttons overlap between 40 and 90. The higher z, set on both the item
    // and the record, makes the second button the one hit at (60, 20).
    button(1)->record.x = 40;
    button(1)->item->setZValue(5);
    button(1)->record.z = 5;
    QSignalSpy selections(m_scene, &HVGraphicsScene::setSelection);

    press(m_scene, QPointF(60, 20));
    release(m_scene, QPointF(60, 20));
    QCOMPARE(selections.last()[0].value<ObjId_t>(), ObjId_t(2));
    QCOMPARE(m_scene->selectedItems(), QList<QGraphicsItem *> { button(1)->item });

    // (20, 20) lies only on the first button, so the selection moves back to id 1.
    press(m_scene, QPointF(20, 20));
    release(m_scene, QPointF(20, 20));
    QCOMPARE(selections.last()[0].value<ObjId_t>(), ObjId_t(1));
    QCOMPARE(m_scene->selectedItems(), QList<QGraphicsItem *> { button(0)->item });

    // A right press neither selects nor drags.
    press(m_scene, QPointF(60, 20), Qt::RightButton);
    moveTo(m_scene, QPointF(90, 20), Qt::RightButton);
    // The selection is still the one from the last left click, and the 30-unit right drag left the
    // second button's record at 40.
    QCOMPARE(selections.last()[0].value<ObjId_t>(), ObjId_t(1));
    QCOMPARE(button(1)->record.x, 40);
}

void TestScene::pressOnEmptySceneClearsTheSelection()
{
    // The button is selected first so that clearing can be observed.
    press(m_scene, QPointF(20, 20));
    release(m_scene, QPointF(20, 20));
    QSignalSpy selections(m_scene, &HVGraphicsScene::setSelection);
    QSignalSpy moves(m_scene, &HVGraphicsScene::objectMoved);

    // (300, 100) is outside every object. The press emits a single setSelection carrying id 0 and
    // leaves no item selected.
    press(m_scene, QPointF(300, 100));
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections[0][0].value<ObjId_t>(), ObjId_t(0));
    QCOMPARE(m_objects->selectedId, 0);
    QVERIFY(m_scene->selectedItems().isEmpty());
    // A drag that starts on empty space moves nothing and emits no objectMoved.
    moveTo(m_scene, QPointF(320, 110));
    QVERIFY(moves.isEmpty());
    QCOMPARE(button(0)->record.x, 10);
}

void TestScene::deleteKeyInDesign()
{
    QSignalSpy deletes(m_scene, &HVGraphicsScene::deleteRequested);
    // With nothing selected, Delete still emits deleteRequested, but deleteSelected has nothing to
    // remove.
    key(m_scene, Qt::Key_Delete);
    QCOMPARE(deletes.size(), 1);
    QCOMPARE(m_objects->designList.size(), 1);

    press(m_scene, QPointF(20, 20));
    release(m_scene, QPointF(20, 20));
    QSignalSpy selections(m_scene, &HVGraphicsScene::setSelection);
    // Through the connection made in init, Delete removes the selected object and its item from
    // the scene, then clears the selection with exactly one setSelection(0).
    key(m_scene, Qt::Key_Delete);
    QCOMPARE(deletes.size(), 2);
    QVERIFY(m_objects->designList.isEmpty());
    QVERIFY(m_scene->items().isEmpty());
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections[0][0].value<ObjId_t>(), ObjId_t(0));

    // Backspace is not treated as a delete.
    key(m_scene, Qt::Key_Backspace);
    QCOMPARE(deletes.size(), 2);
}

void TestScene::deleteKeyDuringADrag()
{
    QSignalSpy moves(m_scene, &HVGraphicsScene::objectMoved);
    press(m_scene, QPointF(20, 20));
    moveTo(m_scene, QPointF(25, 20));
    QCOMPARE(moves.size(), 1);

    // Delete arrives while the left button is still down from the press at (20, 20).
    key(m_scene, Qt::Key_Delete);
    QVERIFY(m_objects->designList.isEmpty());
    // The button is still held: the drag must not reach the destroyed object.
    moveTo(m_scene, QPointF(40, 30));
    release(m_scene, QPointF(40, 30));
    QCOMPARE(moves.size(), 1);

    // A new object under the same spot starts a drag of its own.
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    press(m_scene, QPointF(20, 20));
    // A move of (2, 1) from the new press gives x 12. The count reaching 2 shows the new drag
    // emits objectMoved again.
    moveTo(m_scene, QPointF(22, 21));
    QCOMPARE(button(0)->record.x, 12);
    QCOMPARE(moves.size(), 2);
}

void TestScene::simulationTakesNoSelectionNorKeys()
{
    // In simulation the scene works on the clones in simulationList, not on designList.
    m_objects->enterSimulation();
    QSignalSpy selections(m_scene, &HVGraphicsScene::setSelection);
    QSignalSpy deletes(m_scene, &HVGraphicsScene::deleteRequested);
    QSignalSpy moves(m_scene, &HVGraphicsScene::objectMoved);

    press(m_scene, QPointF(20, 20));
    moveTo(m_scene, QPointF(60, 60));
    key(m_scene, Qt::Key_Delete);
    release(m_scene, QPointF(60, 60));
    press(m_scene, QPointF(300, 100));
    release(m_scene, QPointF(300, 100));
    QVERIFY(selections.isEmpty());
    QVERIFY(deletes.isEmpty());
    QVERIFY(moves.isEmpty());
    QVERIFY(m_scene->selectedItems().isEmpty());
    // The clone stays at x 10 after the attempted drag, and Delete did not remove it.
    QCOMPARE(m_objects->simulationList[0]->record.x, 10);
    QCOMPARE(m_objects->simulationList.size(), 1);

    // Back in design the key works again.
    m_objects->leaveSimulation();
    // One emission shows key handling is back once simulation is left.
    key(m_scene, Qt::Key_Delete);
    QCOMPARE(deletes.size(), 1);
}

void TestScene::simulatedButtonTouches()
{
    // The toggle option is set on the design object before entering simulation, and the clone made
    // on entry behaves as a toggle.
    button(0)->props.options = GFX_BUTTON_TOGGLE;
    m_objects->enterSimulation();
    auto *clone = static_cast<HVGfxObject_Button *>(m_objects->simulationList[0]);
    // The spy watches the clone's table, not the design button's table.
    QSignalSpy tableChanges(clone->tableModel, &QAbstractItemModel::dataChanged);

    // A toggle button latches on the press and stays down on the release, even one far
    // outside it: the touch keeps going to the object that was pressed.
    press(m_scene, QPointF(30, 30));
    QCOMPARE(clone->state.state, uint32_t(GFX_BUTTON_PRESSED));
    moveTo(m_scene, QPointF(400, 120));
    release(m_scene, QPointF(400, 120));
    QCOMPARE(clone->state.state, uint32_t(GFX_BUTTON_DOWN));
    // Press, move and release each reached the pressed clone and each refreshed its table: 3
    // refreshes.
    QCOMPARE(tableChanges.size(), 3);
    // 89.4 is 79.4 into the 80-wide button, so the touch rounds to its last pixel 79 and still
    // lands on it, toggling it back up.
    press(m_scene, QPointF(89.4, 49.4));
    release(m_scene, QPointF(89.4, 49.4));
    QCOMPARE(clone->state.state, uint32_t(GFX_BUTTON_UP));

    // A press beside it reaches nothing, and neither do the move and release that follow.
    press(m_scene, QPointF(90.5, 30));
    moveTo(m_scene, QPointF(30, 30));
    release(m_scene, QPointF(30, 30));
    QCOMPARE(clone->state.state, uint32_t(GFX_BUTTON_UP));
    QCOMPARE(tableChanges.size(), 5);
    // The design object never sees simulated touches.
    QCOMPARE(button(0)->state.state, uint32_t(GFX_BUTTON_UP));

    // Leaving in the middle of a touch: the next simulation starts without it.
    press(m_scene, QPointF(30, 30));
    m_objects->leaveSimulation();
    m_objects->enterSimulation();
    moveTo(m_scene, QPointF(31, 31));
    release(m_scene, QPointF(31, 31));
    // The clone is read from the list again after re-entering; the earlier pointer is not reused.
    clone = static_cast<HVGfxObject_Button *>(m_objects->simulationList[0]);
    QCOMPARE(clone->state.state, uint32_t(GFX_BUTTON_UP));
}

void TestScene::simulatedTouchesByType()
{
    // One object of each kind in a row of its own, beside the button at (10, 10).
    const QList<int> types { GFX_OBJ_SLIDER, GFX_OBJ_NUMEDIT, GFX_OBJ_CHECKBOX, GFX_OBJ_TTF, GFX_OBJ_SKETCH };
    // addObject returns 1 for each type. The objects land at designList indices 1 to 5, in rows at
    // y 200, 250, 300, 350 and 400.
    for (int i = 0; i < types.size(); ++i) {
        QCOMPARE(m_objects->addObject(types[i]), 1);
        m_objects->designList.last()->record.x = 100;
        m_objects->designList.last()->record.y = 200 + 50 * i;
    }
    // The clone shows this start value on entry, as the check below confirms.
    static_cast<HVGfxObject_NumEdit *>(m_objects->designList[2])->props.startValue = 4;
    m_objects->enterSimulation();
    QList<QSignalSpy *> refreshes;
    // The spies follow simulationList order, so refreshes[i] watches the object at index i; index
    // 0 is the button.
    for (HVGfxObject *clone : std::as_const(m_objects->simulationList))
        refreshes << new QSignalSpy(clone->tableModel, &QAbstractItemModel::dataChanged);
    auto tap = [this](const QPointF &pos) {
        press(m_scene, pos);
        release(m_scene, pos);
    };

    // Slider: a press on the middle of its track sets the middle value.
    auto *slider = static_cast<HVGfxObject_Slider *>(m_objects->simulationList[1]);
    // Scene x is the object's x plus its paint offset plus the local touch position. That is the
    // inverse of touchPoint, aimed at half the track length.
    const double trackMiddle
        = 100 + slider->record.paintOffsetX + slider->state.trackStart + slider->state.trackLength / 2.0;
    press(m_scene, QPointF(trackMiddle, 210));
    QCOMPARE(slider->state.value, int16_t(50));
    // y 400 is well outside the slider's row, and the release is far outside the screen. The touch
    // still goes to the slider, clamped at its track end, which gives 100.
    moveTo(m_scene, QPointF(100 + slider->record.paintOffsetX + slider->state.trackEnd, 400));
    release(m_scene, QPointF(5000, 5000));
    QCOMPARE(slider->state.value, int16_t(100));
    QCOMPARE(static_cast<HVGfxObject_Slider *>(m_objects->designList[1])->state.value, int16_t(0));

    // Number edit: presses on its right arrow step up.
    auto *numEdit = static_cast<HVGfxObject_NumEdit *>(m_objects->simulationList[2]);
    QCOMPARE(numEdit->state.value, int16_t(4));
    // y 270 lies in the number edit's row at 250. Two taps step 4 up to 6.
    const double rightArrow = 100 + numEdit->record.paintOffsetX + numEdit->state.rightArrowX;
    tap(QPointF(rightArrow, 270));
    tap(QPointF(rightArrow, 270));
    QCOMPARE(numEdit->state.value, int16_t(6));

    // Checkbox: a release on its box ticks it.
    auto *checkbox = static_cast<HVGfxObject_Checkbox *>(m_objects->simulationList[3]);
    tap(QPointF(100 + checkbox->record.paintOffsetX + checkbox->state.boxCentreX, 310));
    QCOMPARE(checkbox->state.value, uint8_t(GFX_CHECKBOX_TICK));

    // Text and sketch take no touches: their tables are not refreshed.
    tap(QPointF(110, 350 + 2));
    tap(QPointF(110, 400));
    QCOMPARE(refreshes[4]->size(), 0);
    QCOMPARE(refreshes[5]->size(), 0);
    // Slider: press, move and release give 3. Number edit: two taps of two events each give 4.
    // Checkbox: one tap gives 2.
    QCOMPARE(refreshes[1]->size(), 3);
    QCOMPARE(refreshes[2]->size(), 4);
    QCOMPARE(refreshes[3]->size(), 2);
    qDeleteAll(refreshes);
}

void TestScene::touchPoint_data()
{
    QTest::addColumn<QPointF>("scenePos");
    QTest::addColumn<QPoint>("local");
    // The object at (10, 20), its 80 x 40 buffer drawn 2 left and 3 up of it.
    QTest::newRow("inside") << QPointF(50.4, 30.5) << QPoint(42, 14);
    QTest::newRow("top-left pixel") << QPointF(8, 17) << QPoint(0, 0);
    QTest::newRow("bottom-right pixel") << QPointF(87, 56) << QPoint(79, 39);
    // Positions outside the buffer are clamped into it. 2000 gives column 79; y 30 gives 13.
    QTest::newRow("far right") << QPointF(2000, 30) << QPoint(79, 13);
    QTest::newRow("above and left") << QPointF(-500.5, -3) << QPoint(0, 0);
    // x -0.5 ends at column 0. y 60.5 - 17 = 43.5 is clamped to row 39.
    QTest::newRow("half a pixel left of the edge") << QPointF(7.5, 60.5) << QPoint(0, 39);
}

void TestScene::touchPoint()
{
    QFETCH(QPointF, scenePos);
    QFETCH(QPoint, local);
    // The record is zero-initialised, so only the fields set below affect the result. touchPoint
    // is static and needs no scene.
    GfxObjectRecord record {};
    record.x = 10;
    record.y = 20;
    record.paintOffsetX = -2;
    record.paintOffsetY = -3;
    record.bufferWidth = 80;
    record.bufferHeight = 40;
    const TouchEvent touch = HVGraphicsScene::touchPoint(&record, scenePos, GFX_TOUCH_MOVE);
    QCOMPARE(touch.type, uint32_t(GFX_TOUCH_MOVE));
    QCOMPARE(QPoint(touch.x, touch.y), local);
}

void TestScene::marginsPainted()
{
    m_scene->backgroundColor = 0x001F;
    // The button now spans x from -40 to 40. fill is a pixel of its own buffer image, used to
    // recognise where the object is drawn.
    button(0)->record.x = -40; // half of it in the left margin
    const QRgb fill = HVGraphicsItem::bufferImage(&button(0)->record).pixel(40, 20);
    const QRgb blue = qRgb(0, 0, 0xF8);

    // The dotted frame just outside the screen: blue dots with gaps.
    auto frameDots = [](const QImage &image) {
        int dots = 0;
        for (int x = 0; x < 480; ++x)
            dots += at(image, x, -1) == qRgb(0, 0, 255);
        return dots;
    };
    // Samples a 40 by 14 block of the top margin, expecting exactly the two hatch colours.
    auto marginColours = [](const QImage &image) {
        QSet<QRgb> colours;
        for (int y = -18; y < -4; ++y)
            for (int x = 100; x < 140; ++x)
                colours << at(image, x, y);
        return colours;
    };

    const QImage design = renderScene(m_scene);
    QCOMPARE(at(design, 200, 100), blue);
    // Scene (479, 127) is the last screen pixel and still shows the background.
    QCOMPARE(at(design, 479, 127), blue);
    QCOMPARE(marginColours(design), (QSet<QRgb> { QColor(Qt::darkGray).rgb(), qRgb(0, 0, 0) }));
    QVERIFY2(
        frameDots(design) > 100 && frameDots(design) < 400, qPrintable(QString::number(frameDots(design))));
    // Image column 0 is scene x -20, inside the button's part in the margin.
    QCOMPARE(at(design, -20 + 0, 30), fill); // the object shows over the hatched margin
    QCOMPARE(at(design, 20, 30), fill);

    m_objects->enterSimulation();
    const QImage simulation = renderScene(m_scene);
    QCOMPARE(at(simulation, 200, 100), blue);
    QCOMPARE(marginColours(simulation), (QSet<QRgb> { QColor(Qt::darkGray).rgb(), qRgb(0, 0, 0) }));
    // In simulation the object is cut at the screen edge; x 20 still shows it, and the dotted
    // frame is gone.
    QVERIFY(at(simulation, -20, 30) != fill); // cut at the screen's edge
    QCOMPARE(at(simulation, 20, 30), fill);
    QCOMPARE(frameDots(simulation), 0);
}

void TestScene::viewReadOutAndWheel()
{
    // At scale 4, one scene unit spans about four viewport pixels. The coordinate label starts
    // hidden until the mouse moves over the view.
    HVScreenView view(nullptr);
    view.setScene(m_scene);
    view.resize(400, 200);
    view.scale(4, 4);
    view.centerOn(0, 0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *label = view.findChild<QLabel *>();
    QVERIFY(label);
    QVERIFY(!label->isVisible());

    // The first viewport pixel whose scene x lies between -1 and 0, then one between -2 and -1.
    const int y = view.viewport()->height() / 2;
    int justLeft = -1, furtherLeft = -1;
    for (int x = 0; x < view.viewport()->width(); ++x) {
        const double sceneX = view.mapToScene(QPoint(x, y)).x();
        if (sceneX > -1 && sceneX < -0.3 && justLeft < 0)
            justLeft = x;
        if (sceneX > -2 && sceneX < -1.3 && furtherLeft < 0)
            furtherLeft = x;
    }
    QVERIFY(justLeft >= 0 && furtherLeft >= 0);
    QTest::mouseMove(view.viewport(), QPoint(justLeft, y));
    QTRY_VERIFY(label->isVisible());
    QVERIFY2(label->text().startsWith(QStringLiteral("X: 0  Y: ")), qPrintable(label->text()));
    // The label sits with its bottom-right corner 5 pixels in from the view's bottom-right corner.
    QCOMPARE(label->geometry().bottomRight(), QPoint(view.width() - 5, view.height() - 5));
    QTest::mouseMove(view.viewport(), QPoint(furtherLeft, y));
    QTRY_VERIFY(label->text().startsWith(QStringLiteral("X: -1  Y: ")));

    // The centre and transform are recorded so that the checks after both wheels, one with Control
    // and one without, show that neither zoomed nor moved the view.
    const QPointF centre = view.mapToScene(view.viewport()->rect().center());
    const QTransform transform = view.transform();
    QWheelEvent wheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
        QPoint(0, -360), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    QWheelEvent plainWheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
        QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &plainWheel);
    QCOMPARE(view.mapToScene(view.viewport()->rect().center()), centre);
    QCOMPARE(view.transform(), transform);

    QEvent leave(QEvent::Leave);
    // Leaving the view hides the read-out again.
    QCoreApplication::sendEvent(&view, &leave);
    QVERIFY(!label->isVisible());
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestScene)
#include "tst_scene.moc"
