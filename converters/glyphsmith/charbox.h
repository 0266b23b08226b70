// The zoomed glyph editor: a press gives one edit step at once and, while the button is held,
// repeats at the pointer's latest position.
#ifndef GLYPHSMITH_CHARBOX_H
#define GLYPHSMITH_CHARBOX_H

#include <QLabel>
#include <QTimer>

namespace glyphsmith {

class CharBox : public QLabel
{
    Q_OBJECT

public:
    static constexpr int FirstRepeatMs = 400;
    static constexpr int RepeatMs = 120;

    CharBox();

signals:
    void mouseEvent(int x, int y, bool lighten);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void timerExpired();

private:
    void rememberPosition(QMouseEvent *event);
    bool lighten() const;

    QTimer timer;
    int button = 0;
    int x = 0;
    int y = 0;
};

} // namespace glyphsmith

#endif
