/* simfancontrol.h - automatic fan control on the simulated module's adapter boards (command
   0x25), with the status a fan control dialog reads beside it:
   - sub-command 8: {8, board, fan} reads a fan's settings, answered as
     {8, board, fan, options, sensor, target + 128, minimum %, maximum %}; the same 8 bytes
     store them and {8, board, fan, 0} switches the control off (options 0); both are answered
     with the settings as stored.
   A fan above 3 or another length gets an error reply. The fan powers (sub-command 1) and the
   sensors' temperatures (sub-command 4) that the dialog reads beside come from the board's fans
   and devices (SimNodexFeatures). Each board keeps its own SimFanControl record in its
   SimBoardState; tests set and read it through SimBoard::access(). */
#ifndef SIMFANCONTROL_H
#define SIMFANCONTROL_H

#include <cstdint>

class SimModule;

struct SimFanControl
{
    static constexpr int FanCount = 4;

    // Per fan: options, sensor, target + 128, minimum %, maximum %.
    uint8_t settings[FanCount][5] = {};
    int settingsWrites = 0;
};

void installSimFanControl(SimModule &module);

#endif
