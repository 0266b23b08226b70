/* simlivedisplay.h - the live display slots of the simulated module: command 0x15
   {slot, kind, ...} on the character modules and sub-command 7 of 0x25 {7, slot, kind, ...} on
   the graphic module each store the slot's bytes after the slot number and are answered with an
   empty 0x55 or with {7, slot}. A slot above 7 gets an error reply. Thread-safe; the state
   outlives whichever of the module and this object ends last. */
#ifndef SIMLIVEDISPLAY_H
#define SIMLIVEDISPLAY_H

#include <QByteArray>

#include <memory>

class SimModule;

class SimLiveDisplay
{
public:
    static constexpr int SlotCount = 8;

    explicit SimLiveDisplay(SimModule &module);

    // The bytes stored for a slot (kind first); empty while never written.
    QByteArray slot(int index) const;

private:
    struct State;
    std::shared_ptr<State> state;
};

#endif
