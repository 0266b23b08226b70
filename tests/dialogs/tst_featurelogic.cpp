// The packet logic under the keypad, display, temperature, fan and 1-Wire device dialogs:
// what goes out for a user's input and what a reply from the module is taken to mean.
#include <QRandomGenerator>
#include <QtTest>

#include "displaypackets.h"
#include "fanpackets.h"
#include "keypaddialog.h"
#include "onewire.h"
#include "bytesof.h"
#include "testpackets.h"

// Each *_data slot fills the rows of the test slot of the same name. Every test calls the packet
// functions directly, with no port, module or window.
class TestFeatureLogic : public QObject
{
    Q_OBJECT

private slots:
    void keypadEvents_data();
    void keypadEvents();
    void displayText_data();
    void displayText();
    void contrastAndBrightness();
    void deviceReplies_data();
    void deviceReplies();
    void deviceIds();
    void temperatures_data();
    void temperatures();
    void fanRpm_data();
    void fanRpm();
    void fanPackets();
    void fanReplies_data();
    void fanReplies();
    void transactionPacket_data();
    void transactionPacket();
    void transactionReply_data();
    void transactionReply();
    void decodersTakeAnyPacket();
    void shortRepliesOverFullOnes_data();
    void shortRepliesOverFullOnes();
};

// The rows agree with one rule. Codes firstPress to firstPress+keys-1 press key code-firstPress,
// and the next keys codes release the same keys. For the 761 (first 1, 6 keys), code 7 releases
// key 0 and code 12 releases key 5. Any other code gives key -1.
void TestFeatureLogic::keypadEvents_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("firstPress");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("pressed");

    QTest::newRow("761 up pressed") << 1 << 1 << 6 << 0 << true;
    QTest::newRow("761 cross pressed") << 6 << 1 << 6 << 5 << true;
    QTest::newRow("761 up released") << 7 << 1 << 6 << 0 << false;
    QTest::newRow("761 cross released") << 12 << 1 << 6 << 5 << false;
    QTest::newRow("761 zero") << 0 << 1 << 6 << -1 << false;
    // 13 is the 741's first press code; with six keys starting at 1, the 761 codes end at 12.
    QTest::newRow("761 takes no 741 code") << 13 << 1 << 6 << -1 << false;
    QTest::newRow("761 negative") << -3 << 1 << 6 << -1 << false;
    QTest::newRow("741 upper left pressed") << 13 << 13 << 4 << 0 << true;
    QTest::newRow("741 lower right pressed") << 16 << 13 << 4 << 3 << true;
    QTest::newRow("741 upper left released") << 17 << 13 << 4 << 0 << false;
    QTest::newRow("741 lower right released") << 20 << 13 << 4 << 3 << false;
    QTest::newRow("741 takes no 761 code") << 5 << 13 << 4 << -1 << false;
    // For the 741 (first 13, 4 keys), the codes end at 20: 13 + 2 × 4 - 1.
    QTest::newRow("741 past its codes") << 21 << 13 << 4 << -1 << false;
}

void TestFeatureLogic::keypadEvents()
{
    QFETCH(int, code);
    QFETCH(int, firstPress);
    QFETCH(int, keys);
    const KeypadEvent event = keypadEvent(code, firstPress, keys);
    QTEST(event.key, "key");
    // A refused code's pressed flag is not checked, so those rows list false only to fill the
    // column.
    if (event.key >= 0)
        QTEST(event.pressed, "pressed");
}

void TestFeatureLogic::displayText_data()
{
    QTest::addColumn<int>("model"); // 0: the four-line dialog
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");

    // This is exactly 20 characters, so appending "UVW" makes a line three characters too long.
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    QTest::newRow("four lines, line 3") << 0 << 3 << QStringLiteral("Hello") << 0x1F
                                        << bytesOf({ 0, 2 }) + "Hello";
    QTest::newRow("four lines, empty") << 0 << 1 << QString() << 0x1F << bytesOf({ 0, 0 });
    QTest::newRow("four lines, cut at 20") << 0 << 4 << twenty + QStringLiteral("UVW") << 0x1F
                                           << bytesOf({ 0, 3 }) + twenty.toLatin1();
    // The euro sign is outside Latin-1 and arrives as '?'. é at U+00E9 is inside Latin-1 and stays
    // as the single byte 0xE9 in the next row.
    QTest::newRow("four lines, euro sign") << 0 << 1 << QStringLiteral("a\u20ACb") << 0x1F
                                           << bytesOf({ 0, 0 }) + "a?b";
    QTest::newRow("four lines, Latin-1 kept") << 0 << 2 << QStringLiteral("\u00E9") << 0x1F
                                              << bytesOf({ 0, 1, 0xE9 });
    QTest::newRow("743 padded") << 743 << 1 << QStringLiteral("Hi") << 0x07
                                << QByteArray("Hi") + QByteArray(14, ' ');
    QTest::newRow("743 empty line 2") << 743 << 2 << QString() << 0x08 << QByteArray(16, ' ');
    QTest::newRow("743 cut at 16") << 743 << 1 << twenty << 0x07 << twenty.left(16).toLatin1();
    QTest::newRow("743 euro sign") << 743 << 2 << QStringLiteral("\u20AC") << 0x08
                                   << QByteArray("?") + QByteArray(15, ' ');
    // The 284 uses the four-line header but cuts the text at 16, while the 741 keeps all 20
    // characters.
    QTest::newRow("284 cut at 16") << 284 << 2 << twenty << 0x1F << bytesOf({ 0, 1 }) + twenty.left(16).toLatin1();
    QTest::newRow("741 all 20") << 741 << 1 << twenty << 0x1F << bytesOf({ 0, 0 }) + twenty.toLatin1();
}

void TestFeatureLogic::displayText()
{
    QFETCH(int, model);
    QFETCH(int, line);
    QFETCH(QString, text);
    const hvPacket_t packet
        = model ? display741TextPacket(model, line, text) : displayTextPacket(line, text, DisplayLineChars);
    QTEST(int(packet.command), "command");
    QTEST(packetPayload(packet), "data");
}

// Converts slider percentages to the bytes sent and bytes read back to percentages, and checks the
// two single-byte setting packets.
void TestFeatureLogic::contrastAndBrightness()
{
    struct Case
    {
        int percent;
        bool half;
        int byte;
    };
    // At full scale, the rows agree with percent × 255 / 100 with the fraction dropped: 50 gives
    // 127.5, which becomes 127. At half scale they agree with percent × 50 / 100: 51 gives 25.5,
    // which becomes 25.
    for (const Case &c : { Case { 100, false, 255 }, Case { 50, false, 127 }, Case { 1, false, 2 },
             Case { 0, false, 0 }, Case { 100, true, 50 }, Case { 1, true, 0 }, Case { 51, true, 25 } })
        QCOMPARE(contrastByte(c.percent, c.half), c.byte);
    // Only the 284 and 743 take the half scale.
    QVERIFY(halfScaleContrast(284) && halfScaleContrast(743));
    QVERIFY(!halfScaleContrast(741) && !halfScaleContrast(761));

    // Values read back from the module.
    QCOMPARE(contrastPercent(255), 100);
    QCOMPARE(contrastPercent(0), 0);
    // 128 × 100 / 255 is 50.2, shown as 50. The next row gives 200 × 100 / 255 = 78.4, shown as
    // 78, and 300 is held at 100.
    QCOMPARE(contrastPercent(128), 50);
    QCOMPARE(contrastPercent(200), 78);
    QCOMPARE(contrastPercent(300), 100);
    // Brightness read back above 100 is held at 100; values at or below 100 pass through
    // unchanged.
    QCOMPARE(brightnessPercent(150), 100);
    QCOMPARE(brightnessPercent(40), 40);

    // Each setting packet carries its value as its only payload byte, with no scaling applied
    // here.
    const hvPacket_t b = brightnessPacket(73);
    QCOMPARE(int(b.command), 0x0E);
    QCOMPARE(packetPayload(b), bytesOf({ 73 }));
    const hvPacket_t c = contrastPacket(255);
    QCOMPARE(int(c.command), 0x0D);
    QCOMPARE(packetPayload(c), bytesOf({ 255 }));
}

// With the 761 layout, command 0x52 is taken only at exactly 9 bytes: an index below 32 and an
// 8-byte ROM. With the board layout, 0x65 is taken only at exactly 11 bytes: 3, the board that was
// asked, the index, then the ROM. Each layout refuses the other's command.
void TestFeatureLogic::deviceReplies_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("index"); // -1: not taken
    QTest::addColumn<QByteArray>("rom");

    const QByteArray rom = bytesOf({ 0x28, 1, 2, 3, 4, 5, 6, 0xAA });
    QTest::newRow("761") << false << 0x52 << bytesOf({ 3 }) + rom << 3 << rom;
    QTest::newRow("761 index 31") << false << 0x52 << bytesOf({ 31 }) + rom << 31 << rom;
    QTest::newRow("761 index 32") << false << 0x52 << bytesOf({ 32 }) + rom << -1 << QByteArray();
    QTest::newRow("761 index 255") << false << 0x52 << bytesOf({ 255 }) + rom << -1 << QByteArray();
    // The short row gives 8 bytes and the long row gives 10; both are refused.
    QTest::newRow("761 short") << false << 0x52 << bytesOf({ 3 }) + rom.left(7) << -1 << QByteArray();
    QTest::newRow("761 long") << false << 0x52 << bytesOf({ 3 }) + rom + bytesOf({ 0 }) << -1 << QByteArray();
    QTest::newRow("761 empty") << false << 0x52 << QByteArray() << -1 << QByteArray();
    QTest::newRow("761 ignores board reply") << false << 0x65 << bytesOf({ 3, 2, 5 }) + rom << -1 << QByteArray();
    QTest::newRow("board") << true << 0x65 << bytesOf({ 3, 2, 5 }) + rom << 5 << rom;
    QTest::newRow("board, another board") << true << 0x65 << bytesOf({ 3, 7, 5 }) + rom << -1 << QByteArray();
    QTest::newRow("board, short") << true << 0x65 << bytesOf({ 3, 2, 5 }) + rom.left(7) << -1 << QByteArray();
    // A board reply that starts with 4 has the temperature layout, so the device decoder leaves
    // it.
    QTest::newRow("board, temperature reply") << true << 0x65 << bytesOf({ 4, 2, 5, 0x90, 1 }) << -1 << QByteArray();
    QTest::newRow("board, index 40") << true << 0x65 << bytesOf({ 3, 2, 40 }) + rom << -1 << QByteArray();
    QTest::newRow("board ignores 0x52") << true << 0x52 << bytesOf({ 3 }) + rom << -1 << QByteArray();
}

void TestFeatureLogic::deviceReplies()
{
    QFETCH(bool, graphic);
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(int, index);
    OneWireDevice device;
    // The third argument, 2, is the board the decoder expects; the board rows carry 2 in their
    // second byte to match it.
    QCOMPARE(decodeOneWireDevice(makePacket(uint8_t(command), data), graphic, 2, &device), index >= 0);
    if (index >= 0) {
        QCOMPARE(device.index, index);
        QTEST(QByteArray(reinterpret_cast<const char *>(device.rom), 8), "rom");
    }
}

// oneWireId reads six ROM bytes from the given offset, with the first of them as the lowest byte.
// Offset 0 takes 0x28 to 0x55; offset 1 skips the family byte and takes 0x11 to 0x66.
void TestFeatureLogic::deviceIds()
{
    const uint8_t rom[8] = { 0x28, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77 };
    QCOMPARE(oneWireId(rom, 0), Q_UINT64_C(0x554433221128));
    QCOMPARE(oneWireId(rom, 1), Q_UINT64_C(0x665544332211));
    QCOMPARE(sensorTypeName(0x28), QStringLiteral("DS18B20"));
    QCOMPARE(sensorTypeName(0x22), QStringLiteral("DS1822"));
    // A family code with no name gives an empty string.
    QVERIFY(sensorTypeName(0x10).isEmpty());
}

// The raw value is the two data bytes read little-endian, shown as four hexadecimal digits.
// Celsius is raw / 16, and Fahrenheit is Celsius × 1.8 + 32. For example, 0x0190 = 400 gives
// 25.000 °C and 77.000 °F.
void TestFeatureLogic::temperatures_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("index"); // -1: not taken
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("celsius");
    QTest::addColumn<QString>("fahrenheit");

    QTest::newRow("761 25 degrees") << false << 0x82 << bytesOf({ 1, 0x90, 0x01 }) << 1 << "0190" << "25.000"
                                    << "77.000";
    // 0xFF5E is -162 as a signed 16-bit value, so -162 / 16 gives -10.125 °C and 13.775 °F.
    QTest::newRow("761 below zero") << false << 0x82 << bytesOf({ 2, 0x5E, 0xFF }) << 2 << "FF5E" << "-10.125"
                                    << "13.775";
    // In the 761 layout, 0x0F5E is read as 3934, giving 245.875. The board rows read the same
    // bytes as -162, so there bit 11 carries the sign.
    QTest::newRow("761 bit 11 is no sign") << false << 0x82 << bytesOf({ 0, 0x5E, 0x0F }) << 0 << "0F5E"
                                           << "245.875" << "474.575";
    QTest::newRow("761 short") << false << 0x82 << bytesOf({ 1, 0x90 }) << -1 << "" << "" << "";
    QTest::newRow("761 long") << false << 0x82 << bytesOf({ 1, 0x90, 1, 0 }) << -1 << "" << "" << "";
    QTest::newRow("761 index 32") << false << 0x82 << bytesOf({ 32, 0x90, 1 }) << -1 << "" << "" << "";
    QTest::newRow("board 25 degrees") << true << 0x65 << bytesOf({ 4, 2, 6, 0x90, 0x01 }) << 6 << "0190"
                                      << "25.000" << "77.000";
    QTest::newRow("board below zero") << true << 0x65 << bytesOf({ 4, 2, 6, 0x5E, 0x0F }) << 6 << "0F5E"
                                      << "-10.125" << "13.775";
    // The board rows show three values with fixed text in place of a temperature: 0x4000, 0x8123
    // and 0xFFFF. Each of them shows "-" for Fahrenheit.
    QTest::newRow("board CRC failure") << true << 0x65 << bytesOf({ 4, 2, 1, 0x00, 0x40 }) << 1 << "4000"
                                       << "CRC-Fail" << "-";
    QTest::newRow("board no sensor") << true << 0x65 << bytesOf({ 4, 2, 1, 0x23, 0x81 }) << 1 << "8123"
                                     << "No-Sensor" << "-";
    QTest::newRow("board no data") << true << 0x65 << bytesOf({ 4, 2, 1, 0xFF, 0xFF }) << 1 << "FFFF" << "No-Data"
                                   << "-";
    QTest::newRow("board, another board") << true << 0x65 << bytesOf({ 4, 3, 1, 0x90, 1 }) << -1 << "" << "" << "";
    QTest::newRow("board, long") << true << 0x65 << bytesOf({ 4, 2, 1, 0x90, 1, 0 }) << -1 << "" << "" << "";
    QTest::newRow("board, index 32") << true << 0x65 << bytesOf({ 4, 2, 32, 0x90, 1 }) << -1 << "" << "" << "";
    // On a board, a temperature arrives only under 0x65 with leading byte 4. The 761 command is
    // refused there.
    QTest::newRow("board ignores 0x82") << true << 0x82 << bytesOf({ 1, 0x90, 1 }) << -1 << "" << "" << "";
}

void TestFeatureLogic::temperatures()
{
    QFETCH(bool, graphic);
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(int, index);
    TemperatureReading reading;
    QCOMPARE(decodeTemperature(makePacket(uint8_t(command), data), graphic, 2, &reading), index >= 0);
    if (index < 0)
        return;
    QCOMPARE(reading.index, index);
    // The cells are computed from the raw value alone, so the same raw value can read differently
    // depending on graphic.
    const TemperatureCells cells = temperatureCells(reading.raw, graphic);
    QTEST(cells.raw, "raw");
    QTEST(cells.celsius, "celsius");
    QTEST(cells.fahrenheit, "fahrenheit");
}

// Outside the special cases below, the rows agree with (27692308 / pulses, fraction dropped) ×
// (tach - 3) / ticks, rounded to the nearest whole number.
void TestFeatureLogic::fanRpm_data()
{
    QTest::addColumn<int>("tach");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("pulses");
    QTest::addColumn<QString>("text");

    QTest::newRow("tach 0") << 0 << 1000 << 2 << "STOPPED";
    // With tach 2 and zero ticks the result is still STOPPED, so the tach test comes before the
    // zero-ticks test.
    QTest::newRow("tach 2") << 2 << 0 << 2 << "STOPPED";
    QTest::newRow("tach 3") << 3 << 1000 << 2 << "SLOW";
    QTest::newRow("tach 255") << 255 << 1000 << 2 << "----";
    QTest::newRow("no ticks") << 20 << 0 << 2 << "----";
    // 27692308 × 197 / 1000 is 5455384.676, which rounds to 5455385. The product passes 2^32
    // before the division.
    QTest::newRow("product past 32 bits") << 200 << 1000 << 1 << "5455385 RPM";
    // 27692308 / 32 is 865384.625: the fraction is dropped before the multiplication.
    QTest::newRow("quotient truncated") << 4 << 1 << 32 << "865384 RPM";
    // 13846154 × 1 / 65535 is 211.28, which gives 211.
    QTest::newRow("rounded to nearest") << 4 << 65535 << 2 << "211 RPM";
}

void TestFeatureLogic::fanRpm()
{
    QFETCH(int, tach);
    QFETCH(int, ticks);
    QFETCH(int, pulses);
    QTEST(formatFanRpm(tach, ticks, pulses), "text");
}

// Board packets all use command 0x25 with a subcommand byte and then the board number; the 761's
// own fans each have their own command. The fan-reporting mask sets bit k for fan k+1, so fans 1
// and 3 give 0x05.
void TestFeatureLogic::fanPackets()
{
    const int power[FanCount] = { 0, 40, 0, 0 };
    const int glitch[FanCount] = { 5, 1, 1, 1 };
    struct Case
    {
        const char *name;
        hvPacket_t packet;
        int command;
        QByteArray data;
    };
    const bool monitored[FanCount] = { true, false, true, false };
    const bool none[FanCount] = {};
    // The board read-back is one packet, and the 761 read-back is two empty requests, 0x1B and
    // 0x1E. The table below relies on those positions.
    const QList<hvPacket_t> boardRead = fanReadBackPackets(true, 3);
    const QList<hvPacket_t> ownRead = fanReadBackPackets(false, 3);
    QCOMPARE(boardRead.size(), 1);
    QCOMPARE(ownRead.size(), 2);
    const Case cases[] = {
        { "board power", fanPowerPacket(true, 3, power), 0x25, bytesOf({ 1, 3, 0, 40, 0, 0 }) },
        { "own power", fanPowerPacket(false, 3, power), 0x11, bytesOf({ 0, 40, 0, 0 }) },
        { "board glitch keeps fail-safe", fanGlitchPacket(true, 3, power, glitch, 0x05, 0x20), 0x25,
            bytesOf({ 1, 3, 0, 40, 0, 0, 0x05, 0x20, 5, 1, 1, 1 }) },
        { "own glitch", fanGlitchPacket(false, 3, power, glitch, 0x05, 0x20), 0x1A, bytesOf({ 5, 1, 1, 1 }) },
        { "reporting fans 1 and 3", fanReportingPacket(monitored), 0x10, bytesOf({ 0x05 }) },
        { "reporting none", fanReportingPacket(none), 0x10, bytesOf({ 0 }) },
        { "speed poll", fanSpeedPollPacket(3), 0x25, bytesOf({ 2, 3 }) },
        { "board read-back", boardRead[0], 0x25, bytesOf({ 1, 3 }) },
        { "own read-back, power", ownRead[0], 0x1B, QByteArray() },
        { "own read-back, status", ownRead[1], 0x1E, QByteArray() },
    };
    for (const Case &c : cases) {
        // A loop over cases has no data tag, so the case name is what identifies a failure.
        QVERIFY2(c.packet.command == c.command, c.name);
        QVERIFY2(packetPayload(c.packet) == c.data, c.name);
    }
}

// One line per field a reply carries, so that a table row states all of it.
static QString describe(const FanReply &r)
{
    // Fields whose has-flag is clear add nothing to the text. Fan k+1 is listed only when bit k of
    // speedFans is set, so fans without a report stay out of the text.
    QStringList parts;
    auto four = [](const int *v) { return QStringLiteral("%1 %2 %3 %4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]); };
    if (r.hasPower)
        parts << QStringLiteral("power ") + four(r.power);
    if (r.hasGlitch)
        parts << QStringLiteral("glitch ") + four(r.glitch);
    if (r.hasMonitoring) {
        // The monitoring values are copied into ints so the same four-value formatter can print
        // them.
        const int m[4] = { r.monitoring[0], r.monitoring[1], r.monitoring[2], r.monitoring[3] };
        parts << QStringLiteral("monitor ") + four(m);
    }
    if (r.hasFailSafe)
        parts << QStringLiteral("failsafe %1/%2").arg(r.failSafeMask).arg(r.failSafeTimeout);
    for (int k = 0; k < FanCount; ++k)
        if (r.speedFans & (1u << k))
            parts << QStringLiteral("fan %1 %2/%3").arg(k + 1).arg(r.tach[k]).arg(r.ticks[k]);
    return parts.join(QStringLiteral("; "));
}

// The 761's power reply 0x5B is taken from 4 bytes; any mask or time-out bytes after those are
// accepted but not shown. Status 0x5E needs 13 bytes: byte 0 is the monitoring mask, and bytes 9
// to 12 are the glitch filters. Speed 0x81 carries the fan index (0 to 3), the tach count, and the
// ticks as little-endian bytes (0x2710 is 10000).
void TestFeatureLogic::fanReplies_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("taken"); // empty: not taken

    QTest::newRow("own power") << false << 0x5B << bytesOf({ 10, 20, 30, 40 }) << "power 10 20 30 40";
    QTest::newRow("own power short") << false << 0x5B << bytesOf({ 10, 20, 30 }) << "";
    QTest::newRow("own power with fail-safe mask") << false << 0x5B << bytesOf({ 10, 20, 30, 40, 0x03 })
                                                   << "power 10 20 30 40";
    QTest::newRow("own power with fail-safe mask and time-out")
        << false << 0x5B << bytesOf({ 10, 20, 30, 40, 0x03, 0xFF }) << "power 10 20 30 40";
    QTest::newRow("own status") << false << 0x5E << bytesOf({ 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 90, 60 })
                                << "glitch 5 6 7 8; monitor 1 0 1 0";
    QTest::newRow("own status short") << false << 0x5E << bytesOf({ 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7 }) << "";
    QTest::newRow("own speed") << false << 0x81 << bytesOf({ 2, 100, 0x10, 0x27 }) << "fan 3 100/10000";
    QTest::newRow("own speed, fan index 4") << false << 0x81 << bytesOf({ 4, 100, 0x10, 0x27 }) << "";
    QTest::newRow("own speed short") << false << 0x81 << bytesOf({ 2, 100, 0x10 }) << "";
    QTest::newRow("own ignores board reply") << false << 0x65 << bytesOf({ 1, 2, 1, 2, 3, 4, 0, 0, 1, 1, 1, 1 }) << "";
    // The board settings reply is 1, board, four powers, the fail-safe mask, the time-out (0x40 is
    // 64), and four glitch filters: 12 bytes in all.
    QTest::newRow("board settings") << true << 0x65 << bytesOf({ 1, 2, 10, 20, 30, 40, 0x03, 0x40, 5, 6, 7, 8 })
                                    << "power 10 20 30 40; glitch 5 6 7 8; failsafe 3/64";
    QTest::newRow("board settings short") << true << 0x65 << bytesOf({ 1, 2, 10, 20, 30, 40 }) << "";
    QTest::newRow("board settings, another board")
        << true << 0x65 << bytesOf({ 1, 9, 10, 20, 30, 40, 0x03, 0x40, 5, 6, 7, 8 }) << "";
    // The board speed reply is 2, board, then four pairs of tach and little-endian ticks: 14
    // bytes. 0x03E8 is 1000.
    QTest::newRow("board speeds") << true << 0x65
                                  << bytesOf({ 2, 2, 10, 0xE8, 0x03, 0, 0, 0, 3, 1, 0, 255, 0xFF, 0xFF })
                                  << "fan 1 10/1000; fan 2 0/0; fan 3 3/1; fan 4 255/65535";
    QTest::newRow("board speeds short") << true << 0x65 << bytesOf({ 2, 2, 10, 0xE8, 0x03 }) << "";
    QTest::newRow("board, temperature reply") << true << 0x65 << bytesOf({ 4, 2, 6, 0x90, 0x01 }) << "";
    QTest::newRow("board ignores own reply") << true << 0x5B << bytesOf({ 10, 20, 30, 40 }) << "";
}

void TestFeatureLogic::fanReplies()
{
    QFETCH(bool, graphic);
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(QString, taken);
    FanReply reply;
    // An empty expected string means the decoder must refuse the packet; otherwise it must take it
    // and describe every field.
    QCOMPARE(decodeFanReply(makePacket(uint8_t(command), data), graphic, 2, &reply), !taken.isEmpty());
    if (!taken.isEmpty())
        QCOMPARE(describe(reply), taken);
}

void TestFeatureLogic::transactionPacket_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("readCount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("nothing to write") << 3 << 4 << QString() << bytesOf({ 3, 4 });
    QTest::newRow("escapes") << 7 << 0 << QStringLiteral("\\x41B\\065\\b00000001\\\\") << bytesOf({ 7, 0 }) + "ABA\x01\\";
    QTest::newRow("first 15 bytes") << 1 << 14 << QStringLiteral("ABCDEFGHIJKLMNOPQRST") << bytesOf({ 1, 14 }) + "ABCDEFGHIJKLMNO";
    // Twenty \255 escapes make 20 bytes of 255, and only the first 15 are sent.
    QTest::newRow("escapes past 15 dropped") << 1 << 2 << QString(QStringLiteral("\\255")).repeated(20)
                                             << bytesOf({ 1, 2 }) + QByteArray(15, char(255));
    QTest::newRow("outside Latin-1") << 2 << 1 << QStringLiteral("\u20AC") << bytesOf({ 2, 1 }) + "?";
}

void TestFeatureLogic::transactionPacket()
{
    QFETCH(int, device);
    QFETCH(int, readCount);
    QFETCH(QString, text);
    const hvPacket_t packet = dowTransactionPacket(device, readCount, text);
    // Every transaction uses command 0x14, whatever the device or the text.
    QCOMPARE(int(packet.command), 0x14);
    QTEST(packetPayload(packet), "data");
}

// The text is made from the bytes between the first byte (the index) and the last byte. With none
// between them it reads NULL. Bytes from space to tilde are kept. A backslash is doubled, and any
// other byte becomes a backslash with three decimal digits: 7 becomes \007 and 200 becomes \200.
void TestFeatureLogic::transactionReply_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << "NULL";
    QTest::newRow("index and last byte only") << bytesOf({ 1, 0x33 }) << "NULL";
    QTest::newRow("one byte") << bytesOf({ 1, 'A', 0x33 }) << "A";
    QTest::newRow("unprintable and backslash") << bytesOf({ 1, 'H', 'i', 7, 0x5C, 0, 200, 0x33 })
                                               << "Hi\\007\\\\000\\200";
    // The trailing 0 is the dropped last byte, while 127 is inside the range and so is escaped.
    QTest::newRow("space and tilde") << bytesOf({ 1, ' ', '~', 127, 0 }) << " ~\\127";
}

void TestFeatureLogic::transactionReply()
{
    QFETCH(QByteArray, data);
    QTEST(dowReplyText(reinterpret_cast<const uint8_t *>(data.constData()), int(data.size())), "text");
}

// Random and mutated replies: the decoders take a packet only at its layout's length and never
// hand out an index without a table row.
void TestFeatureLogic::decodersTakeAnyPacket()
{
    // The fixed seed makes every run draw the same packets, so a failure repeats.
    QRandomGenerator random(16);
    const uint8_t commands[] = { 0x52, 0x54, 0x5B, 0x5E, 0x65, 0x81, 0x82 };
    for (int round = 0; round < 20000; ++round) {
        hvPacket_t packet;
        // One round in five uses any command byte. The rest draw from a list of commands the
        // decoders check for, so most packets get past the command test.
        packet.command = round % 5 == 0 ? uint8_t(random.bounded(256)) : commands[random.bounded(7)];
        // The whole data array is randomised, including the bytes past data_length, so any read
        // past the length sees random values.
        packet.data_length = uint8_t(random.bounded(HV_PACKET_MAX_DATA + 1));
        for (uint8_t &b : packet.data)
            b = uint8_t(random.bounded(256));
        // Byte 0 is forced into 0 to 5 on every third round, so it hits the board subcommands used
        // above.
        if (round % 3 == 0)
            packet.data[0] = uint8_t(random.bounded(6));
        // On even rounds byte 1 is set to 2, the board number passed to the decoders below.
        if (round % 2 == 0)
            packet.data[1] = 2;
        const bool graphic = round % 2;

        OneWireDevice device;
        if (decodeOneWireDevice(packet, graphic, 2, &device)) {
            QVERIFY(device.index >= 0 && device.index < OneWireIndexCount);
            // A taken device reply must have exactly the layout's length: 11 bytes on a board, 9
            // on the 761.
            QCOMPARE(int(packet.data_length), graphic ? 11 : 9);
        }
        TemperatureReading reading;
        if (decodeTemperature(packet, graphic, 2, &reading)) {
            QVERIFY(reading.index >= 0 && reading.index < OneWireIndexCount);
            QCOMPARE(int(packet.data_length), graphic ? 5 : 3);
            // Every raw value that can be decoded must produce a non-empty Celsius cell.
            QVERIFY(!temperatureCells(reading.raw, graphic).celsius.isEmpty());
        }
        FanReply fans;
        if (decodeFanReply(packet, graphic, 2, &fans)) {
            // Only the low FanCount bits of speedFans may be set.
            QVERIFY(fans.speedFans < (1u << FanCount));
            for (int k = 0; k < FanCount; ++k) {
                QVERIFY(fans.ticks[k] >= 0 && fans.ticks[k] <= 0xFFFF);
                // The pulse counts 1, 11, 21 and 31 vary the divisor in the rpm formula.
                QVERIFY(!formatFanRpm(fans.tach[k], fans.ticks[k], 1 + k * 10).isEmpty());
            }
        }
        // Any length, including zero, must give some text; "NULL" is the least it can give.
        QVERIFY(!dowReplyText(packet.data, packet.data_length).isEmpty());
    }
}

// What each decoder makes of a packet: whether it takes it.
static bool decoderTakes(const QString &decoder, const hvPacket_t &packet, bool graphic)
{
    // Any name other than "fan" or "device" selects the temperature decoder. The decoded values
    // are thrown away, so only the yes or no matters here.
    if (decoder == QLatin1String("fan")) {
        FanReply reply;
        return decodeFanReply(packet, graphic, 2, &reply);
    }
    if (decoder == QLatin1String("device")) {
        OneWireDevice device;
        return decodeOneWireDevice(packet, graphic, 2, &device);
    }
    TemperatureReading reading;
    return decodeTemperature(packet, graphic, 2, &reading);
}

// A reply cut short in the record that still holds the whole reply: every byte a decoder would
// read past the cut is the one that makes the whole reply good, so only a decoder that stops at
// data_length refuses each cut.
void TestFeatureLogic::shortRepliesOverFullOnes_data()
{
    // The needed column is the shortest length each decoder takes. The own power row shows that
    // the decoder accepts lengths above the needed 4.
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("needed"); // the shortest length taken

    const QByteArray rom = bytesOf({ 0x28, 1, 2, 3, 4, 5, 6, 0xAA });
    QTest::newRow("own power") << "fan" << false << 0x5B << bytesOf({ 10, 20, 30, 40, 0x03, 0xFF }) << 4;
    QTest::newRow("own status") << "fan" << false << 0x5E
                                << bytesOf({ 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 90, 60 }) << 13;
    QTest::newRow("own speed") << "fan" << false << 0x81 << bytesOf({ 2, 100, 0x10, 0x27 }) << 4;
    QTest::newRow("board fan settings")
        << "fan" << true << 0x65 << bytesOf({ 1, 2, 10, 20, 30, 40, 0x03, 0x40, 5, 6, 7, 8 }) << 12;
    QTest::newRow("board fan speeds")
        << "fan" << true << 0x65 << bytesOf({ 2, 2, 10, 0xE8, 0x03, 0, 0, 0, 3, 1, 0, 255, 0xFF, 0xFF })
        << 14;
    QTest::newRow("own device") << "device" << false << 0x52 << bytesOf({ 3 }) + rom << 9;
    QTest::newRow("board device") << "device" << true << 0x65 << bytesOf({ 3, 2, 5 }) + rom << 11;
    QTest::newRow("own temperature") << "temperature" << false << 0x82 << bytesOf({ 3, 0x90, 0x01 }) << 3;
    QTest::newRow("board temperature")
        << "temperature" << true << 0x65 << bytesOf({ 4, 2, 5, 0x90, 0x01 }) << 5;
}

void TestFeatureLogic::shortRepliesOverFullOnes()
{
    QFETCH(QString, decoder);
    QFETCH(bool, graphic);
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(int, needed);
    // The full packet must be taken first; otherwise a refused cut would prove nothing.
    const hvPacket_t full = makePacket(uint8_t(command), data);
    QVERIFY(decoderTakes(decoder, full, graphic));
    // Being taken at exactly needed shows that needed is no longer than the layout requires.
    QVERIFY(decoderTakes(decoder, cutPacket(full, needed), graphic));
    // Each length from 0 to needed-1 must be refused, and the message names the failing length.
    for (int length = 0; length < needed; ++length)
        QVERIFY2(
            !decoderTakes(decoder, cutPacket(full, length), graphic), qPrintable(QString::number(length)));
}

// These tests build no widgets, so no GUI application is started.
QTEST_GUILESS_MAIN(TestFeatureLogic)
#include "tst_featurelogic.moc"
