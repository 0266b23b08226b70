#ifndef PACKETLOGDIALOG_H
#define PACKETLOGDIALOG_H

#include <QDialog>

class PacketLogFrame;

namespace Ui {
class PacketLogDialog;
}

// A window of its own for the command-set frame's packet log. The log frame is only lent: the
// window gives it back (without a parent, hidden) when it goes, and its owner deletes it.
class PacketLogDialog : public QDialog
{
    Q_OBJECT

public:
    PacketLogDialog(PacketLogFrame *logFrame, QWidget *parent = nullptr);
    ~PacketLogDialog() override;

private:
    Ui::PacketLogDialog *ui;
    PacketLogFrame *logFrame;
};

#endif
