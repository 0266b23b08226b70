/*
 * Draws the 480 by 128 screen inside a larger scene with hatched margins, and routes mouse and key
 * input by mode. In design mode a left press selects the object under the cursor and starts a
 * drag, each move sets the record's x and y from the press position, and Delete emits
 * deleteRequested. While simulating, presses, moves and releases become touch events in the
 * object's buffer coordinates and go to its widget's touch handler, after which the clone with the
 * same ID refreshes its properties. dragItem and touchTarget are plain pointers, which forgetItem
 * clears before an item is removed.
 */
#include "hvgraphicsscene.h"

#include "colour565.h"
#include "gfxbutton.h"
#include "gfxcheckbox.h"
#include "gfxnumedit.h"
#include "gfxslider.h"
#include "hvgfxobject.h"
#include "hvgraphicsitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The scene reaches 1000 pixels past the screen on each side: -1000 + 2480 = 1480 = 480 + 1000,
// and -1000 + 2128 = 1128 = 128 + 1000.
const QRectF sceneArea(-1000, -1000, 2480, 2128);
const QRectF screenArea(0, 0, 480, 128);
// The four bands cover the scene outside the screen: above and below span the full width, while
// left and right are only as tall as the screen.
const QRectF margins[] = {
    { -1000, -1000, 2480, 1000 }, // above
    { -1000, 128, 2480, 1000 }, // below
    { -1000, 0, 1000, 128 }, // left
    { 480, 0, 1000, 128 }, // right
};

void fillMargins(QPainter *painter, const QBrush &brush)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    for (const QRectF &margin : margins)
        painter->drawRect(margin);
}

// Nearest integer, halves away from zero.
int nearest(double value)
{
    // For example, 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(value));
}

} // namespace

// Null for any item that is not an HVGraphicsItem or whose parent is not an HVGfxObject.
GfxObjectRecord *itemRecord(QGraphicsItem *item)
{
    auto *graphicsItem = dynamic_cast<HVGraphicsItem *>(item);
    auto *object = graphicsItem ? qobject_cast<HVGfxObject *>(graphicsItem->parent()) : nullptr;
    return object ? &object->record : nullptr;
}

HVGraphicsScene::HVGraphicsScene(QObject *parent)
    : QGraphicsScene(parent)
{
    setSceneRect(sceneArea);
}

// Example: a record at x=100, y=20 with zero paint offsets and a 50 by 30 buffer, touched at
// (160.4, 25.6), gives rounded (160, 26), then local (60, 6), then x clamped to 49. The 64-bit
// difference cannot overflow, and clamping sends points outside the buffer to its edge.
TouchEvent HVGraphicsScene::touchPoint(const GfxObjectRecord *record, const QPointF &scenePos, uint32_t type)
{
    const int64_t lx = int64_t(nearest(scenePos.x())) - record->paintOffsetX - record->x;
    const int64_t ly = int64_t(nearest(scenePos.y())) - record->paintOffsetY - record->y;
    return TouchEvent { type, int32_t(std::clamp<int64_t>(lx, 0, int64_t(record->bufferWidth) - 1)),
        int32_t(std::clamp<int64_t>(ly, 0, int64_t(record->bufferHeight) - 1)) };
}

void HVGraphicsScene::forgetItem(QGraphicsItem *item)
{
    if (dragItem == item)
        dragItem = nullptr;
    if (touchTarget == item)
        touchTarget = nullptr;
}

void HVGraphicsScene::drawBackground(QPainter *painter, const QRectF &)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::darkGray);
    painter->drawRect(sceneArea);
    painter->setBrush(expandRgb565(backgroundColor));
    painter->drawRect(screenArea);
    // In design mode the hatch is drawn behind the items, so objects placed off-screen stay
    // visible over it.
    if (!simulating())
        fillMargins(painter, QBrush(Qt::black, Qt::DiagCrossPattern));
    painter->restore();
}

void HVGraphicsScene::drawForeground(QPainter *painter, const QRectF &)
{
    painter->save();
    if (simulating()) {
        // While simulating, grey and then hatch are painted over everything outside the screen, so
        // only what lies on the screen shows.
        fillMargins(painter, QBrush(Qt::darkGray));
        fillMargins(painter, QBrush(Qt::black, Qt::DiagCrossPattern));
    } else {
        painter->setPen(QPen(Qt::blue, 2, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(Qt::NoBrush);
        // The outline lies one pixel outside the 480 by 128 screen.
        painter->drawRect(QRectF(-1, -1, 481, 129));
    }
    painter->restore();
}

void HVGraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (simulating()) {
        if (event->button() == Qt::LeftButton)
            forwardTouch(event, GFX_TOUCH_PRESS);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        QGraphicsItem *item = itemAt(event->scenePos(), QTransform());
        const GfxObjectRecord *record = itemRecord(item);
        clearSelection();
        if (record) {
            emit setSelection(record->id);
            // Selection is cleared first, so at most this one item is selected.
            item->setSelected(true);
            dragItem = item;
            dragStartScenePos = event->scenePos();
            // Each move works from these start values rather than the last position, so rounding
            // errors do not add up.
            dragStartPos = QPoint(record->x, record->y);
        } else {
            emit setSelection(0);
            dragItem = nullptr;
        }
    }
    QGraphicsScene::mousePressEvent(event);
}

void HVGraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (simulating()) {
        if (touchTarget && (event->buttons() & Qt::LeftButton))
            forwardTouch(event, GFX_TOUCH_MOVE);
        return;
    }
    if (dragItem && (event->buttons() & Qt::LeftButton)) {
        GfxObjectRecord *record = itemRecord(dragItem);
        auto *item = static_cast<HVGraphicsItem *>(dragItem);
        const QPointF delta = event->scenePos() - dragStartScenePos;
        item->announceGeometryChange();
        // Start (10, 20) and mouse delta (5.6, -2.4) give (16, 18).
        record->x = dragStartPos.x() + nearest(delta.x());
        record->y = dragStartPos.y() + nearest(delta.y());
        item->update();
        emit objectMoved(record->id);
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void HVGraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (simulating()) {
        if (touchTarget && event->button() == Qt::LeftButton) {
            forwardTouch(event, GFX_TOUCH_RELEASE);
            // Cleared on release, so moves without a new press are ignored.
            touchTarget = nullptr;
        }
        return;
    }
    if (dragItem && event->button() == Qt::LeftButton)
        dragItem = nullptr;
    QGraphicsScene::mouseReleaseEvent(event);
}

void HVGraphicsScene::keyPressEvent(QKeyEvent *event)
{
    if (simulating())
        return;
    if (event->key() == Qt::Key_Delete) {
        // The deleted item must not stay the dragged one.
        dragItem = nullptr;
        emit deleteRequested();
        return;
    }
    QGraphicsScene::keyPressEvent(event);
}

void HVGraphicsScene::forwardTouch(QGraphicsSceneMouseEvent *event, uint32_t type)
{
    // Only a press picks the target. Moves and the release go to the same item even after the
    // cursor leaves it, with positions clamped by touchPoint.
    if (type == GFX_TOUCH_PRESS) {
        touchTarget = dynamic_cast<HVGraphicsItem *>(itemAt(event->scenePos(), QTransform()));
        if (!touchTarget)
            return;
    }
    GfxObjectRecord *record = itemRecord(touchTarget);
    // A zero width or height would give touchPoint's clamp an upper bound of -1, so such objects
    // and ones not yet set up get no touch.
    if (!record || !record->setUp || record->bufferWidth == 0 || record->bufferHeight == 0)
        return;

    TouchEvent touch = touchPoint(record, event->scenePos(), type);

    switch (record->type) {
    case GFX_OBJ_BUTTON:
        gfxButton_Touch(record, &touch);
        break;
    case GFX_OBJ_SLIDER:
        gfxSlider_Touch(record, &touch);
        break;
    case GFX_OBJ_NUMEDIT:
        gfxNumEdit_Touch(record, &touch);
        break;
    case GFX_OBJ_CHECKBOX:
        gfxCheckbox_Touch(record, &touch);
        break;
    // Other object types take no touch and are not redrawn.
    default:
        return;
    }
    touchTarget->announceGeometryChange();
    touchTarget->update();

    // Without the list pointer set by HVGfxObjects, the touch still lands but no clone's
    // properties are refreshed.
    if (!simulationList)
        return;
    for (HVGfxObject *object : *simulationList) {
        if (object->record.id == record->id) {
            object->refreshProperties();
            break;
        }
    }
}
