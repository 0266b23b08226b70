#include "onewirescan.h"

#include "modulefamily.h"
#include "onewire.h"

OneWireScan::OneWireScan(QObject *parent, int model, int board, bool reboot, int queryPause761Ms)
    : StoppableThread(parent)
    , model(model)
    , board(board)
    , reboot(reboot)
    , queryPause761Ms(queryPause761Ms)
{
}

OneWireScan::~OneWireScan()
{
    stop();
}

void OneWireScan::run()
{
    const bool graphic = isGraphicModel(model);
    if (reboot) {
        emit sendPacket(oneWireRebootPacket(graphic));
        if (!rest(RebootWaitMs))
            return;
    }
    const int pause = graphic ? QueryPauseNodexMs : queryPause761Ms;
    for (int i = 0; i < oneWireQueryCount(graphic); ++i) {
        emit sendPacket(oneWireQueryPacket(graphic, board, i));
        if (!rest(pause))
            return;
    }
}
