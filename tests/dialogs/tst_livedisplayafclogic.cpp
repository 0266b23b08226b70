// The live display's packets per model and function, and the automatic fan control's packets,
// reply checks and status texts, called directly.
#include <QtTest>

#include "afcpackets.h"
#include "livedisplaypackets.h"
#include "testpackets.h"

// Each test with a _data partner runs once per row that the partner adds. afcSettingsColumn is the
// only test that takes no rows.
class TestLiveDisplayAfcLogic : public QObject
{
    Q_OBJECT

private slots:
    void liveDisplayLayouts_data();
    void liveDisplayLayouts();
    void liveDisplayPackets_data();
    void liveDisplayPackets();
    void afcPackets_data();
    void afcPackets();
    void afcReplyFilter_data();
    void afcReplyFilter();
    void afcSettingsColumn();
    void afcTemperatures_data();
    void afcTemperatures();
    void afcShortRepliesOverFullOnes_data();
    void afcShortRepliesOverFullOnes();
};

void TestLiveDisplayAfcLogic::liveDisplayLayouts_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("editableRows");
    QTest::addColumn<int>("columnMaximum");
    QTest::addColumn<int>("rowMaximum");
    // Columns per row: model number, expected count of function items, editable rows, and the
    // largest column and row accepted.
    QTest::newRow("284") << 284 << 2 << 4 << 13 << 1;
    QTest::newRow("741") << 741 << 3 << 4 << 17 << 1;
    QTest::newRow("743") << 743 << 3 << 8 << 13 << 1;
    // Only four slots are ever sent to a 761.
    QTest::newRow("761") << 761 << 3 << 4 << 17 << 3;
    QTest::newRow("913") << 913 << 4 << 8 << 17 << 3;
    // 769 is a model the layout does not know. Every count is zero, and known is false because the
    // test derives it from items > 0.
    QTest::newRow("unknown") << 769 << 0 << 0 << 0 << 0;
}

void TestLiveDisplayAfcLogic::liveDisplayLayouts()
{
    QFETCH(int, model);
    QFETCH(int, items);
    QFETCH(int, editableRows);
    QFETCH(int, columnMaximum);
    QFETCH(int, rowMaximum);
    const LiveDisplayLayout layout = liveDisplayLayout(model);
    // known is expected exactly when the row lists at least one function item, so no separate
    // column is needed for it.
    QCOMPARE(layout.known, items > 0);
    QCOMPARE(layout.functionItems.size(), items);
    QCOMPARE(layout.editableRows, editableRows);
    QCOMPARE(layout.columnMaximum, columnMaximum);
    QCOMPARE(layout.rowMaximum, rowMaximum);
}

void TestLiveDisplayAfcLogic::liveDisplayPackets_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("digitsIndex");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    // Each row: board 5, sensor 2, column 11, row 1, pulses 4, unit Fahrenheit.
    QTest::newRow("743 disabled") << 743 << 7 << 0 << 0 << 0x15 << QByteArray("\x07\x00", 2);
    // For command 0x15 the payload is slot, function code, sensor, digit count, column, row and a
    // last byte. Board 5 never appears. Temperature (function 1) goes out as code 2 with unit 1
    // last. Its digitsIndex 0 gives 3 digits and 1 gives 5.
    QTest::newRow("741 temperature 3 digits") << 741 << 0 << 1 << 0 << 0x15 << QByteArray("\x00\x02\x02\x03\x0b\x01\x01", 7);
    QTest::newRow("741 temperature 5 digits") << 741 << 1 << 1 << 1 << 0x15 << QByteArray("\x01\x02\x02\x05\x0b\x01\x01", 7);
    // Fan speed (function 2) goes out as code 1, and its last byte is pulses per revolution (4)
    // instead of the unit. Its digitsIndex 0 gives 4 digits here, and 1 gives 5 in the 761 row.
    QTest::newRow("284 fan 4 digits") << 284 << 3 << 2 << 0 << 0x15 << QByteArray("\x03\x01\x02\x04\x0b\x01\x04", 7);
    QTest::newRow("761 fan 5 digits") << 761 << 2 << 2 << 1 << 0x15 << QByteArray("\x02\x01\x02\x05\x0b\x01\x04", 7);
    // A 913 uses command 0x25. Each payload starts with the same leading byte 0x07, then the slot.
    // A disabled row stops after the function byte 0.
    QTest::newRow("913 disabled") << 913 << 6 << 0 << 0 << 0x25 << QByteArray("\x07\x06\x00", 3);
    // In an enabled 913 row the board (5) comes before the sensor (2), which makes the payload two
    // bytes longer than the 0x15 layout.
    QTest::newRow("913 temperature") << 913 << 0 << 1 << 1 << 0x25 << QByteArray("\x07\x00\x02\x05\x02\x05\x0b\x01\x01", 9);
    QTest::newRow("913 fan speed") << 913 << 4 << 2 << 0 << 0x25 << QByteArray("\x07\x04\x01\x05\x02\x04\x0b\x01\x04", 9);
    // Fan power: 3 digits and extra 0 whatever the other boxes hold.
    QTest::newRow("913 fan power") << 913 << 7 << 3 << 1 << 0x25 << QByteArray("\x07\x07\x03\x05\x02\x03\x0b\x01\x00", 9);
}

void TestLiveDisplayAfcLogic::liveDisplayPackets()
{
    QFETCH(int, model);
    QFETCH(int, slot);
    QFETCH(int, function);
    QFETCH(int, digitsIndex);
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    LiveDisplaySlot row;
    row.function = function;
    row.board = 5;
    row.sensor = 2;
    row.digitsIndex = digitsIndex;
    row.column = 11;
    row.row = 1;
    row.pulsesPerRev = 4;
    row.unitIndex = 1;
    // All slot fields except function and digitsIndex are fixed, so each row's bytes differ only
    // by model, slot, function and digitsIndex.
    const hvPacket_t packet = liveDisplayPacket(model, slot, row);
    QCOMPARE(int(packet.command), command);
    QCOMPARE(packetPayload(packet), data);
}

void TestLiveDisplayAfcLogic::afcPackets_data()
{
    QTest::addColumn<hvPacket_t>("packet");
    QTest::addColumn<QByteArray>("data");
    AfcEditorSettings on;
    on.enabled = true;
    on.sensor = 3;
    // The target is sent plus 128, so -40 goes out as 0x58 (88). Sensor 3, minimum 20 (0x14) and
    // maximum 90 (0x5a) follow it unchanged.
    on.target = -40;
    on.minimum = 20;
    on.maximum = 90;
    on.minimumOption = 1;
    on.responsiveness = 15;
    AfcEditorSettings off = on;
    off.enabled = false;
    AfcEditorSettings hot = on;
    hot.target = 127;
    hot.minimumOption = 0;
    hot.responsiveness = 0;
    // Every query starts with its sub-command byte (8 settings, 1 power, 4 temperature), then
    // board 2, then the fan or sensor where one is asked.
    QTest::newRow("settings query") << afcSettingsQuery(2, 3) << QByteArray("\x08\x02\x03", 3);
    QTest::newRow("power query") << afcPowerQuery(2) << QByteArray("\x01\x02", 2);
    QTest::newRow("temperature query") << afcTemperatureQuery(2, 9) << QByteArray("\x04\x02\x09", 3);
    // Options: enabled, option 1 in bits 1-2, responsiveness 15 in bits 4-7; -40 goes out as 88.
    QTest::newRow("write, -40") << afcSendChangesPacket(1, 0, on) << QByteArray("\x08\x01\x00\xf3\x03\x58\x14\x5a", 8);
    // With option 0 and responsiveness 0, the option byte holds only the enabled bit (0x01).
    // Target 127 becomes 127 + 128 = 0xff.
    QTest::newRow("write, 127") << afcSendChangesPacket(1, 3, hot) << QByteArray("\x08\x01\x03\x01\x03\xff\x14\x5a", 8);
    // A disabled write stops after the option byte 0, four bytes in all, so sensor, target and
    // limits are not sent.
    QTest::newRow("control off whatever the editors hold") << afcSendChangesPacket(1, 2, off) << QByteArray("\x08\x01\x02\x00", 4);
}

void TestLiveDisplayAfcLogic::afcPackets()
{
    QFETCH(hvPacket_t, packet);
    QFETCH(QByteArray, data);
    // Every packet in the rows above, queries and writes alike, is expected to carry command 0x25.
    QCOMPARE(int(packet.command), 0x25);
    QCOMPARE(packetPayload(packet), data);
}

void TestLiveDisplayAfcLogic::afcReplyFilter_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("subCommand");
    // A reply passes only with command 0x65, board 2 in byte 1 and the exact length for its
    // sub-command: 8 bytes for settings, 12 for powers, 5 for temperature. A fan byte of 4 is
    // refused though 3 passes.
    QTest::newRow("settings") << 0x65 << QByteArray("\x08\x02\x03\x01\x00\x80\x00\x64", 8) << 8;
    QTest::newRow("settings, fan 4") << 0x65 << QByteArray("\x08\x02\x04\x01\x00\x80\x00\x64", 8) << -1;
    QTest::newRow("settings, short") << 0x65 << QByteArray("\x08\x02\x03\x01\x00\x80\x00", 7) << -1;
    QTest::newRow("settings, other board") << 0x65 << QByteArray("\x08\x03\x03\x01\x00\x80\x00\x64", 8) << -1;
    QTest::newRow("powers") << 0x65 << QByteArray("\x01\x02" "abcdefghij", 12) << 1;
    QTest::newRow("powers, long") << 0x65 << QByteArray("\x01\x02" "abcdefghijk", 13) << -1;
    QTest::newRow("temperature") << 0x65 << QByteArray("\x04\x02\x00\x90\x01", 5) << 4;
    QTest::newRow("temperature, short") << 0x65 << QByteArray("\x04\x02\x00\x90", 4) << -1;
    QTest::newRow("other sub-command") << 0x65 << QByteArray("\x03\x02\x00\x90\x01", 5) << -1;
    QTest::newRow("board byte missing") << 0x65 << QByteArray("\x01", 1) << -1;
    // 0xE5 is refused even though its payload starts like a good settings query.
    QTest::newRow("error reply") << 0xE5 << QByteArray("\x08\x02\x03", 3) << -1;
}

void TestLiveDisplayAfcLogic::afcReplyFilter()
{
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(int, subCommand);
    // Board 2 is the board expected, which is why the "other board" row with 3 in byte 1 gives -1.
    QCOMPARE(afcReplySubCommand(makePacket(uint8_t(command), data), 2), subCommand);
}

void TestLiveDisplayAfcLogic::afcSettingsColumn()
{
    // Option byte 0xa3 traced: bit 0 gives Enabled, bits 1-2 give option 1 ("fan turns off"), and
    // bits 4-7 give responsiveness 10. Sensor 5 follows, then target 0x58 = 88 - 128 = -40 °C,
    // then 20 % and 90 %.
    const hvPacket_t reply = makePacket(0x65, QByteArray("\x08\x00\x02\xa3\x05\x58\x14\x5a", 8));
    const AFCSettingsRecord record = afcRecordFromReply(reply);
    QCOMPARE(int(record.fanNumber), 2);
    QCOMPARE(int(record.valid), 1);
    QCOMPARE(int(record.responsiveness), 10);
    QCOMPARE(afcSettingsTexts(record),
        QStringList({"Enabled", "5", "-40 °C", "20 %", "90 %", "fan turns off", "10"}));
    AFCSettingsRecord cold = record;
    // A raw target of 0 is the lowest, -128 °C. Options 0x05 put 2 in bits 1-2, which has no text,
    // while 0x01 puts 0 there.
    cold.targetTempPlus128 = 0;
    cold.options = 0x05;
    QCOMPARE(afcSettingsTexts(cold).at(2), QStringLiteral("-128 °C"));
    QCOMPARE(afcSettingsTexts(cold).at(5), QStringLiteral("invalid value"));
    cold.options = 0x01;
    QCOMPARE(afcSettingsTexts(cold).at(5), QStringLiteral("min power used"));
    // Power text is not capped at 100: 255 shows as 255 %.
    QCOMPARE(afcPowerText(255), QStringLiteral("255 %"));
}

void TestLiveDisplayAfcLogic::afcTemperatures_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("text");
    // Readings are sixteenths of a degree, shown to three decimals. 0x0190 = 400 / 16 = 25.000,
    // and 0x07FF = 2047 / 16 = 127.9375, shown as 127.938.
    QTest::newRow("25") << 0x0190 << "25.000 °C";
    QTest::newRow("zero") << 0x0000 << "0.000 °C";
    QTest::newRow("largest positive") << 0x07FF << "127.938 °C";
    // The value is a 12-bit two's complement. 0xF5E = 3934 - 4096 = -162, and -162 / 16 = -10.125.
    // Sign bits set above bit 11 change nothing.
    QTest::newRow("-10.125 in 12 bits") << 0x0F5E << "-10.125 °C";
    QTest::newRow("-10.125 sign-extended to bit 13") << 0x3F5E << "-10.125 °C";
    QTest::newRow("-0.5") << 0x0FF8 << "-0.500 °C";
    QTest::newRow("-55") << 0x0C90 << "-55.000 °C";
    // Bit 14 alone marks a failed CRC and bit 15 marks a missing sensor. 0xFFFF has both, yet
    // reads as no data.
    QTest::newRow("CRC fail") << 0x4190 << "CRC fail";
    QTest::newRow("no sensor") << 0x8000 << "no sensor";
    QTest::newRow("no data") << 0xFFFF << "no data";
}

void TestLiveDisplayAfcLogic::afcTemperatures()
{
    QFETCH(int, raw);
    QFETCH(QString, text);
    // The low byte goes first and the high byte second.
    QCOMPARE(afcTemperatureText(uint8_t(raw), uint8_t(raw >> 8)), text);
}

// A reply cut short in the record that still holds the whole reply is dropped at every cut: the
// bytes past data_length would make it a good reply.
void TestLiveDisplayAfcLogic::afcShortRepliesOverFullOnes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("subCommand");
    QTest::newRow("settings") << QByteArray("\x08\x02\x03\x01\x00\x80\x00\x64", 8) << 8;
    QTest::newRow("powers") << QByteArray("\x01\x02"
                                          "abcdefghij",
        12) << 1;
    QTest::newRow("temperature") << QByteArray("\x04\x02\x00\x90\x01", 5) << 4;
}

void TestLiveDisplayAfcLogic::afcShortRepliesOverFullOnes()
{
    QFETCH(QByteArray, data);
    QFETCH(int, subCommand);
    // The full reply must pass first, so each -1 in the loop comes from the cut alone.
    const hvPacket_t full = makePacket(0x65, data);
    QCOMPARE(afcReplySubCommand(full, 2), subCommand);
    // Length 0 is included, and a failing check reports the length it cut at.
    for (int length = 0; length < data.size(); ++length)
        QVERIFY2(afcReplySubCommand(cutPacket(full, length), 2) == -1, qPrintable(QString::number(length)));
}

// No GUI application is needed because every function is called directly.
QTEST_GUILESS_MAIN(TestLiveDisplayAfcLogic)
#include "tst_livedisplayafclogic.moc"
