/* simfancontrol.h - automatic fan control on the simulated module's adapter boards (command
   0x25), with the status a fan control dialog reads beside it:
   - sub-command 8: {8, board, fan} reads a fan's settings, answered as
     {8, board, fan, options, sensor, target + 128, minimum %, maximum %}; the same 8 bytes
     store them and {8, board, fan, 0} switches the control off (options 0); both are answered
     with the settings as stored;
   - sub-command 1: {1, board} answers {1, board, four fan powers, six bytes of zeros};
   - sub-command 4: {4, board, sensor} answers {4, board, sensor, raw low, raw high}, the raw
     value as the board's sensor delivers it (status in the top two bits).
   A fan above 3, a sensor above 15 or another length gets an error reply. Each board keeps its
   own SimFanControl record in its SimBoardState; tests set and read it through
   SimBoard::access(). */
#ifndef SIMFANCONTROL_H
#define SIMFANCONTROL_H

#include <cstdint>

class SimModule;

struct SimFanControl
{
    static constexpr int FanCount = 4;
    static constexpr int SensorCount = 16;

    // Per fan: options, sensor, target + 128, minimum %, maximum %.
    uint8_t settings[FanCount][5] = {};
    uint8_t powers[FanCount] = {};
    uint16_t temperatures[SensorCount] = {};
    int settingsWrites = 0;
};

void installSimFanControl(SimModule &module);

#endif
