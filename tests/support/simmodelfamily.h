/* simmodelfamily.h - which module the simulated module plays, read from the version text it
   answers with ("HVX761:h1.5,f2.1", "HVX071D5:h1.0,f1.1"): the model number at positions 3 to 5
   and the firmware digits after the first colon. Written apart from the product's parser; a
   text it cannot read plays a 761. */
#ifndef SIMMODELFAMILY_H
#define SIMMODELFAMILY_H

#include <QString>

struct SimModelFamily
{
    // Sensors, fans and pins are reached through adapter boards, pins read with 0x22.
    bool graphic = false;
    // GPIO pins the module has; the graphic modules with ADC inputs have 21.
    int gpioPins = 13;
};

SimModelFamily simModelFamily(const QString &versionText);

#endif
