/* onewire.h - packets and replies of the module's 1-Wire devices and temperature sensors, for
   the temperature and 1-Wire device dialogs.

   Two families: the graphic modules (913 and 71) reach the devices on a NODEX adapter board
   through sub-commands of 0x25 and answer with 0x65; the other modules have their own bus
   (0x12 and its reply 0x52, temperature reports 0x82, transactions 0x14 and their reply 0x54).
   Replies come from the module and are not trusted: each decoder takes a reply only at its
   layout's length and only with a device index that has a row (below OneWireIndexCount). */
#ifndef ONEWIRE_H
#define ONEWIRE_H

#include <QString>

#include <cstdint>

#include "hvpacket.h"

enum
{
    OneWireIndexCount = 32, // device indexes of the module's own bus, and rows of the tables
    NodexIndexCount = 16, // device indexes asked for on a NODEX board
    OneWireMaxWrite = 15, // bytes a transaction writes
    OneWireMaxRead = 14 // bytes a transaction reads back
};

enum : uint8_t
{
    DS18B20Family = 0x28,
    DS1822Family = 0x22
};

// Sub-commands of 0x25 that the 1-Wire dialogs use.
enum : uint8_t
{
    NodexDeviceInfo = 3,
    NodexTemperature = 4,
    NodexResetAndSearch = 6
};

// The packets of one device scan: the optional reboot first, then one query per index.
hvPacket_t oneWireRebootPacket(bool graphic);
int oneWireQueryCount(bool graphic);
hvPacket_t oneWireQueryPacket(bool graphic, int board, int index);

struct OneWireDevice
{
    int index = -1;
    uint8_t rom[8] = {}; // the ROM code, family code first
};

// A device information reply: 0x52 (9 bytes) or 0x65 sub-command 3 for the board (11 bytes).
bool decodeOneWireDevice(const hvPacket_t &packet, bool graphic, int board, OneWireDevice *out);

// Six bytes of the ROM code from rom[first], read as a little-endian 48-bit number.
uint64_t oneWireId(const uint8_t rom[8], int first);

// "DS18B20" or "DS1822"; empty for a device that is not a temperature sensor.
QString sensorTypeName(uint8_t family);

struct TemperatureReading
{
    int index = -1;
    uint16_t raw = 0; // as received, status bits included
};

// A temperature: report 0x82 (3 bytes) or 0x65 sub-command 4 for the board (5 bytes).
bool decodeTemperature(const hvPacket_t &packet, bool graphic, int board, TemperatureReading *out);

// The "temp (raw)", "temp (degC)" and "temp (degF)" cells of a reading. The 761 family sends a
// signed 16-bit value in 1/16 degree; a NODEX board sends two status bits over a 12-bit value.
struct TemperatureCells
{
    QString raw;
    QString celsius;
    QString fahrenheit;
};
TemperatureCells temperatureCells(uint16_t raw, bool graphic);

// The 0x14 transaction: device index, count to read back, then the first OneWireMaxWrite bytes
// of the escaped text.
hvPacket_t dowTransactionPacket(int device, int readCount, const QString &escapedText);

// The bytes read by a transaction reply (data[1] to the byte before the last), printable ones
// as they are and the others as a backslash and three decimal digits; "NULL" when there are none.
QString dowReplyText(const uint8_t *data, int dataLength);

#endif
