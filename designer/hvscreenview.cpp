/*
 * Shows the designed scene with no scroll bars and floats a label over the view with the scene
 * coordinates under the mouse. Mouse tracking makes moves arrive without a pressed button. The
 * label is placed again on every move and resize, and hidden when the mouse leaves.
 */
#include "hvscreenview.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

HVScreenView::HVScreenView(QWidget *parent)
    : QGraphicsView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    setDragMode(QGraphicsView::NoDrag);
    viewport()->setCursor(Qt::CrossCursor);
    setMouseTracking(true);

    coordinateLabel = new QLabel(this);
    coordinateLabel->setStyleSheet(
        QStringLiteral("background: rgba(0,0,0,160); color: white; padding: 2px 4px; font-size: 13px;"));
    coordinateLabel->setText(QStringLiteral("X: 0  Y: 0"));
    coordinateLabel->adjustSize();
    coordinateLabel->hide();
    viewport()->installEventFilter(this);
}

bool HVScreenView::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel events are swallowed at the viewport, so the wheel neither scrolls nor zooms; all
    // other events pass on.
    if (watched == viewport() && event->type() == QEvent::Wheel)
        return true;
    return QGraphicsView::eventFilter(watched, event);
}

void HVScreenView::mouseMoveEvent(QMouseEvent *event)
{
    // Coordinates are truncated toward zero, so scene x 12.9 reads as 12.
    const QPointF scenePos = mapToScene(event->position().toPoint());
    coordinateLabel->setText(QStringLiteral("X: %1  Y: %2").arg(int(scenePos.x())).arg(int(scenePos.y())));
    coordinateLabel->adjustSize();
    positionOverlay();
    coordinateLabel->show();
    QGraphicsView::mouseMoveEvent(event);
}

void HVScreenView::positionOverlay()
{
    // Keeps a 4-pixel gap from the bottom-right corner; the adjustSize before this call supplies
    // the width of the current text.
    coordinateLabel->move(width() - coordinateLabel->width() - 4, height() - coordinateLabel->height() - 4);
}

void HVScreenView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    positionOverlay();
}

void HVScreenView::leaveEvent(QEvent *event)
{
    coordinateLabel->hide();
    QGraphicsView::leaveEvent(event);
}
