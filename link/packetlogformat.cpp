/*
 * Formats packet records as text for the log table and as lines of its CSV file. Small helpers
 * append each byte as a backslash escape in decimal, hex or binary, or as itself when printable,
 * to either a QString or a QByteArray. The public functions combine these with type labels, the
 * CRC taken low byte first, and time differences scaled to a readable unit.
 */
#include "packetlogformat.h"

#include "errortables.h"

namespace {

const char HexDigits[] = "0123456789abcdef";

int dataCount(const hvPacket_t *packet)
{
    // Every loop over data bytes takes its count from here rather than from data_length.
    return qMin<int>(packet->data_length, HV_PACKET_MAX_DATA);
}

uint8_t crcLow(const hvPacket_t *packet)
{
    return uint8_t(packet->crc & 0xFF);
}
uint8_t crcHigh(const hvPacket_t *packet)
{
    return uint8_t(packet->crc >> 8);
}

template <typename Text> void appendDecimal(Text &out, uint8_t byte)
{
    // Always three digits, so the escape has a fixed width: 7 becomes "\007" and 200 becomes
    // "\200".
    out += '\\';
    out += char('0' + byte / 100);
    out += char('0' + byte / 10 % 10);
    out += char('0' + byte % 10);
}

template <typename Text> void appendHex(Text &out, uint8_t byte)
{
    out += '\\';
    out += 'x';
    // The high nibble comes first: 0xAB gives "\xab".
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0xF];
}

template <typename Text> void appendBinary(Text &out, uint8_t byte)
{
    out += '\\';
    out += 'b';
    // The most significant bit comes first: 5 gives "\b00000101", ten characters per byte.
    for (int bit = 7; bit >= 0; --bit)
        out += (byte >> bit) & 1 ? '1' : '0';
}

// The printable bytes stand for themselves, except the escape character and, in the file,
// the field separator.
template <typename Text> void appendAsciiOrDecimal(Text &out, uint8_t byte, bool inFile)
{
    // A backslash becomes "\092", and in the file a semicolon becomes "\059", so neither can be
    // read as an escape or a field break.
    if (byte >= 0x20 && byte <= 0x7E && byte != '\\' && !(inFile && byte == ';'))
        out += char(byte);
    else
        appendDecimal(out, byte);
}

QString decimal3(uint8_t byte)
{
    QString text;
    appendDecimal(text, byte);
    return text;
}

} // namespace

QString packetTypeText(bool incoming, uint8_t code)
{
    if (!incoming)
        return QString::number(code);
    // The debug code is tested before the ranges, so it keeps its own label wherever its value
    // falls.
    if (code == HV_DEBUG_REPORT)
        return QStringLiteral("%1 (dbg)").arg(code);
    // Error codes show the code minus 192, so 0xC5 (197) reads "5 (err)". Codes 0x80 to 0xBF are
    // reports shown as they are, and lower ones are acknowledgements shown as the code minus 64,
    // so 67 reads "3 (ack)".
    if (code > 0xBF)
        return QStringLiteral("%1 (err)").arg(code - 192);
    if (code >= 0x80)
        return QStringLiteral("%1 (rpt)").arg(code);
    return QStringLiteral("%1 (ack)").arg(code - 64);
}

QString packetCrcText(const hvPacket_t *packet)
{
    QString text;
    // The low byte comes first: a crc of 0x1234 reads "\x34\x12".
    appendHex(text, crcLow(packet));
    appendHex(text, crcHigh(packet));
    return text;
}

QString packetDataText(const hvPacket_t *packet, int format)
{
    const int n = dataCount(packet);
    if (n == 0)
        return QStringLiteral("NO DATA");
    QString text;
    // Ten characters is the longest escape, the binary one, so the reserved text does not grow
    // again.
    text.reserve(n * 10);
    for (int i = 0; i < n; ++i) {
        const uint8_t byte = packet->data[i];
        // Any format index other than decimal, hex or binary falls back to printable-or-decimal.
        switch (format) {
        case HV_DISPLAY_DECIMAL:
            appendDecimal(text, byte);
            break;
        case HV_DISPLAY_HEX:
            appendHex(text, byte);
            break;
        case HV_DISPLAY_BINARY:
            appendBinary(text, byte);
            break;
        default:
            appendAsciiOrDecimal(text, byte, false);
        }
    }
    return text;
}

QString packetErrorDetail(const hvPacket_t *packet)
{
    hvErrorReply reply;
    // When the packet is no error reply the result is an empty string, so appending it adds
    // nothing.
    if (!packetErrorReply(packet, &reply))
        return QString();
    const QString interfaceName
        = reply.interfaceId >= 0 ? QString::fromLatin1(interfaceTypeName(reply.interfaceId)) : QString();
    // The reply's length chooses the fields: one byte carries only the subcommand, two carry the
    // interface and error code, and longer replies carry all three. A negative interfaceId leaves
    // the interface name empty.
    switch (packet->data_length) {
    case 1:
        return QStringLiteral(" (subcommand=%1)").arg(decimal3(uint8_t(reply.subCommand)));
    case 2:
        return QStringLiteral(" (interface=\"%1\" error-description=\"%2\")")
            .arg(interfaceName, QString::fromLatin1(errorCodeText(reply.errorCode)));
    default:
        return QStringLiteral(" (subcommand=%1 interface=\"%2\" error-description=\"%3\")")
            .arg(decimal3(uint8_t(reply.subCommand)), interfaceName,
                QString::fromLatin1(errorCodeText(reply.errorCode)));
    }
}

QString sinceLastText(qint64 nanoseconds)
{
    const double ms = double(nanoseconds) / 1000000.0;
    // The unit is chosen on milliseconds: 1,500,000,000 ns shows "1.5s", 2,340,000 ns shows
    // "2.3ms", and 999 ns shows "1.0us".
    if (ms >= 1000.0)
        return QStringLiteral("%1s").arg(ms / 1000.0, 0, 'f', 1);
    if (ms >= 1.0)
        return QStringLiteral("%1ms").arg(ms, 0, 'f', 1);
    return QStringLiteral("%1us").arg(double(nanoseconds) / 1000.0, 0, 'f', 1);
}

QString sinceLastTextMs(qint32 milliseconds)
{
    // Up to 1000 ms the value is shown whole, as "1000ms"; above that it is shown in seconds with
    // three decimals, so 1500 gives "1.500s".
    if (milliseconds <= 1000)
        return QStringLiteral("%1ms").arg(milliseconds);
    return QStringLiteral("%1s").arg(double(float(milliseconds) / 1000.0f), 0, 'f', 3);
}

QByteArray packetFileHeader(int format)
{
    // The full-hex format puts the whole packet into one data field, so its header has three
    // columns instead of seven.
    return format == HV_FILE_FULL_PACKET_HEX
        ? QByteArrayLiteral("time;direction;data\n")
        : QByteArrayLiteral("time;direction;type;command;length;crc16;data\n");
}

QByteArray packetFileLine(
    const QString &time, bool incoming, bool sendError, const hvPacket_t *packet, int format)
{
    const int n = dataCount(packet);
    QByteArray line = time.toUtf8();
    // The 64 bytes cover the direction, type and numbers; four per data byte fit the decimal and
    // hex escapes.
    line.reserve(line.size() + 64 + n * 4);
    line += ';';
    line += incoming ? "IN;" : (sendError ? "OUT-ERR;" : "OUT;");

    if (format == HV_FILE_FULL_PACKET_HEX) {
        // Command, length, data and CRC go back to back as hex escapes in a single field, with the
        // CRC low byte first.
        appendHex(line, packet->command);
        appendHex(line, packet->data_length);
        for (int i = 0; i < n; ++i)
            appendHex(line, packet->data[i]);
        appendHex(line, crcLow(packet));
        appendHex(line, crcHigh(packet));
        line += '\n';
        return line;
    }

    const uint8_t code = packet->command;
    // Unlike packetTypeText, the label here depends on the code alone and not on the direction:
    // codes below 0x40 are commands, and 0x40 to 0x7F are replies.
    if (code == HV_DEBUG_REPORT)
        line += "DEBUG;";
    else if (code >= 0xC0)
        line += "ERROR;";
    else if (code >= 0x80)
        line += "REPORT;";
    else if (code < 0x40)
        line += "COMMAND;";
    else
        line += "REPLY;";
    // Command and length are written in decimal; the length is data_length as claimed, even when
    // fewer bytes follow.
    line += QByteArray::number(code) + ';' + QByteArray::number(packet->data_length) + ';';
    appendHex(line, crcLow(packet));
    appendHex(line, crcHigh(packet));
    line += ';';
    for (int i = 0; i < n; ++i) {
        if (format == HV_FILE_DECIMAL)
            appendDecimal(line, packet->data[i]);
        else if (format == HV_FILE_HEX)
            appendHex(line, packet->data[i]);
        else
            appendAsciiOrDecimal(line, packet->data[i], true);
    }
    line += '\n';
    return line;
}
