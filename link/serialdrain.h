/* serialdrain.h - waiting, with a limit, until a serial port has handed what was written to it
   to the system. A peer that stops reading (a stalled adapter, a pty that nobody reads) then
   ends in a failure instead of a write buffer that grows for ever. On failure the bytes still
   waiting are dropped, so that nothing of a failed write goes out later. */
#ifndef SERIALDRAIN_H
#define SERIALDRAIN_H

#include <QDeadlineTimer>
#include <QPointer>
#include <QSerialPort>

// Returns true when every byte has left the program within msecs; *unsent, when given, gets
// the count of bytes that had not left when the wait ended.
inline bool serialDrain(QSerialPort *serialPort, int msecs, qint64 *unsent = nullptr)
{
    // Input handled while waiting may close the port.
    QPointer<QSerialPort> port(serialPort);
    const QDeadlineTimer deadline(msecs);
    qint64 left = port ? port->bytesToWrite() : 0;
    while (port && port->isOpen() && (left = port->bytesToWrite()) > 0) {
        if (deadline.hasExpired() || !port->waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }
    const bool drained = port && port->isOpen() && port->bytesToWrite() == 0;
    if (!drained && port && port->isOpen()) {
        left = port->bytesToWrite();
        port->clear(QSerialPort::Output);
        // Running out of time is this wait's own result, not a fault of the port.
        if (port->error() == QSerialPort::TimeoutError)
            port->clearError();
    }
    if (unsent)
        *unsent = drained ? 0 : left;
    return drained;
}

#endif
