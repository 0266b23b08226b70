/* packetlogformat.h - the texts of the packet log: table cells and CSV file lines.

   The packet record is read, never changed; at most HV_PACKET_MAX_DATA data bytes are read
   whatever data_length claims. Every data byte outside the printable set, and the backslash
   itself, is written as an escape, so each text decodes back to the bytes it came from. */
#ifndef PACKETLOGFORMAT_H
#define PACKETLOGFORMAT_H

#include <QByteArray>
#include <QString>

#include "hvpacket.h"

// Indexes of the table's data format choice.
enum PacketDisplayFormat
{
    HV_DISPLAY_ASCII = 0,
    HV_DISPLAY_DECIMAL = 1,
    HV_DISPLAY_HEX = 2,
    HV_DISPLAY_BINARY = 3
};

// Indexes of the file's data format choice.
enum PacketFileFormat
{
    HV_FILE_ASCII_DECIMAL = 0,
    HV_FILE_DECIMAL = 1,
    HV_FILE_HEX = 2,
    HV_FILE_FULL_PACKET_HEX = 3
};

QString packetTypeText(bool incoming, uint8_t code);
QString packetCrcText(const hvPacket_t *packet);
QString packetDataText(const hvPacket_t *packet, int format);
QString packetErrorDetail(const hvPacket_t *packet);

// "since last" from a clock difference in nanoseconds, and the designer's form from whole
// milliseconds.
QString sinceLastText(qint64 nanoseconds);
QString sinceLastTextMs(qint32 milliseconds);

QByteArray packetFileHeader(int format);
// One line of the CSV file, line feed included; time is the wall-clock text.
QByteArray packetFileLine(
    const QString &time, bool incoming, bool sendError, const hvPacket_t *packet, int format);

#endif
