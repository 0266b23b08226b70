#ifndef PORTSLISTWIDGET_H
#define PORTSLISTWIDGET_H

#include <QListWidget>

namespace flashwright {

// The list of serial ports to choose from; each item keeps its port's device path in the user
// role. A refresh keeps the user's choice and never emits the list's own change signals.
class PortsListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit PortsListWidget(QWidget *parent = nullptr);

    void setComListMode(bool on);

signals:
    void refreshComplete();

public slots:
    QString getCurrentDevicePath();
    void refreshListing();

private:
    bool comListMode = false;
};

} // namespace flashwright

#endif
