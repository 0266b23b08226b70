/* serialdrain.h - waiting, with a limit, until a serial port has handed what was written to it
   to the system. A peer that stops reading (a stalled adapter, a pty that nobody reads) then
   ends in a failure instead of a write buffer that grows for ever. On failure the bytes still
   waiting are dropped, so that nothing of a failed write goes out later.

   It waits for room with poll() and lets the port write, and never reads: the port's own
   waitForBytesWritten() would read input ahead of the event loop, whose read notice then finds
   nothing and reports a read error.

   serialWriteLent() writes straight to the descriptor of a port that another thread owns and
   has lent for the time being (the port object itself is never touched), with the same limit;
   a second descriptor that becomes readable ends its wait at once, so that the owner can take
   the port back without waiting out the limit. */
#ifndef SERIALDRAIN_H
#define SERIALDRAIN_H

#include <QDeadlineTimer>
#include <QPointer>
#include <QSerialPort>

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// Beyond the bytes' time on the line, how long they may take to leave the program.
enum { SERIAL_DRAIN_MARGIN_MS = 500 };

// Time on the line of a count of bytes at a baud rate, ten bits a byte.
inline qint64 serialLineMs(qint64 bytes, qint32 baud)
{
    return bytes * 10 * 1000 / qMax<qint32>(baud, 1);
}

// Returns true when every byte has left the program within its time on the line at the port's
// baud rate plus marginMs; *unsent, when given, gets the count of bytes that had not left when
// the wait ended.
inline bool serialDrain(QSerialPort *serialPort, int marginMs = SERIAL_DRAIN_MARGIN_MS, qint64 *unsent = nullptr)
{
    // A slot run by the port's signals may close it.
    QPointer<QSerialPort> port(serialPort);
    qint64 left = port ? port->bytesToWrite() : 0;
    const QDeadlineTimer deadline(port ? serialLineMs(left, port->baudRate()) + marginMs : 0);
    while (port && port->isOpen() && (left = port->bytesToWrite()) > 0 && !deadline.hasExpired()) {
        pollfd room = { int(port->handle()), POLLOUT, 0 };
        const int ready = poll(&room, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno != EINTR)
            break;
        // A write that fails is reported by the port itself.
        if (ready > 0 && !port->flush())
            break;
    }
    const bool open = port && port->isOpen();
    if (open)
        left = port->bytesToWrite();
    if (open && left > 0)
        port->clear(QSerialPort::Output);
    if (unsent)
        *unsent = left;
    return open && left == 0;
}

// Writes the bytes to fd, opened non-blocking, within their time on the line at baud plus
// marginMs; *written gets the count that left the program. False on a write error, at the limit
// or once interruptFd is readable; the bytes still waiting are then dropped.
inline bool serialWriteLent(int fd, int interruptFd, const uint8_t *bytes, qint64 length, qint32 baud, int marginMs,
    qint64 *written)
{
    const QDeadlineTimer deadline(serialLineMs(length, baud) + marginMs);
    qint64 done = 0;
    bool ok = true;
    while (ok && done < length) {
        const ssize_t count = ::write(fd, bytes + done, size_t(length - done));
        if (count > 0) {
            done += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            ok = false;
            break;
        }
        pollfd watch[2] = { { fd, POLLOUT, 0 }, { interruptFd, POLLIN, 0 } };
        const int ready = poll(watch, 2, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        ok = ready > 0 && !(watch[1].revents & POLLIN) && !(watch[0].revents & (POLLERR | POLLHUP | POLLNVAL));
    }
    if (!ok)
        tcflush(fd, TCOFLUSH);
    *written = done;
    return ok;
}

#endif
