/* simbootloader.h - a simulated module bootloader for tests, speaking over the simulated
   module's pseudo-terminal pair in place of its packets.

   The updater opens devicePath() with its real serial code. On its start word the bootloader
   answers with its three information blocks and asks for the image header, then asks for
   packets in a chosen order ("sendpacket" and the number), takes each packet header, asks for
   its data ("senddata") and ends with "fwcomplete". It keeps every byte it is given, and can
   ignore the first start words, answer one late, repeat a packet header request, go silent,
   ask for a packet that does not exist or vanish. Paced, it takes and sends bytes no faster
   than a serial line of the given speed carries them, each direction on its own. Its reading
   of the image is written apart from the product's. */
#ifndef SIMBOOTLOADER_H
#define SIMBOOTLOADER_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "simmodule.h"

struct SimServedPacket
{
    int number = -1;
    QByteArray header;
    QByteArray data;
};

class SimBootloader
{
public:
    struct Identity
    {
        QByteArray bootloaderVersion = "BL 1.3";
        QByteArray manufacturer = "Halvane";
        QByteArray model = "HV071D5";
        QByteArray hardwareVersion = "1.0";
        QByteArray firmwareVersion = "1.9";
    };

    enum Fault {
        NoFault,
        SilentBeforeRequest, // after serving `at` packets, never asks again
        SilentBeforeData, // takes the header of request `at`, then never asks for its data
        VanishBeforeData // takes the header of request `at`, then closes its side
    };

    // lineBytesPerSecond 0 takes and sends bytes as fast as the terminal moves them.
    explicit SimBootloader(const QByteArray &startWord, double lineBytesPerSecond = 0);
    ~SimBootloader();

    bool isValid() const { return module.isValid(); }
    QString devicePath() const { return module.devicePath(); }

    static QByteArray bootloaderBlock(const QByteArray &version);
    static QByteArray hardwareBlock(const QByteArray &manufacturer, const QByteArray &model,
                                    const QByteArray &hardwareVersion);
    static QByteArray firmwareBlock(const QByteArray &version);

    void setIdentity(const Identity &identity);
    // Replaces the three blocks sent after the start word (each should be 256 bytes).
    void setBlocks(const QByteArray &bootloader, const QByteArray &hardware, const QByteArray &firmware);
    // Answers the n-th start word (1 = the first); 0 never answers.
    void setAnswerOnAttempt(int n);
    // Packet numbers to ask for, in order; by default each packet once, from 0 up.
    void setRequests(const QList<int> &numbers);
    // Asks for the header of request `at` a second time before asking for its data.
    void setHeaderRetry(int at);
    void setFault(Fault fault, int at);
    // Bytes sent in front of every keyword, which the updater must skip.
    void setNoise(const QByteArray &bytes);
    // Holds the answer to the start word back this long, reading nothing meanwhile.
    void setAnswerDelay(std::chrono::milliseconds delay);

    // Start words up to the one answered, and those that came after it, before the header.
    int startWords() const;
    int lateStartWords() const;
    QByteArray receivedHeader() const;
    QList<SimServedPacket> servedPackets() const;
    bool completed() const;
    // Bytes taken from the host and sent to it.
    qint64 receivedCount() const { return qint64(module.receivedBytes().size()); }
    qint64 sentCount() const { return sent; }
    // Shortest time from starting to send a packet request to the first byte of the packet
    // header that answered it, in milliseconds; -1 before any header.
    double shortestHeaderPauseMs() const;
    bool vanished() const { return gone; }

private:
    enum State { WaitStart, WaitHeader, WaitPacketHeader, WaitData, Done, Silent };

    void handleInput(const QByteArray &bytes);
    void nextRequest();
    void sendKeyword(const QByteArray &keyword);
    void send(const QByteArray &bytes);
    std::chrono::steady_clock::duration lineTime(qsizetype bytes) const;
    void requestPacket(int number);

    QByteArray startWord;
    const double lineRate;
    std::atomic<bool> gone{false};
    std::atomic<qint64> sent{0};
    // When each direction of the paced line has carried its last byte; used on the module's thread only.
    std::chrono::steady_clock::time_point inLineFree;
    std::chrono::steady_clock::time_point outLineFree;

    mutable std::mutex lock;
    QByteArray pending;
    State state = WaitStart;
    QByteArray blocks[3];
    int answerOn = 1;
    std::chrono::milliseconds answerDelay{0};
    int attempts = 0;
    int lateWakes = 0;
    QList<int> requests;
    bool requestsSet = false;
    // Without set requests, each packet the header names is asked for once, from 0 up.
    quint32 packetCount = 0;
    int retryAt = -1;
    bool retried = false;
    Fault fault = NoFault;
    int faultAt = -1;
    QByteArray noise;
    int nextIndex = 0;
    quint32 dataSize = 0;
    QByteArray header;
    QList<SimServedPacket> served;
    bool complete = false;
    std::chrono::steady_clock::time_point requestedAt;
    bool headerStarted = false;
    double shortestPauseMs = -1;

    // Last, so that the module's thread stops before the state it works on goes.
    SimModule module;
    // Vanishing stops the module's thread, so it cannot be done from that thread.
    std::thread vanisher;
};

#endif
