/* simframe.h - one packet as the simulated module sees it, and the module error codes that its
   error replies carry. Shared by the simulated module and its capabilities. */
#ifndef SIMFRAME_H
#define SIMFRAME_H

#include <QByteArray>

#include <chrono>
#include <cstdint>

struct SimFrame
{
    uint8_t command = 0;
    QByteArray data;
    // When the read that completed the frame returned; frames found by one read share it.
    std::chrono::steady_clock::time_point receivedAt {};
};

// Interface id of the serial line in error replies.
constexpr uint8_t SimInterfaceSerial = 0;

// Module error codes used by the simulation.
enum SimError : uint8_t {
    SimErrorUnknownCommand = 2,
    SimErrorInvalidLength = 3,
    SimErrorStorageMissing = 8,
    SimErrorFileNotFound = 10,
    SimErrorFileNotRead = 12,
    SimErrorFileNotWritten = 13,
    SimErrorFileNotOpen = 17,
    SimErrorStorageFull = 26,
};

#endif
