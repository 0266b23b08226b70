/* hvserialcoms.h - raw serial port of the serial utilities, over POSIX terminal I/O.

   Opens a terminal device in raw mode with 8 data bits, no parity, two stop bits and no flow
   control, and moves bytes without any framing. The descriptor is non-blocking: reads never
   wait, writes wait for room only while the device keeps taking bytes (ShortWrite once it has
   taken none for WriteStallMs), and a device that hangs up or reports an error is told apart
   from one that is merely quiet (DeviceLost). An open port is held alone: by the lock file that
   QSerialPort takes for the same device and by the terminal's exclusive mode. */
#ifndef HVSERIALCOMS_H
#define HVSERIALCOMS_H

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QLockFile;

class hvSerialComs : public QObject
{
    Q_OBJECT

public:
    // floodgate knows speeds up to 115200; flashwright adds 230400 and 460800.
    enum Edition { FloodgateEdition, FlashwrightEdition };

    // Values of lastErrorCode(). 5 is never produced here.
    enum Result {
        Success = 0,
        NoPortName = 1,
        InvalidBaudRate = 2,
        OpenFailed = 3, // also: write or read on a port that is not open
        ConfigureFailed = 4,
        ShortWrite = 6, // the device took no more bytes within WriteStallMs
        DeviceLost = 7 // the device hung up or reported an error
    };

    // A write gives up when the device has taken no byte for this long.
    static constexpr int WriteStallMs = 2000;
    // Longest single wait inside a timed read or a write waiting for room.
    static constexpr int PollSliceMs = 20;

    hvSerialComs(QObject *parent, const QString &portName, int baudRate, Edition edition = FloodgateEdition);
    ~hvSerialComs() override;

    bool openPort(const QString &portName, int baudRate);
    bool closePort();
    bool isOpen() const { return portOpen; }
    int lastErrorCode() const { return lastError; }
    QString currentPortName() const { return portName; }

    // Writes every byte, waiting while the device's queue is full.
    bool writeBytes(const void *data, unsigned length);
    bool writeBytes(const QByteArray &data);

    // Takes at most size bytes that are already waiting; true with *count 0 when none are.
    bool readBytes(void *buffer, unsigned size, unsigned *count);
    bool readBytes(QByteArray &data, unsigned size);

    // Collects up to size bytes within timeoutMs; true whether or not all of them came.
    bool readBytesTimeout(void *buffer, unsigned size, unsigned *count, qint64 timeoutMs);
    bool readBytesTimeout(QByteArray &data, unsigned size, qint64 timeoutMs);

    // The termios speed constant for a rate in this edition's table, or 0 when it has none.
    static unsigned speedFor(int baudRate, Edition edition);

private:
    bool collect(void *buffer, unsigned size, unsigned *count, qint64 timeoutMs);
    int readWaiting(void *buffer, unsigned size, int waitMs);

    int fd = 0;
    QString portName;
    int baudRate = 0;
    std::atomic<int> lastError{Success};
    std::atomic<bool> portOpen{false};
    QMutex writeMutex;
    QMutex readMutex;
    const Edition edition;
    // Held while the port is open.
    std::shared_ptr<QLockFile> portLock;
};

#endif
