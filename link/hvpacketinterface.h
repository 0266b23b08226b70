#ifndef HVPACKETINTERFACE_H
#define HVPACKETINTERFACE_H

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include "hvpacket.h"
#include "ringbuffer.h"

class QEventLoop;

// Host end of the packet link: one serial port, a receive ring, a resynchronising parser and
// a queue of parsed packets. Lives on one thread; receivers are connected directly.
class hvPacketInterface : public QObject
{
    Q_OBJECT

public:
    // The designer's edition hands packets out only through readyRead and getPacket and raises
    // DTR alone.
    enum Edition { Console, Designer };

    // WriteFailed also answers a call made while another sendAndWait waits: nothing is sent.
    // PortClosed: the port closed or reported an error, or the interface was scheduled for
    // deletion, during the wait; or the application began to quit, which closes the port.
    enum SendResult { Reply = 0, WriteFailed = 1, ErrorReply = 2, Report = 3, Timeout = 4, PortClosed = 5 };

    static constexpr uint32_t RingSize = 1048576;

    explicit hvPacketInterface(QObject *parent = nullptr, const QString &portName = QString(), int baud = 115200,
                               Edition edition = Console);
    ~hvPacketInterface() override;

    bool openPort(const QString &name = QString(), int baud = 0);
    void closePort();
    bool isOpen() const;

    bool transmitPacket(hvPacket_t *packet);
    bool writeRaw(const uint8_t *bytes, int length);
    // Serves events while it waits; delete the interface only by deleteLater while a wait may run.
    // replyTimeUs gets the time from the call to the moment the answer was read from the port.
    int sendAndWait(hvPacket_t *packet, hvPacket_t *reply, int timeoutMs, quint64 *replyTimeUs = nullptr);
    // receivedNs gets the packet clock's reading (packetClockNs) when the packet was read.
    bool getPacket(hvPacket_t *out, qint64 *receivedNs = nullptr);
    // Waits, for the bytes' time on the line and a margin, until every byte written has left
    // the program; on failure the bytes still waiting are dropped and their count stored in
    // unsent (serialDrain). False at once while the port is closed.
    bool waitForWritten(qint64 *unsent = nullptr);

    // Lends the port to one writer of raw bytes on another thread (an image's bytes after its
    // command), once the bytes written before have left. While it is lent this interface writes
    // nothing, so that no packet slips in between them, and closePort() takes it back first.
    bool lendPort();
    // Called by the borrower: writes the bytes straight to the port, within their time on the
    // line plus SERIAL_DRAIN_MARGIN_MS; false on a failure (the bytes still waiting are then
    // dropped) or once the port is taken back. *written gets the count that left the program.
    bool writeLent(const uint8_t *bytes, int length, qint64 *written);
    // Ends the loan: a write under way returns at once, and the borrower's writes fail from
    // then on. Nothing happens when the port is not lent.
    void takePortBack();

    static bool parseReceived(RingBuffer *ring, hvPacket_t *out);

signals:
    void readyRead(qulonglong packetCount);
    void recievedPacket(hvPacket_t packet);
    void portError(QString reason);

public slots:
    void onSerialDataReady();

protected:
    bool event(QEvent *event) override;

private slots:
    void onSerialError(QSerialPort::SerialPortError error);
    void deliverQueued();

private:
    struct Received
    {
        hvPacket_t packet;
        qint64 receivedNs;
    };

    void abortWait();
    void wakeWait();
    // Reads what the port holds now, without waiting for more.
    void readAvailable();

    QString portName;
    int baud;
    bool busy = false;
    // Set during a wait when the port closes or fails, so the wait ends instead of listening to
    // a dead port or to one opened after it.
    bool waitAborted = false;
    bool deletePending = false;
    // The event loop a wait sleeps in; null while none waits.
    QEventLoop *waitLoop = nullptr;
    // Set when this interface ends the wait's loop; a loop that ends otherwise was ended by the
    // application's exit.
    bool waitWoken = false;
    QSerialPort *port = nullptr;
    RingBuffer *ring = nullptr;
    QList<Received> *queue = nullptr;
    Edition edition;
    // The lent port's descriptor and the one that interrupts the borrower's wait: both -1 while
    // the port is not lent. The borrower writes under lendLock, so taking the port back waits
    // until its write has returned.
    QMutex lendLock;
    int lentFd = -1;
    int interruptFd = -1;
    qint32 lentBaud = 0;
};

#endif
