/*
 * Runs a device scan on a worker thread. After the optional reboot it waits five seconds, then
 * sends one query per index with a pause after each. It returns early as soon as pause reports
 * false.
 */
#include "onewirescan.h"

#include "modulefamily.h"
#include "onewire.h"

OneWireScan::OneWireScan(QObject *parent, int model, int board, bool reboot, int queryPause761Ms)
    : WorkerThread(parent)
    , model(model)
    , board(board)
    , reboot(reboot)
    , queryPause761Ms(queryPause761Ms)
{
}

OneWireScan::~OneWireScan()
{
    stopAndWait();
}

void OneWireScan::run()
{
    const bool graphic = isGraphicModel(model);
    if (reboot) {
        emit sendPacket(oneWireRebootPacket(graphic));
        if (!pause(RebootWaitMs))
            return;
    }
    const int queryPause = graphic ? QueryPauseNodexMs : queryPause761Ms;
    for (int i = 0; i < oneWireQueryCount(graphic); ++i) {
        emit sendPacket(oneWireQueryPacket(graphic, board, i));
        if (!pause(queryPause))
            return;
    }
}
