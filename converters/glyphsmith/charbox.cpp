#include "glyphsmith/charbox.h"

#include <QMouseEvent>

namespace glyphsmith {

// Turns a held mouse button into repeated edit signals: a press emits once and starts the
// single-shot timer, each expiry emits again at the last remembered position and rearms, and
// release stops it.
CharBox::CharBox()
{
    timer.setSingleShot(true);
    connect(&timer, SIGNAL(timeout()), this, SLOT(timerExpired()));
}

void CharBox::mousePressEvent(QMouseEvent *event)
{
    timer.start(FirstRepeatMs);
    button = int(event->button());
    rememberPosition(event);
    emit mouseEvent(x, y, lighten());
}

void CharBox::mouseReleaseEvent(QMouseEvent *)
{
    timer.stop();
}

void CharBox::mouseMoveEvent(QMouseEvent *event)
{
    rememberPosition(event);
}

void CharBox::timerExpired()
{
    // Later repeats come every 120 ms after the 400 ms first wait.
    timer.start(RepeatMs);
    emit mouseEvent(x, y, lighten());
}

void CharBox::rememberPosition(QMouseEvent *event)
{
    x = qRound(event->position().x());
    y = qRound(event->position().y());
}

// The left button darkens; the right button, and any other, lightens.
bool CharBox::lighten() const
{
    return !(button & Qt::LeftButton);
}

} // namespace glyphsmith
