/*
 * Shows the borrowed packet log frame in a separate window.
 */
#include "packetlogdialog.h"

#include "packetlogframe.h"
#include "ui_packetlogdialog.h"

PacketLogDialog::PacketLogDialog(PacketLogFrame *logFrame, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , ui(new Ui::PacketLogDialog)
    , logFrame(logFrame)
{
    ui->setupUi(this);
    ui->horizontalLayout->addWidget(logFrame);
    logFrame->show();
}

PacketLogDialog::~PacketLogDialog()
{
    ui->horizontalLayout->removeWidget(logFrame);
    // Unparenting the frame before the dialog's child widgets are destroyed keeps it from being
    // deleted with them.
    logFrame->setParent(nullptr);
    logFrame->hide();
    delete ui;
}
