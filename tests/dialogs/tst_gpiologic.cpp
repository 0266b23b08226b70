// The GPIO pin tables and the IO dialog's packets and texts, called directly.
#include <QtTest>

#include "adcplot.h"
#include "gpiopackets.h"
#include "gpiopintables.h"
#include "testpackets.h"

// Lets a table pointer travel through a QTest data column; without it a column of type const
// GpioPinRow * would not compile.
Q_DECLARE_METATYPE(const GpioPinRow *)

class TestGpioLogic : public QObject
{
    Q_OBJECT

private slots:
    // Each name_data slot fills the rows that QtTest runs its paired slot over once per row, so
    // each pair must keep matching column names and types.
    void tableChoice_data();
    void tableChoice();
    void pinRowsAreBounded();
    void scanPlan_data();
    void scanPlan();
    void configurationTexts_data();
    void configurationTexts();
    void outputAndInputTexts();
    void replyClassification_data();
    void replyClassification();
    void adcDecoding_data();
    void adcDecoding();
    void adcReplyText();
    void updatePackets_data();
    void updatePackets();
    void followedWindow_data();
    void followedWindow();
    void shortRepliesOverFullOnes_data();
    void shortRepliesOverFullOnes();
};

void TestGpioLogic::tableChoice_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<const GpioPinRow *>("table");
    QTest::addColumn<int>("pins");
    // Passing every table through this lambda gives each row value the exact type const GpioPinRow
    // *, including nullptr, which would otherwise stream as std::nullptr_t and fail QtTest's
    // column type check.
    auto table = [](const GpioPinRow *rows) { return rows; };
    // 0x6C38 also sets the 0x8, 0x20, 0x400, 0x800, 0x2000 and 0x4000 bits that pick other tables
    // below, so the 0x10 bit must be checked first and give the 5-pin H1 table.
    QTest::newRow("741 over every other bit") << 0x10u + 0x6C00u + 0x28u << table(pinTableH1) << 5;
    QTest::newRow("284") << 0x8u << table(pinTableJ8) << 5;
    QTest::newRow("743") << 0x20u << table(pinTableJ8) << 5;
    QTest::newRow("761 old") << 0x40u << table(pinTableGPO) << 13;
    QTest::newRow("761 new") << 0x80u << table(pinTableGPO) << 13;
    QTest::newRow("769") << 0x100u << table(pinTableLED) << 13;
    QTest::newRow("913 early") << 0x200u << table(pinTableLED) << 13;
    QTest::newRow("913 f1.4") << 0x400u << table(pinTableADC) << 21;
    QTest::newRow("913 later") << 0x800u << table(pinTableADC) << 21;
    QTest::newRow("71 early") << 0x2000u << table(pinTableADC) << 21;
    QTest::newRow("71 later") << 0x4000u << table(pinTableADC) << 21;
    // A lone 0x1000 bit and an empty mask both yield a null table, and pinCount of a null table is
    // 0.
    QTest::newRow("759 has no pins") << 0x1000u << table(nullptr) << 0;
    QTest::newRow("not identified") << 0u << table(nullptr) << 0;
}

void TestGpioLogic::tableChoice()
{
    QFETCH(uint, mask);
    QFETCH(const GpioPinRow *, table);
    QFETCH(int, pins);
    QCOMPARE(pinTableForMask(mask), table);
    // The count goes through the same lookup, so each table's terminating row must sit right after
    // its last pin: 5 rows for H1 and J8, 13 for GPO and LED, 21 for ADC.
    QCOMPARE(pinCount(pinTableForMask(mask)), pins);
}

void TestGpioLogic::pinRowsAreBounded()
{
    // The terminating row and anything past it are no pin.
    QVERIFY(pinRow(pinTableH1, 4));
    // Row 5 of the 5-pin H1 table is its terminator, so an index equal to the pin count already
    // returns null, as do negative indices and a null table.
    QVERIFY(!pinRow(pinTableH1, 5));
    QVERIFY(!pinRow(pinTableH1, 20));
    QVERIFY(!pinRow(pinTableH1, -1));
    QVERIFY(!pinRow(nullptr, 0));
    // Names past row 12 do not follow the pin numbers.
    const GpioPinRow *adc1 = pinRow(pinTableADC, 14);
    QVERIFY(adc1);
    QCOMPARE(QString::fromLatin1(adc1->pinName), QStringLiteral("GPIO[6]"));
    QCOMPARE(QString::fromLatin1(adc1->defaultFunction), QStringLiteral("ADC1"));
    // Rows 14 and 20 carry GPIO[6] and GPIO[12], so callers must read a pin's name from its row
    // rather than build it from the index.
    QCOMPARE(QString::fromLatin1(pinRow(pinTableADC, 20)->pinName), QStringLiteral("GPIO[12]"));
    QCOMPARE(QString::fromLatin1(pinRow(pinTableLED, 12)->pinName), QStringLiteral("LED-0R"));
    QCOMPARE(QString::fromLatin1(pinRow(pinTableJ8, 4)->pinLocation), QStringLiteral("J9,P2"));
}

void TestGpioLogic::scanPlan_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("pins");
    QTest::newRow("741") << 0x10u << 0x23 << 5;
    QTest::newRow("284") << 0x8u << 0x23 << 5;
    QTest::newRow("761") << 0x80u << 0x23 << 13;
    // Read as 13 pins of the 761 family, shown with the LED table.
    QTest::newRow("769") << 0x100u << 0x23 << 13;
    // The early 913 bit reads 13 pins, like the 761 family, but with command 0x22, the command the
    // later 913 and 71 modules use for 21 pins.
    QTest::newRow("913 early") << 0x200u << 0x22 << 13;
    QTest::newRow("913 later") << 0x800u << 0x22 << 21;
    QTest::newRow("71") << 0x4000u << 0x22 << 21;
    QTest::newRow("759") << 0x1000u << 0 << 0;
}

void TestGpioLogic::scanPlan()
{
    QFETCH(uint, mask);
    QFETCH(int, command);
    QFETCH(int, pins);
    const GpioScanPlan plan = gpioScanPlan(mask);
    QCOMPARE(plan.pinCount, pins);
    // A plan with no pins carries no command worth checking, so the 759 row's 0 is never compared.
    if (pins)
        QCOMPARE(int(plan.command), command);
}

void TestGpioLogic::configurationTexts_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modeIndex");
    QTest::addColumn<bool>("input");
    // From these rows, bit 0x08 selects the custom texts, the low three bits pick the mode, mode 2
    // is the only input, and bits above the low four are ignored, so 0xF7 reads like 0x07.
    QTest::newRow("custom input") << 0x0A << "custom in: hi-z" << 1 << true;
    QTest::newRow("default input") << 0x02 << "default in: hi-z" << 0 << true;
    QTest::newRow("custom mode 0") << 0x08 << "custom out: strong up, resistive down" << 2 << false;
    QTest::newRow("custom mode 1") << 0x09 << "custom out: strong up, strong down" << 3 << false;
    QTest::newRow("custom mode 3") << 0x0B << "custom out: resistive up, strong down" << 4 << false;
    QTest::newRow("custom mode 4") << 0x0C << "custom out: strong drive up, hi-z" << 5 << false;
    QTest::newRow("custom mode 5") << 0x0D << "custom out: strong up, strong down" << 6 << false;
    // Mode 6 has no combo box item, so its index is -1 and its text reports it invalid.
    QTest::newRow("custom mode 6 has no item") << 0x0E << "custom invalid!" << -1 << false;
    QTest::newRow("custom mode 7") << 0x0F << "custom out: hi-z, strong drive down" << 7 << false;
    // Any configuration without bit 0x08 maps to index 0 whatever its mode, so index 0 cannot say
    // which mode was read.
    QTest::newRow("unused high bits") << 0xF7 << "default out: hi-z, strong drive down" << 0 << false;
}

void TestGpioLogic::configurationTexts()
{
    QFETCH(int, configuration);
    QFETCH(QString, text);
    QFETCH(int, modeIndex);
    QFETCH(bool, input);
    QCOMPARE(gpioConfigurationText(uint8_t(configuration)), text);
    QCOMPARE(gpioModeIndex(uint8_t(configuration)), modeIndex);
    QCOMPARE(gpioConfiguredAsInput(uint8_t(configuration)), input);
    // What the combo box shows is what "Update Port" sends back.
    if (modeIndex > 0)
        QCOMPARE(int(gpioModeCode(modeIndex)), configuration & 0x0F);
}

void TestGpioLogic::outputAndInputTexts()
{
    // Values 0 and 100 get words, and anything in between is shown as a PWM duty percentage.
    QCOMPARE(gpioOutputText(0), QStringLiteral("off"));
    QCOMPARE(gpioOutputText(100), QStringLiteral("on"));
    QCOMPARE(gpioOutputText(37), QStringLiteral("37% PWM"));
    // The cases show bit 0 as the level, bit 1 as the falling edge and bit 2 as the rising edge,
    // with higher bits ignored; 0xF5 keeps only bits 0 and 2.
    QCOMPARE(gpioInputText(0x07), QStringLiteral("high (rising & falling edge)"));
    QCOMPARE(gpioInputText(0x00), QStringLiteral("low (no edge)"));
    QCOMPARE(gpioInputText(0x02), QStringLiteral("low (falling edge)"));
    QCOMPARE(gpioInputText(0xF5), QStringLiteral("high (rising edge)"));
}

void TestGpioLogic::replyClassification_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("kind");
    // 0x800 picks the 21-pin ADC table and 0x80 the 13-pin GPO table, and each family is answered
    // only on its own command, 0x62 or 0x63 respectively.
    const uint graphic = 0x800, family761 = 0x80;
    // A 4-byte reply whose first byte names a pin is a pin reply: up to 0x1d (29) for the graphic
    // family, and up to 0x0c (12) for the 761 family.
    QTest::newRow("graphic pin reply") << graphic << 0x62 << QByteArray("\x1d\x00\x00\x02", 4) << int(GpioPinReply);
    QTest::newRow("graphic pin past 29") << graphic << 0x62 << QByteArray("\x1e\x00\x00\x02", 4) << int(GpioReplyIgnored);
    // Seven bytes starting with 0x0d (13) make an ADC reply only for the graphic family; the 761
    // family ignores the same bytes.
    QTest::newRow("graphic ADC reply") << graphic << 0x62 << QByteArray(7, '\x0d') << int(GpioAdcReply);
    // Fewer than four bytes, including none at all, is never classified as a reply.
    QTest::newRow("graphic short") << graphic << 0x62 << QByteArray(3, '\x01') << int(GpioReplyIgnored);
    QTest::newRow("graphic gets no 0x63") << graphic << 0x63 << QByteArray(4, '\x01') << int(GpioReplyIgnored);
    QTest::newRow("761 pin reply") << family761 << 0x63 << QByteArray("\x0c\x00\x00\x02", 4) << int(GpioPinReply);
    QTest::newRow("761 pin 13") << family761 << 0x63 << QByteArray("\x0d\x00\x00\x02", 4) << int(GpioReplyIgnored);
    QTest::newRow("761 has no ADC") << family761 << 0x63 << QByteArray(7, '\x0d') << int(GpioReplyIgnored);
    QTest::newRow("761 gets no 0x62") << family761 << 0x62 << QByteArray(4, '\x01') << int(GpioReplyIgnored);
    QTest::newRow("empty") << family761 << 0x63 << QByteArray() << int(GpioReplyIgnored);
}

void TestGpioLogic::replyClassification()
{
    QFETCH(uint, mask);
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(int, kind);
    QCOMPARE(int(classifyGpioReply(mask, makePacket(uint8_t(command), data))), kind);
}

void TestGpioLogic::adcDecoding_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("average");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // The channel is the first byte minus 13, and the next three little-endian 16-bit fields are
    // average, minimum and maximum: 00 80 gives 0x8000, 00 08 gives 0x800, and ff 0f gives 0xFFF.
    QTest::newRow("ADC0") << 0x62 << QByteArray("\x0d\x00\x80\x00\x08\xff\x0f", 7) << true << 0 << 0x8000 << 0x800 << 0xFFF;
    QTest::newRow("ADC1 full scale") << 0x62 << QByteArray("\x0e\xf0\xff\xff\x0f\xff\x0f", 7) << true << 1 << 0xFFF0 << 0xFFF << 0xFFF;
    // Only first bytes 13 and 14 are ADC channels, only a 7-byte payload is decoded, and only
    // under command 0x62.
    QTest::newRow("pin 12") << 0x62 << QByteArray("\x0c\x00\x80\x00\x08\xff\x0f", 7) << false << 0 << 0 << 0 << 0;
    QTest::newRow("pin 15") << 0x62 << QByteArray("\x0f\x00\x80\x00\x08\xff\x0f", 7) << false << 0 << 0 << 0 << 0;
    QTest::newRow("pin reply length") << 0x62 << QByteArray("\x0d\x00\x80\x00", 4) << false << 0 << 0 << 0 << 0;
    QTest::newRow("761 command") << 0x63 << QByteArray("\x0d\x00\x80\x00\x08\xff\x0f", 7) << false << 0 << 0 << 0 << 0;
}

void TestGpioLogic::adcDecoding()
{
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(bool, accepted);
    AdcReading reading;
    QCOMPARE(decodeAdcReply(makePacket(uint8_t(command), data), &reading), accepted);
    if (!accepted)
        return;
    QFETCH(int, channel);
    QFETCH(int, average);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QCOMPARE(int(reading.channel), channel);
    QCOMPARE(int(reading.averageRaw), average);
    QCOMPARE(int(reading.minimumRaw), minimum);
    QCOMPARE(int(reading.maximumRaw), maximum);
    // The average carries sixteen times the resolution of the minimum and maximum.
    QVERIFY(qAbs(reading.averageVolts - average / 16.0 * 3.3 / 4095) < 1e-9);
    // Minimum and maximum are 12-bit counts on 3.3 V, so 4095 gives exactly 3.3 and 2048 gives
    // about 1.6504, while the average 0x8000 is first divided by 16 to reach that same 2048.
    QVERIFY(qAbs(reading.minimumVolts - minimum * 3.3 / 4095) < 1e-9);
    QVERIFY(qAbs(reading.maximumVolts - maximum * 3.3 / 4095) < 1e-9);
}

void TestGpioLogic::adcReplyText()
{
    // Average 0x8000 (2048 counts), minimum 0x800, maximum 0xFFF.
    QCOMPARE(::adcReplyText(makePacket(0x62, QByteArray("\x0d\x00\x80\x00\x08\xff\x0f", 7))),
        QStringLiteral("avg/min/max(raw):32768/2048/4095 avg/min/max(volts-uncal):1.65/1.65/3.3"));
    // First byte 0x14 (20) is not an ADC pin, so the same measurement bytes yield only "invalid
    // data".
    QCOMPARE(::adcReplyText(makePacket(0x62, QByteArray("\x14\x00\x80\x00\x08\xff\x0f", 7))),
        QStringLiteral("invalid data"));
}

void TestGpioLogic::updatePackets_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("pin");
    QTest::addColumn<int>("pinCount");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("modeIndex");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("setData");
    QTest::addColumn<int>("readCommand");
    // The set packet always goes out as 0x22 carrying pin, value and mode code: pin 8, value 37
    // (0x25) and index 2 (code 0x08) give 08 25 08, and the read-back uses the family's own
    // command.
    QTest::newRow("761 output") << 0x80u << 8 << 13 << 37 << 2 << int(GpioUpdateOk) << QByteArray("\x08\x25\x08", 3) << 0x23;
    // Index 0 sends mode code 0, and graphic modules read back with 0x22, as the early 913 does
    // too.
    QTest::newRow("graphic default") << 0x800u << 20 << 21 << 100 << 0 << int(GpioUpdateOk) << QByteArray("\x14\x64\x00", 3) << 0x22;
    QTest::newRow("913 early reads with 0x22") << 0x200u << 3 << 13 << 0 << 7 << int(GpioUpdateOk) << QByteArray("\x03\x00\x0f", 3) << 0x22;
    QTest::newRow("input on a GPIO pin") << 0x80u << 4 << 13 << 0 << 1 << int(GpioUpdateOk) << QByteArray("\x04\x00\x0a", 3) << 0x23;
    // Asking for input on pin 5 of the 761 table or pin 12 of the graphic table is refused as
    // output-only, while pin 13 of the graphic table takes input code 0x0A.
    QTest::newRow("input on GPO 5") << 0x80u << 5 << 13 << 0 << 1 << int(GpioUpdateOutputOnly) << QByteArray() << 0;
    QTest::newRow("input on LED 12") << 0x800u << 12 << 21 << 0 << 1 << int(GpioUpdateOutputOnly) << QByteArray() << 0;
    QTest::newRow("input on pin 13") << 0x800u << 13 << 21 << 0 << 1 << int(GpioUpdateOk) << QByteArray("\x0d\x00\x0a", 3) << 0x22;
    // A negative pin, a pin at or past the pin count, or a count of 0 gives no pin and no packets.
    QTest::newRow("no pin selected") << 0x80u << -1 << 13 << 50 << 2 << int(GpioUpdateNoPin) << QByteArray() << 0;
    QTest::newRow("row past a 5-pin table") << 0x10u << 5 << 5 << 50 << 2 << int(GpioUpdateNoPin) << QByteArray() << 0;
    QTest::newRow("module without pins") << 0x1000u << 0 << 0 << 50 << 2 << int(GpioUpdateNoPin) << QByteArray() << 0;
}

void TestGpioLogic::updatePackets()
{
    QFETCH(uint, mask);
    QFETCH(int, pin);
    QFETCH(int, pinCount);
    QFETCH(int, value);
    QFETCH(int, modeIndex);
    QFETCH(int, result);
    QFETCH(QByteArray, setData);
    QFETCH(int, readCommand);
    hvPacket_t setPacket, readBack;
    QCOMPARE(int(gpioUpdatePackets(mask, pin, pinCount, value, modeIndex, &setPacket, &readBack)), result);
    // The packets are written only on success, so other results leave nothing to compare.
    if (result != GpioUpdateOk)
        return;
    QCOMPARE(int(setPacket.command), 0x22);
    QCOMPARE(packetPayload(setPacket), setData);
    QCOMPARE(int(readBack.command), readCommand);
    // The read-back payload is just the pin number, asking for that one pin's state.
    QCOMPARE(packetPayload(readBack), QByteArray(1, char(pin)));
}

void TestGpioLogic::followedWindow_data()
{
    QTest::addColumn<int>("periodIndex");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("windowMs");
    // Per the row names, index 2 is a 1 s period, 5 is 50 ms and 0 is 30 s; the window is the
    // elapsed time capped at 200 periods, so 1 s caps at 200000 ms and 900000 ms elapsed still
    // shows 200000.
    QTest::newRow("1 s, growing") << 2 << qint64(50000) << qint64(50000);
    QTest::newRow("1 s, full at 200 s") << 2 << qint64(200000) << qint64(200000);
    QTest::newRow("1 s, scrolling") << 2 << qint64(900000) << qint64(200000);
    QTest::newRow("50 ms stops at 10 s") << 5 << qint64(12000) << qint64(10000);
    QTest::newRow("30 s reaches 6000 s") << 0 << qint64(7000000) << qint64(6000000);
    // One second short of the 6000 s cap, the window still equals the elapsed time.
    QTest::newRow("30 s still growing") << 0 << qint64(5999000) << qint64(5999000);
}

void TestGpioLogic::followedWindow()
{
    QFETCH(int, periodIndex);
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, windowMs);
    QCOMPARE(adcWindowMs(adcScanRateForIndex(periodIndex), elapsedMs), windowMs);
}

// A reply cut short in the record that still holds the whole reply is refused at every cut:
// the bytes past data_length would make it a good reply.
void TestGpioLogic::shortRepliesOverFullOnes_data()
{
    // Each row holds a full reply that is accepted as it stands; the test then shortens only its
    // recorded length.
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("kind");
    const uint graphic = 0x800, family761 = 0x80;
    // The pin replies are already four bytes long, so their cuts run from 0 to 3 and never reach
    // the length-4 exception.
    QTest::newRow("graphic pin reply")
        << graphic << 0x62 << QByteArray("\x05\x01\x64\x0a", 4) << int(GpioPinReply);
    QTest::newRow("graphic ADC reply")
        << graphic << 0x62 << QByteArray("\x0d\x00\x80\x00\x08\xff\x0f", 7) << int(GpioAdcReply);
    QTest::newRow("761 pin reply") << family761 << 0x63 << QByteArray("\x05\x01\x64\x0a", 4)
                                   << int(GpioPinReply);
}

void TestGpioLogic::shortRepliesOverFullOnes()
{
    QFETCH(uint, mask);
    QFETCH(int, command);
    QFETCH(QByteArray, data);
    QFETCH(int, kind);
    const hvPacket_t full = makePacket(uint8_t(command), data);
    QCOMPARE(int(classifyGpioReply(mask, full)), kind);
    AdcReading reading;
    // The full record decodes as ADC only in the row classified as an ADC reply, so the decoder
    // refuses pin replies even at full length.
    QCOMPARE(decodeAdcReply(full, &reading), kind == GpioAdcReply);
    // A 7-byte ADC reply cut to 4 is a pin reply's length, and pin 13 is a pin of the graphic table.
    for (int length = 0; length < data.size(); ++length) {
        const hvPacket_t cut = cutPacket(full, length);
        // ADC decoding must refuse every shorter length, including 4, where the first byte 0x0d
        // still names a valid pin.
        QVERIFY2(!decodeAdcReply(cut, &reading), qPrintable(QString::number(length)));
        if (length != 4)
            QVERIFY2(classifyGpioReply(mask, cut) == GpioReplyIgnored, qPrintable(QString::number(length)));
    }
}

// Runs the tests under a QCoreApplication, since none of the tested functions need widgets.
QTEST_GUILESS_MAIN(TestGpioLogic)
#include "tst_gpiologic.moc"
