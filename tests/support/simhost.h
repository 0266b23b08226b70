// Host side for the tests of the simulated module: a module with the product's packet
// interface open on its device, and one request with its reply.
#ifndef SIMHOST_H
#define SIMHOST_H

#include <QByteArray>

#include "hvpacketinterface.h"
#include "simmodule.h"
#include "testpackets.h"

struct SimHost
{
    SimModule sim;
    hvPacketInterface link{nullptr, sim.devicePath(), 115200};

    bool open() { return sim.isValid() && link.openPort(); }
};

struct SimHostReply
{
    int result = hvPacketInterface::Timeout;
    uint8_t command = 0;
    QByteArray data;
};

inline SimHostReply ask(hvPacketInterface &link, uint8_t command, const QByteArray &data = QByteArray(),
                        int timeoutMs = 2000)
{
    hvPacket_t request = makePacket(command, data);
    hvPacket_t reply;
    SimHostReply r;
    r.result = link.sendAndWait(&request, &reply, timeoutMs);
    if (r.result == hvPacketInterface::Reply || r.result == hvPacketInterface::ErrorReply) {
        r.command = reply.command;
        r.data = packetPayload(reply);
    }
    return r;
}

#endif
