#include "threadeddialog.h"

#include "workerthread.h"

ThreadedDialog::ThreadedDialog(QWidget *parent)
    : QDialog(parent)
{
}

void ThreadedDialog::portClosed()
{
    stopWorkers();
}

void ThreadedDialog::hideEvent(QHideEvent *event)
{
    stopWorkers();
    QDialog::hideEvent(event);
}

void ThreadedDialog::forwardPackets(WorkerThread *worker)
{
    connect(worker, SIGNAL(sendPacket(hvPacket_t)), this, SLOT(forwardPacket(hvPacket_t)));
}

// The sender is still alive here: workers are deleted later than their queued packets arrive.
void ThreadedDialog::forwardPacket(hvPacket_t packet)
{
    auto *worker = qobject_cast<WorkerThread *>(sender());
    if (worker && !worker->isStopped())
        emit sendPacket(packet);
}
