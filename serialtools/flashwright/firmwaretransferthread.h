#ifndef FIRMWARETRANSFERTHREAD_H
#define FIRMWARETRANSFERTHREAD_H

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

#include "flashwright/firmwareimage.h"

class QIODevice;
class hvSerialComs;

namespace flashwright {

// Writes a firmware image into a module through its bootloader: wakes it, checks that the image
// was made for the device, sends the image header and then answers the bootloader's requests
// for packets until it reports the image complete. Uses the window's open port and image file,
// which the window leaves alone until finishedThread arrives.
class FirmwareTransferThread : public QThread
{
    Q_OBJECT

public:
    // Pause between a packet request and the packet header, so that the bootloader can turn the
    // line around.
    static constexpr int HeaderPauseMs = 10;

    FirmwareTransferThread(QObject *parent, hvSerialComs *port, QIODevice *imageFile,
                           const FirmwareHeader *header);
    // Aborts a running transfer and waits for it, so that the port and file outlive it.
    ~FirmwareTransferThread() override;

signals:
    void finishedThread(bool ok, QString msg);
    void appendToTransferLog(QString msg);

protected:
    void run() override;

private:
    enum WaitResult { Received, TimedOut, Aborted, Lost };

    QString transfer();
    QString checkDevice(const uint8_t *bootloaderBlock, const uint8_t *hardwareBlock,
                        const uint8_t *firmwareBlock);
    QString servePackets();
    bool drain();
    WaitResult readWithin(uint8_t *buffer, int size, int timeoutMs, int *count);
    WaitResult waitFor(QByteArray *buffer, int timeoutMs, const std::function<bool(const QByteArray &)> &done);
    QString writeFailure() const;
    QString lostFailure() const;
    QString interruption(WaitResult result) const;

    hvSerialComs *port;
    QIODevice *imageFile;
    FirmwareHeader header;
    std::atomic<bool> abortRequested{false};
};

} // namespace flashwright

#endif
