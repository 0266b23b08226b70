#include "hvpacketinterface.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>

#include "packetclock.h"
#include "serialdrain.h"

hvPacketInterface::hvPacketInterface(QObject *parent, const QString &portName, int baud, Edition edition)
    : QObject(parent)
    , portName(portName)
    , baud(baud)
    , edition(edition)
{
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    qRegisterMetaType<hvPacket_t>("hvPacket_t");
}

hvPacketInterface::~hvPacketInterface() { closePort(); }

bool hvPacketInterface::openPort(const QString &name, int baud)
{
    closePort();
    if (!name.isEmpty())
        portName = name;
    if (baud != 0)
        this->baud = baud;

    port = new QSerialPort(portName, this);
    port->setBaudRate(this->baud);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        delete port;
        port = nullptr;
        return false;
    }
    port->clear();
    port->setDataTerminalReady(true);
    if (edition == Console)
        port->setRequestToSend(true);

    ring = ringBufferCreate(RingSize);
    if (!ring) {
        delete port;
        port = nullptr;
        return false;
    }
    queue = new QList<Received>;

    connect(port, &QSerialPort::readyRead, this, &hvPacketInterface::onSerialDataReady);
    connect(port, &QSerialPort::errorOccurred, this, &hvPacketInterface::onSerialError, Qt::QueuedConnection);
    return true;
}

void hvPacketInterface::closePort()
{
    takePortBack();
    if (busy)
        abortWait();
    if (port) {
        // A receiver may close the port from inside the port's own signal or from a nested
        // event loop; the object is deleted once control is back in the event loop.
        port->disconnect(this);
        port->close();
        port->deleteLater();
        port = nullptr;
    }
    delete queue;
    queue = nullptr;
    ringBufferFree(ring);
    ring = nullptr;
}

bool hvPacketInterface::isOpen() const { return port && port->isOpen(); }

bool hvPacketInterface::transmitPacket(hvPacket_t *packet)
{
    uint8_t frame[HV_PACKET_MAX_FRAME];
    const int length = packetFrame(packet, frame);
    return writeRaw(frame, length);
}

bool hvPacketInterface::writeRaw(const uint8_t *bytes, int length)
{
    if (!isOpen() || length < 0 || interruptFd >= 0)
        return false;
    return port->write(reinterpret_cast<const char *>(bytes), length) == length;
}

bool hvPacketInterface::getPacket(hvPacket_t *out, qint64 *receivedNs)
{
    if (!queue || queue->isEmpty())
        return false;
    const Received first = queue->takeFirst();
    *out = first.packet;
    if (receivedNs)
        *receivedNs = first.receivedNs;
    return true;
}

bool hvPacketInterface::waitForWritten(qint64 *unsent)
{
    return isOpen() && serialDrain(port, SERIAL_DRAIN_MARGIN_MS, unsent);
}

bool hvPacketInterface::lendPort()
{
    if (interruptFd >= 0 || !waitForWritten())
        return false;
    const int interrupt = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (interrupt < 0)
        return false;
    QMutexLocker lock(&lendLock);
    interruptFd = interrupt;
    lentFd = int(port->handle());
    lentBaud = port->baudRate();
    return true;
}

bool hvPacketInterface::writeLent(const uint8_t *bytes, int length, qint64 *written)
{
    QMutexLocker lock(&lendLock);
    *written = 0;
    return lentFd >= 0 && length >= 0
        && serialWriteLent(lentFd, interruptFd, bytes, length, lentBaud, SERIAL_DRAIN_MARGIN_MS, written);
}

void hvPacketInterface::takePortBack()
{
    if (interruptFd < 0)
        return;
    // Wakes a write that waits for room; it then returns and lets go of the lock. One count
    // cannot overflow the counter, so the write cannot fail.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = ::write(interruptFd, &one, sizeof one);
    QMutexLocker lock(&lendLock);
    ::close(interruptFd);
    interruptFd = -1;
    lentFd = -1;
}

void hvPacketInterface::onSerialDataReady()
{
    if (!port || !ring || !queue)
        return;
    char byte;
    while (port->read(&byte, 1) == 1)
        ringBufferPush(ring, uint8_t(byte));
    const qint64 receivedNs = packetClockNs();

    hvPacket_t packet;
    bool parsed = false;
    while (parseReceived(ring, &packet)) {
        queue->append({ packet, receivedNs });
        parsed = true;
    }

    if (!busy)
        deliverQueued();
    else if (parsed)
        wakeWait();
}

void hvPacketInterface::readAvailable()
{
    if (!port)
        return;
    // Asked only when something is there: the port's own wait reports finding nothing as an
    // error of the port.
    pollfd input = { int(port->handle()), POLLIN, 0 };
    if (::poll(&input, 1, 0) == 1 && (input.revents & POLLIN))
        port->waitForReadyRead(0);
}

void hvPacketInterface::deliverQueued()
{
    if (busy || !queue || queue->isEmpty())
        return;
    emit readyRead(qulonglong(queue->size()));
    if (edition == Designer)
        return;
    // A receiver may close the port (and so drop the queue) while this loop runs.
    while (queue && !queue->isEmpty()) {
        const hvPacket_t next = queue->takeFirst().packet;
        emit recievedPacket(next);
    }
}

void hvPacketInterface::onSerialError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return;
    // No reply comes through a port that failed: a wait in progress ends now.
    if (busy)
        abortWait();
    emit portError(port ? port->errorString() : tr("Serial port error"));
}

bool hvPacketInterface::parseReceived(RingBuffer *ring, hvPacket_t *out)
{
    const uint32_t count = ringBufferCount(ring);
    if (count < 4)
        return false;

    uint8_t scratch[HV_PACKET_MAX_FRAME];
    for (uint32_t i = 0; i + 4 <= count; ++i) {
        uint8_t n;
        ringBufferPeek(ring, i + 1, &n);
        if (n > HV_PACKET_MAX_DATA || i + n + 4u > count)
            continue;
        const uint8_t *frame = ringBufferSpan(ring, i, n + 4u, scratch);
        const uint16_t crc = uint16_t(frame[n + 2] | (frame[n + 3] << 8));
        if (packetCrc(frame, uint16_t(n + 2)) != crc)
            continue;
        out->command = frame[0];
        out->data_length = n;
        memcpy(out->data, frame + 2, n);
        out->crc = crc;
        ringBufferDiscard(ring, i + n + 4);
        return true;
    }
    if (count > HV_PACKET_MAX_FRAME)
        ringBufferDiscard(ring, count - HV_PACKET_MAX_FRAME);
    return false;
}

void hvPacketInterface::abortWait()
{
    waitAborted = true;
    wakeWait();
}

void hvPacketInterface::wakeWait()
{
    waitWoken = true;
    if (waitLoop)
        waitLoop->quit();
}

// Deleted from a handler that runs inside sendAndWait: the wait still uses this object, so the
// port closes now and the deletion follows once the wait has returned.
bool hvPacketInterface::event(QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete && busy) {
        deletePending = true;
        closePort();
        return true;
    }
    return QObject::event(event);
}

int hvPacketInterface::sendAndWait(hvPacket_t *packet, hvPacket_t *reply, int timeoutMs, quint64 *replyTimeUs)
{
    // A call from an event handled inside a wait sends nothing and leaves the outer wait alone.
    if (busy)
        return WriteFailed;
    busy = true;
    waitAborted = false;
    const qint64 startNs = packetClockNs();
    if (!transmitPacket(packet)) {
        busy = false;
        return WriteFailed;
    }
    // The port would write the request only when the event loop comes round to it, after
    // whatever else is pending (a repaint, a timer); written now, it travels meanwhile.
    port->flush();
    const uint8_t code = packet->command;

    // The wait sleeps in an event loop of its own, which serves every other event meanwhile;
    // new packets, a closed or failed port and the time limit wake it.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    connect(&limit, &QTimer::timeout, this, &hvPacketInterface::wakeWait);
    waitLoop = &loop;

    hvPacket_t local;
    hvPacket_t *answer = reply ? reply : &local;
    int result = Timeout;
    bool quitting = false;
    for (;;) {
        if (waitAborted) {
            result = PortClosed;
            break;
        }
        bool matched = false;
        for (int i = 0; i < queue->size(); ++i) {
            const Received &queued = queue->at(i);
            if (packetCode(queued.packet.command) != code)
                continue;
            *answer = queued.packet;
            if (replyTimeUs)
                *replyTimeUs = quint64(qMax<qint64>(0, queued.receivedNs - startNs) / 1000);
            queue->removeAt(i);
            switch (packetClass(answer->command)) {
            case HV_CLASS_REPLY:
                result = Reply;
                break;
            case HV_CLASS_REPORT:
                result = Report;
                break;
            default:
                result = ErrorReply;
                break;
            }
            matched = true;
            break;
        }
        if (matched)
            break;
        if (quitting) {
            result = PortClosed;
            break;
        }
        const qint64 left = timeoutMs + 1 - (packetClockNs() - startNs) / 1000000;
        if (left <= 0)
            break;
        if (!limit.isActive())
            limit.start(int(left));
        waitWoken = false;
        loop.exec();
        // Once the application exits, every event loop returns at once and the port is read no
        // more: what it holds now is the last chance for the answer.
        if (!waitWoken) {
            quitting = true;
            readAvailable();
        }
    }
    waitLoop = nullptr;
    busy = false;
    if (deletePending) {
        deleteLater();
        return result;
    }
    // No answer can come to a program that is going away: the next request fails at once
    // instead of going out unheard.
    if (quitting) {
        closePort();
        return result;
    }
    // Packets that arrived during the wait go out as soon as control is back in the event loop.
    if (queue && !queue->isEmpty())
        QMetaObject::invokeMethod(this, &hvPacketInterface::deliverQueued, Qt::QueuedConnection);
    return result;
}
