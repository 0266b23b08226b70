#ifndef HVGRAPHICSSCENE_H
#define HVGRAPHICSSCENE_H

#include "gfxobject.h"

#include <QGraphicsScene>
#include <QList>
#include <QPoint>
#include <QPointF>

class HVGfxObject;
class HVGraphicsItem;

// The module's 480 x 128 screen with 1000 units of margin on every side; scene units are
// module pixels. In design the user selects and drags objects; in simulation mouse input
// becomes the module's touch events for the object under the cursor. Which of the two follows
// the collection's simulation flag.
class HVGraphicsScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit HVGraphicsScene(QObject *parent);

    // The touch at a scene position for an object's record: relative to its buffer's top-left
    // pixel, rounded to the nearest pixel and held inside the buffer (a point outside the
    // object moves to its nearest edge). The record's buffer must not be empty.
    static TouchEvent touchPoint(const GfxObjectRecord *record, const QPointF &scenePos, uint32_t type);

    // The item is about to leave the scene or be destroyed: ends a drag or touch that holds it.
    void forgetItem(QGraphicsItem *item);

    uint16_t backgroundColor = 0;
    uint8_t manualFrameUpdates = 0;
    const uint8_t *simulationFlag = nullptr;
    const QList<HVGfxObject *> *simulationList = nullptr;

signals:
    void setSelection(ObjId_t id);
    void objectMoved(ObjId_t id);
    void deleteRequested();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool simulating() const { return simulationFlag && *simulationFlag; }
    void forwardTouch(QGraphicsSceneMouseEvent *event, uint32_t type);

    QGraphicsItem *dragItem = nullptr;
    QPointF dragStartScenePos;
    QPoint dragStartPos;
    HVGraphicsItem *touchTarget = nullptr;
};

// The record of the object that an item shows, or null for an item that shows none.
GfxObjectRecord *itemRecord(QGraphicsItem *item);

#endif
