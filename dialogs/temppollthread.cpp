/*
 * Each pass sends one 0x25 packet per found sensor, naming the board and the sensor's index, with
 * a short pause after each query and a longer one after each pass, until the thread is stopped.
 */
#include "temppollthread.h"

#include "onewire.h"

TempPollThread::TempPollThread(QObject *parent, int board, const std::atomic<uint64_t> *sensorIds)
    : WorkerThread(parent)
    , board(uint8_t(board))
    , sensorIds(sensorIds)
{
}

TempPollThread::~TempPollThread()
{
    stopAndWait();
}

void TempPollThread::run()
{
    while (!isStopped()) {
        for (int i = 0; i < OneWireIndexCount; ++i) {
            // An id of 0 marks an index with no sensor; ids are loaded afresh for each query, so a
            // rescan shows on the next pass.
            if (sensorIds[i].load() == 0)
                continue;
            hvPacket_t packet;
            packet.command = 0x25;
            packet.data_length = 3;
            packet.data[0] = NodexTemperature;
            packet.data[1] = board;
            packet.data[2] = uint8_t(i);
            emit sendPacket(packet);
            if (!pause(QueryPauseMs))
                return;
        }
        if (!pause(PassPauseMs))
            return;
    }
}
