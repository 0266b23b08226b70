#ifndef THREADEDDIALOG_H
#define THREADEDDIALOG_H

#include <QDialog>

#include "hvpacket.h"

class WorkerThread;

// A feature dialog whose worker threads send packets for it. The workers stop whenever their
// work has no use: the dialog hidden (closed, Escape, finished) or the port closed. Their
// packets arrive queued, and one emitted just before its worker stopped is dropped, so that
// nothing goes out once they are stopped.
class ThreadedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ThreadedDialog(QWidget *parent);

signals:
    void sendPacket(hvPacket_t packet);

public slots:
    void portClosed();

protected:
    void hideEvent(QHideEvent *event) override;
    // Stops every worker, waiting for each; subclasses also call it in their destructors.
    virtual void stopWorkers() = 0;
    // Sends what the worker emits through its signal sendPacket(hvPacket_t) as the dialog's own.
    void forwardPackets(WorkerThread *worker);

private slots:
    void forwardPacket(hvPacket_t packet);
};

#endif
