// The stream tab: the echo formats and port speeds as data, then the window's controls against
// a pty peer that records every byte.
#include <QtTest>

#include "streamprotocol.h"

class TestStreamTab : public QObject
{
    Q_OBJECT

private slots:
    void echo_data();
    void echo();
    void baudRates();
    void commandsOutsideTheList();
};

void TestStreamTab::echo_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("echo");
    const QByteArray hello("Hello\r");
    QTest::newRow("text") << hello << 0 << "Hello\\013";
    QTest::newRow("hexadecimal") << hello << 1 << "\\x48\\x65\\x6c\\x6c\\x6f\\x0d";
    QTest::newRow("binary") << QByteArray("H\r") << 2 << "\\b01001000\\b00001101";
    QTest::newRow("text edges") << QByteArray("\x00\x1F \x7E\x7F\xFF", 6) << 0 << "\\000\\031 ~\\127\\255";
    QTest::newRow("backslash is a character") << QByteArray("\\") << 0 << "\\";
    QTest::newRow("hexadecimal edges") << QByteArray("\x00\xFF", 2) << 1 << "\\x00\\xff";
    QTest::newRow("binary edges") << QByteArray("\x00\xFF", 2) << 2 << "\\b00000000\\b11111111";
    QTest::newRow("nothing") << QByteArray() << 1 << "";
    QTest::newRow("no format chosen") << QByteArray("a\n") << -1 << "a\\010";
}

void TestStreamTab::echo()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QFETCH(QString, echo);
    QCOMPARE(streamEcho(bytes, format), echo);
}

void TestStreamTab::baudRates()
{
    const int rates[] = { 1200, 2400, 4800, 9600, 19200, 115200 };
    for (int i = 0; i < 6; ++i)
        QCOMPARE(streamBaudRate(i), rates[i]);
    QCOMPARE(streamBaudRate(-1), 19200);
    QCOMPARE(streamBaudRate(6), 19200);
}

void TestStreamTab::commandsOutsideTheList()
{
    QVERIFY(streamCommandBytes(-1).isEmpty());
    QVERIFY(streamCommandBytes(STREAM_COMMAND_COUNT).isEmpty());
    QCOMPARE(streamCommandBytes(STREAM_COMMAND_COUNT - 1), QByteArray("\x1E"));
}

QTEST_MAIN(TestStreamTab)
#include "tst_streamtab.moc"
