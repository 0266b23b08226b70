/*
 * Builds the 1-Wire packets and decodes the replies for both module families, keeping each
 * family's commands, lengths and offsets here. A scan sends oneWireRebootPacket, then
 * oneWireQueryPacket for each of oneWireQueryCount indexes. Replies pass through
 * decodeOneWireDevice or decodeTemperature, which share deviceIndexAt to check the command,
 * length, sub-command and board. Readings become table text through temperatureCells. A
 * transaction goes out as dowTransactionPacket and its reply is shown through dowReplyText.
 */
#include "onewire.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

#include "commandtable.h"
#include "escapedbytes.h"

enum
{
    DeviceReplyLength761 = 9,
    DeviceReplyLengthNodex = 11,
    TemperatureReportLength = 3,
    TemperatureReplyLengthNodex = 5,
    // The escaped text is parsed within this many characters.
    MaxEscapedChars = 511
};

hvPacket_t oneWireRebootPacket(bool graphic)
{
    hvPacket_t packet;
    if (graphic) {
        packet.command = 0x25;
        packet.data_length = 1;
        packet.data[0] = NodexResetAndSearch;
    } else {
        packet.command = 0x05;
        packet.data_length = sizeof HV_RESTART_MODULE_REBOOT;
        memcpy(packet.data, HV_RESTART_MODULE_REBOOT, sizeof HV_RESTART_MODULE_REBOOT);
    }
    return packet;
}

int oneWireQueryCount(bool graphic)
{
    return graphic ? NodexIndexCount : OneWireIndexCount;
}

hvPacket_t oneWireQueryPacket(bool graphic, int board, int index)
{
    hvPacket_t packet;
    if (graphic) {
        packet.command = 0x25;
        packet.data_length = 3;
        packet.data[0] = NodexDeviceInfo;
        packet.data[1] = uint8_t(board);
        packet.data[2] = uint8_t(index);
    } else {
        packet.command = 0x12;
        packet.data_length = 1;
        packet.data[0] = uint8_t(index);
    }
    return packet;
}

// Says how a reply of one kind is recognised: in the graphic family by 0x65 with this sub-command
// and nodexLength, in the other by its own command and length.
struct ReplyLayout
{
    uint8_t sub; // graphic family: 0x65 with this sub-command
    int nodexLength;
    uint8_t command; // 761 family
    int length;
};

// Where the device index of a reply of the layout stands in its data, or -1 when the packet is
// not such a reply or names a device without a row.
static int deviceIndexAt(const hvPacket_t &packet, bool graphic, int board, const ReplyLayout &layout)
{
    int at = -1;
    if (graphic) {
        if (packet.command == 0x65 && packet.data_length == layout.nodexLength && packet.data[0] == layout.sub
            && packet.data[1] == uint8_t(board))
            at = 2;
    } else if (packet.command == layout.command && packet.data_length == layout.length) {
        at = 0;
    }
    // Both families have the index checked against OneWireIndexCount, so callers can use it
    // directly as a table row or sensorIds index.
    return at >= 0 && packet.data[at] < OneWireIndexCount ? at : -1;
}

bool decodeOneWireDevice(const hvPacket_t &packet, bool graphic, int board, OneWireDevice *out)
{
    const int at = deviceIndexAt(
        packet, graphic, board, { NodexDeviceInfo, DeviceReplyLengthNodex, 0x52, DeviceReplyLength761 });
    if (at < 0)
        return false;
    out->index = packet.data[at];
    memcpy(out->rom, packet.data + at + 1, sizeof out->rom);
    return true;
}

uint64_t oneWireId(const uint8_t rom[8], int first)
{
    uint64_t id = 0;
    // Byte first+5 goes in first and ends as the top byte, so rom[first] is the lowest: bytes 01
    // 02 03 04 05 06 give 0x060504030201.
    for (int i = 5; i >= 0; --i)
        id = (id << 8) | rom[first + i];
    return id;
}

QString sensorTypeName(uint8_t family)
{
    if (family == DS18B20Family)
        return QStringLiteral("DS18B20");
    if (family == DS1822Family)
        return QStringLiteral("DS1822");
    return QString();
}

bool decodeTemperature(const hvPacket_t &packet, bool graphic, int board, TemperatureReading *out)
{
    const int at = deviceIndexAt(
        packet, graphic, board, { NodexTemperature, TemperatureReplyLengthNodex, 0x82, TemperatureReportLength });
    if (at < 0)
        return false;
    out->index = packet.data[at];
    // The reading is low byte first: bytes 0x50 0x01 give raw 0x0150.
    out->raw = uint16_t(packet.data[at + 1] | (packet.data[at + 2] << 8));
    return true;
}

TemperatureCells temperatureCells(uint16_t raw, bool graphic)
{
    TemperatureCells cells;
    cells.raw = QStringLiteral("%1").arg(raw, 4, 16, QLatin1Char('0')).toUpper();
    int sixteenths;
    if (!graphic) {
        // For example, 0x0150 is 336 sixteenths, or 21.000 °C, and 0xFFF8 is -8, or -0.500 °C.
        sixteenths = int16_t(raw);
    } else {
        // The top two bits give the status: 1 means CRC fail, 2 no sensor, 3 no data, and 0 a
        // valid reading.
        const int status = raw >> 14;
        if (status != 0) {
            static const char *const texts[] = { "", QT_TRANSLATE_NOOP("Temperature761Dialog", "CRC-Fail"),
                QT_TRANSLATE_NOOP("Temperature761Dialog", "No-Sensor"),
                QT_TRANSLATE_NOOP("Temperature761Dialog", "No-Data") };
            cells.celsius = QCoreApplication::translate("Temperature761Dialog", texts[status]);
            cells.fahrenheit = QStringLiteral("-");
            return cells;
        }
        // A 12-bit value with bit 11 as its sign.
        sixteenths = (raw & 0x0800) ? int16_t(raw | 0xF000) : int(raw);
    }
    const double celsius = sixteenths / 16.0;
    cells.celsius = QString::number(celsius, 'f', 3);
    // For example, 21 °C gives 21 × 9 / 5 + 32 = 69.800.
    cells.fahrenheit = QString::number(celsius * 9 / 5 + 32, 'f', 3);
    return cells;
}

hvPacket_t dowTransactionPacket(int device, int readCount, const QString &escapedText)
{
    hvPacket_t packet;
    // Text past MaxEscapedChars characters is dropped before parsing.
    const QByteArray latin = escapedText.toLatin1().left(MaxEscapedChars);
    // Parsed bytes go after the two header bytes, at most OneWireMaxWrite of them, and the result
    // is taken as the number written.
    const int count = parseEscapedBytes(latin.constData(), packet.data + 2, OneWireMaxWrite);
    packet.command = 0x14;
    packet.data_length = uint8_t(count + 2);
    packet.data[0] = uint8_t(device);
    // The read count is clamped to 0 to 14, so 20 becomes 14 and -1 becomes 0.
    packet.data[1] = uint8_t(std::clamp(readCount, 0, int(OneWireMaxRead)));
    return packet;
}

QString dowReplyText(const uint8_t *data, int dataLength)
{
    // A length above HV_PACKET_MAX_DATA is cut down to it before any byte is read.
    dataLength = std::min(dataLength, int(HV_PACKET_MAX_DATA));
    // With fewer than 3 bytes, nothing lies between the first byte and the last.
    if (dataLength < 3)
        return QStringLiteral("NULL");
    QString text;
    for (int i = 1; i <= dataLength - 2; ++i) {
        if (data[i] >= 32 && data[i] <= 126)
            text.append(QLatin1Char(char(data[i])));
        else
            text.append(QStringLiteral("\\%1").arg(data[i], 3, 10, QLatin1Char('0')));
    }
    return text;
}
