/*
 * Sends numbered text pings as command 0, one per PingIntervalMs, until a reply arrives, a pause
 * returns false or MaxPings have gone out; then, unless stopped, it requests the module info.
 */
#include "connectpingtest.h"

#include <cstring>

ConnectPingTest::ConnectPingTest(QObject *parent)
    : WorkerThread(parent)
{
}

ConnectPingTest::~ConnectPingTest() { stopAndWait(); }

void ConnectPingTest::recievedPacket(hvPacket_t packet)
{
    // 0x40 is the reply class with code 0, which is the answer to a ping.
    if (packet.command == 0x40)
        pingReplied = true;
}

void ConnectPingTest::run()
{
    for (int attempt = 1; attempt <= MaxPings; ++attempt) {
        const QByteArray text = tr("init ping #%1").arg(attempt).toLatin1().left(HV_PACKET_MAX_DATA);
        hvPacket_t packet;
        packet.command = 0;
        packet.data_length = uint8_t(text.size());
        memcpy(packet.data, text.constData(), size_t(text.size()));
        emit sendPacket(packet);
        if (!pause(PingIntervalMs) || pingReplied)
            break;
    }
    if (!isStopped())
        emit refreshModuleInfo();
}
