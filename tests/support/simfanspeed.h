/* simfanspeed.h - the speed reading of a simulated fan, as the module reports it in a fan speed
   report (0x81) or a board's speed reply (0x25 sub-command 2): a tach count and a 16-bit tick
   count, from which the host computes 27692308 / pulses per revolution x (tach - 3) / ticks.

   A fan turns in proportion to the power it is given, from standstill at 0 % to its full speed
   at 100 %. A test that needs a reading of its own fixes it (the features' setFanSpeed). */
#ifndef SIMFANSPEED_H
#define SIMFANSPEED_H

struct SimFanSpeed
{
    int tach = 0;
    int ticks = 0;
};

SimFanSpeed simFanSpeedAt(int power);

#endif
