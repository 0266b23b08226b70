#ifndef HVSCREENVIEW_H
#define HVSCREENVIEW_H

#include <QGraphicsView>

class QLabel;

// The view of the designed screen, with a read-out of the scene position under the mouse in
// its bottom-right corner. The wheel neither scrolls nor zooms.
class HVScreenView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit HVScreenView(QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void positionOverlay();

    QLabel *coordinateLabel;
};

#endif
