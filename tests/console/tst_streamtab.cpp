// The stream tab: the echo formats and port speeds as data, then the window's controls against
// a pty peer that records every byte.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include "consoleconnect.h"
#include "mainwindow.h"
#include "pngdump.h"
#include "simmodule.h"
#include "streamprotocol.h"

class StreamWindow : public MainWindow
{
    Q_OBJECT

public:
    StreamWindow()
    {
        // Replaces the window's warning hook so each warning is recorded as "title|text" instead
        // of being shown, letting tests assert on warnings without user interaction.
        showWarning = [this](const QString &title, const QString &text) { warnings.append(title + '|' + text); };
    }
    // Warnings in the order they were raised; most tests expect this list to stay empty.
    QStringList warnings;
};

// A module of the stream protocol: it only takes bytes, and the test reads what it took.
class StreamModule : public SimModule
{
public:
    StreamModule()
    {
        // The handler ignores each chunk; tests check what arrived through receivedBytes()
        // instead.
        setRawHandler([](const QByteArray &) {});
    }
};

// The eleven controls that opening the stream port enables and closing it disables. The baud-rate
// box is left out because it works the other way round: it is enabled only while the port is
// closed.
static const char *const streamControlNames[] = { "brightness752HS", "contrast752HS", "reboot752PB",
    "informationScreen725PB", "commandType752CB", "sendCommand752PB", "data752LE", "sendData752PB",
    "outgoingData752LE", "displayFormat752CB", "clearData752PB" };

class TestStreamTab : public QObject
{
    Q_OBJECT

private slots:
    void echo_data();
    void echo();
    void baudRates();
    void commandsOutsideTheList();
    void openAndClose();
    void controls_data();
    void controls();
    void everyCommandOfTheList();
    void sliderSteps();
    void echoFormats();
    void dataLinesSentWhole_data();
    void dataLinesSentWhole();
    void emptyDataLine();
    void otherTabClosesStreamPort();
    void packetPortErrorClosesStreamPort();
    void portThatCannotOpen();
    void peerThatStopsReading();

private:
    static bool openStream(MainWindow *window, const QString &path);
    static QSerialPort *streamPort(MainWindow *window);
    static QStringList enabledControls(MainWindow *window);
};

void TestStreamTab::echo_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("echo");
    const QByteArray hello("Hello\r");
    // Text format writes printable bytes as themselves and every other byte as a backslash plus
    // three decimal digits, so '\r' (0x0D, 13) becomes \013.
    QTest::newRow("text") << hello << 0 << "Hello\\013";
    // Hexadecimal writes each byte as \x with two lowercase digits: 'H' is 0x48, so it becomes
    // \x48.
    QTest::newRow("hexadecimal") << hello << 1 << "\\x48\\x65\\x6c\\x6c\\x6f\\x0d";
    // Binary writes each byte as \b with eight bits: 'H' (72) becomes \b01001000.
    QTest::newRow("binary") << QByteArray("H\r") << 2 << "\\b01001000\\b00001101";
    // Printable runs from space through '~'. 0x1F, 0x7F and 0xFF fall outside it and become \031,
    // \127 and \255.
    QTest::newRow("text edges") << QByteArray("\x00\x1F \x7E\x7F\xFF", 6) << 0 << "\\000\\031 ~\\127\\255";
    // A backslash byte is echoed as a single backslash, not escaped, in text format.
    QTest::newRow("backslash is a character") << QByteArray("\\") << 0 << "\\";
    QTest::newRow("hexadecimal edges") << QByteArray("\x00\xFF", 2) << 1 << "\\x00\\xff";
    QTest::newRow("binary edges") << QByteArray("\x00\xFF", 2) << 2 << "\\b00000000\\b11111111";
    QTest::newRow("nothing") << QByteArray() << 1 << "";
    // A format of -1, as from a combo box with no selection, falls back to text, so '\n' (10)
    // shows as \010.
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
    // Indices 0 to 5 follow the order of the baud-rate combo box, so index 5 selects 115200 and
    // index 3 selects 9600 in the window tests.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(streamBaudRate(i), rates[i]);
    // An index outside 0..5 falls back to 19200 instead of failing.
    QCOMPARE(streamBaudRate(-1), 19200);
    QCOMPARE(streamBaudRate(6), 19200);
}

void TestStreamTab::commandsOutsideTheList()
{
    // Indices just outside the list on either side yield no bytes, so there is nothing to send.
    QVERIFY(streamCommandBytes(-1).isEmpty());
    QVERIFY(streamCommandBytes(STREAM_COMMAND_COUNT).isEmpty());
    QCOMPARE(streamCommandBytes(STREAM_COMMAND_COUNT - 1), QByteArray("\x1E"));
}

bool TestStreamTab::openStream(MainWindow *window, const QString &path)
{
    // Adding the path and selecting it is what opens the port; the window reacts to the index
    // change, so no separate open call exists.
    auto *chooser = widgetNamed<QComboBox>(window, "comPort752CB");
    chooser->addItem(path, path);
    chooser->setCurrentIndex(chooser->count() - 1);
    // Success is read from the status label, so this also returns false when opening fails and the
    // window reports it.
    return widgetNamed<QLabel>(window, "status752L")->text() == QLatin1String("COM port open");
}

// The stream port is the window's own; the packet port belongs to the packet interface.
QSerialPort *TestStreamTab::streamPort(MainWindow *window)
{
    // Only direct children are searched, so a port owned deeper in the object tree, such as the
    // packet interface's, is not counted. A count other than exactly one is reported as no stream
    // port.
    const QList<QSerialPort *> ports = window->findChildren<QSerialPort *>(QString(), Qt::FindDirectChildrenOnly);
    return ports.size() == 1 ? ports.first() : nullptr;
}

QStringList TestStreamTab::enabledControls(MainWindow *window)
{
    QStringList names;
    for (const char *name : streamControlNames)
        if (window->findChild<QWidget *>(QLatin1String(name))->isEnabled())
            names.append(QLatin1String(name));
    return names;
}

void TestStreamTab::openAndClose()
{
    StreamModule module;
    StreamWindow window;
    // Before any port is opened, the stream controls are disabled and only the baud box can be
    // used.
    QVERIFY(enabledControls(&window).isEmpty());
    QVERIFY(widgetNamed<QComboBox>(&window, "baudRate752CB")->isEnabled());
    QVERIFY(!streamPort(&window));

    widgetNamed<QComboBox>(&window, "baudRate752CB")->setCurrentIndex(5);
    QVERIFY(openStream(&window, module.devicePath()));
    // All eleven listed controls are enabled once the port opens.
    QCOMPARE(enabledControls(&window).size(), 11);
    QVERIFY(!widgetNamed<QComboBox>(&window, "baudRate752CB")->isEnabled());
    QVERIFY(!widgetNamed<QToolButton>(&window, "portClose752TB")->isHidden());
    QVERIFY(streamPort(&window));
    // The rate comes from the box index chosen before opening: index 5 gives 115200.
    QCOMPARE(streamPort(&window)->baudRate(), 115200);

    widgetNamed<QLineEdit>(&window, "data752LE")->setText(QStringLiteral("abc"));
    widgetNamed<QPushButton>(&window, "sendData752PB")->click();
    QVERIFY(!widgetNamed<QTextEdit>(&window, "outgoingData752LE")->toPlainText().isEmpty());

    // Choosing the prompt closes the port and empties the data line and the echo.
    widgetNamed<QComboBox>(&window, "comPort752CB")->setCurrentIndex(0);
    QCOMPARE(widgetNamed<QLabel>(&window, "status752L")->text(), QStringLiteral("COM port closed"));
    QVERIFY(enabledControls(&window).isEmpty());
    QVERIFY(widgetNamed<QComboBox>(&window, "baudRate752CB")->isEnabled());
    QVERIFY(widgetNamed<QToolButton>(&window, "portClose752TB")->isHidden());
    QVERIFY(!streamPort(&window));
    // Closing also empties the pending data line and the echo, so text typed for one session does
    // not carry over to the next.
    QVERIFY(widgetNamed<QLineEdit>(&window, "data752LE")->text().isEmpty());
    QVERIFY(widgetNamed<QTextEdit>(&window, "outgoingData752LE")->toPlainText().isEmpty());

    // The close button does the same; the port opens again at the baud chosen meanwhile.
    widgetNamed<QComboBox>(&window, "baudRate752CB")->setCurrentIndex(3);
    QVERIFY(openStream(&window, module.devicePath()));
    // The rate is read again at each open: index 3 chosen while closed gives 9600.
    QCOMPARE(streamPort(&window)->baudRate(), 9600);
    widgetNamed<QToolButton>(&window, "portClose752TB")->click();
    QVERIFY(!streamPort(&window));
    QCOMPARE(widgetNamed<QLabel>(&window, "status752L")->text(), QStringLiteral("COM port closed"));
    QCOMPARE(window.warnings, QStringList());
}

void TestStreamTab::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("echo");
    // The slider sends the command byte 0x0E followed by its value as one byte: 40 is 0x28, which
    // is '(' and echoes as printable.
    QTest::newRow("brightness to 40") << "brightness" << QByteArray("\x0E\x28") << "\\014(";
    QTest::newRow("contrast to 0") << "contrast" << QByteArray("\x0F\x00", 2) << "\\015\\000";
    QTest::newRow("reboot") << "reboot" << QByteArray(STREAM_REBOOT, 2) << "\\026\\026";
    QTest::newRow("information screen") << "information" << QByteArray("\x1F") << "\\031";
    // Decimal escapes in the data line name bytes directly: \009\000\001 sends 9, 0, 1. The echo
    // shows the same text because all three bytes are non-printable.
    QTest::newRow("data line as entry 8") << "data:\\009\\000\\001" << QByteArray("\x09\x00\x01", 3)
                                          << "\\009\\000\\001";
    // A single line can mix plain text with hexadecimal (\x0d), backslash (\\) and binary
    // (\b00000001) escapes. It yields 'H', 'i', 13, '\\', 1.
    QTest::newRow("data line, text and escapes") << "data:Hi\\x0d\\\\\\b00000001" << QByteArray("Hi\r\\\x01")
                                                 << "Hi\\013\\\\001";
}

void TestStreamTab::controls()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, echo);
    StreamModule module;
    StreamWindow window;
    QVERIFY(openStream(&window, module.devicePath()));
    // The row's control column picks the action. Any value not matched below starts with "data:",
    // and mid(5) removes that prefix to leave the line's text.
    if (control == QLatin1String("brightness")) {
        widgetNamed<QSlider>(&window, "brightness752HS")->setValue(40);
        QCOMPARE(widgetNamed<QLabel>(&window, "brightness752L")->text(), QStringLiteral("40%"));
    } else if (control == QLatin1String("contrast")) {
        widgetNamed<QSlider>(&window, "contrast752HS")->setValue(0);
        QCOMPARE(widgetNamed<QLabel>(&window, "contrast752L")->text(), QStringLiteral("0%"));
    } else if (control == QLatin1String("reboot")) {
        widgetNamed<QPushButton>(&window, "reboot752PB")->click();
    } else if (control == QLatin1String("information")) {
        widgetNamed<QPushButton>(&window, "informationScreen725PB")->click();
    } else {
        auto *line = widgetNamed<QLineEdit>(&window, "data752LE");
        line->setText(control.mid(5));
        // Return in the data line sends it just as the send button does.
        QTest::keyClick(line, Qt::Key_Return);
    }
    // QTRY_COMPARE retries because the bytes reach the module asynchronously through the pty.
    QTRY_COMPARE(module.receivedBytes(), bytes);
    QCOMPARE(widgetNamed<QTextEdit>(&window, "outgoingData752LE")->toPlainText(), echo);
    QCOMPARE(window.warnings, QStringList());
}

// Each entry sends the bytes its text names, up to the first parameter that the user supplies.
void TestStreamTab::everyCommandOfTheList()
{
    StreamModule module;
    StreamWindow window;
    QVERIFY(openStream(&window, module.devicePath()));
    auto *list = widgetNamed<QComboBox>(&window, "commandType752CB");
    QCOMPARE(list->count(), STREAM_COMMAND_COUNT);
    // Matches one part that is exactly a backslash and three decimal digits, such as \014, after
    // trimming.
    const QRegularExpression escape(QStringLiteral("^\\\\(\\d{3})$"));
    QByteArray expected;
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->itemText(i);
        // Takes the text between the first '(' and the following ')' of the entry's label.
        const QString inside = text.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        QByteArray named;
        for (const QString &part : inside.split(QLatin1Char(','))) {
            const QRegularExpressionMatch match = escape.match(part.trimmed());
            // The first part that is not such an escape stands for a parameter the user supplies,
            // so byte collection stops there.
            if (!match.hasMatch())
                break;
            named += char(match.captured(1).toInt());
        }
        // Every entry must name at least one byte in its label, or the row fails and reports its
        // text.
        QVERIFY2(!named.isEmpty(), qPrintable(text));
        // The label and streamCommandBytes must agree, and both must match what the send button
        // puts on the wire.
        QCOMPARE(streamCommandBytes(i), named);
        list->setCurrentIndex(i);
        widgetNamed<QPushButton>(&window, "sendCommand752PB")->click();
        // Each send appends to the module's buffer, so the expected total is every command's bytes
        // in list order.
        expected += named;
    }
    QTRY_COMPARE(module.receivedBytes(), expected);
    QCOMPARE(window.warnings, QStringList());
}

// One pair per slider step, by keyboard as by code.
void TestStreamTab::sliderSteps()
{
    StreamModule module;
    StreamWindow window;
    QVERIFY(openStream(&window, module.devicePath()));
    auto *slider = widgetNamed<QSlider>(&window, "contrast752HS");
    // Each value change sends 0x0F followed by the value. 40, then 41 and 42 from two Right
    // presses, then 41 from Left give four pairs.
    slider->setValue(40);
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Left);
    QTRY_COMPARE(module.receivedBytes(), QByteArray("\x0F\x28\x0F\x29\x0F\x2A\x0F\x29"));
    // The label follows the last value sent, 41.
    QCOMPARE(widgetNamed<QLabel>(&window, "contrast752L")->text(), QStringLiteral("41%"));
}

void TestStreamTab::echoFormats()
{
    StreamModule module;
    StreamWindow window;
    QVERIFY(openStream(&window, module.devicePath()));
    auto *line = widgetNamed<QLineEdit>(&window, "data752LE");
    auto *format = widgetNamed<QComboBox>(&window, "displayFormat752CB");
    auto *echo = widgetNamed<QTextEdit>(&window, "outgoingData752LE");
    line->setText(QStringLiteral("Hello\\013"));
    format->setCurrentIndex(1);
    widgetNamed<QPushButton>(&window, "sendData752PB")->click();
    // A hexadecimal echo of "Hello\r" shows the data line's escape \013 decoded to 0x0D.
    QCOMPARE(echo->toPlainText(), QStringLiteral("\\x48\\x65\\x6c\\x6c\\x6f\\x0d"));
    format->setCurrentIndex(2);
    line->setText(QStringLiteral("H"));
    widgetNamed<QPushButton>(&window, "sendData752PB")->click();
    // Echoes accumulate. The binary echo of 'H' follows the earlier hexadecimal text with no
    // separator, and each send uses the format selected at that moment.
    QVERIFY(echo->toPlainText().endsWith(QStringLiteral("\\x0d\\b01001000")));
    widgetNamed<QPushButton>(&window, "clearData752PB")->click();
    QVERIFY(echo->toPlainText().isEmpty());
    // Clearing the echo leaves the data line as it was.
    QCOMPARE(line->text(), QStringLiteral("H"));
    QTRY_COMPARE(module.receivedBytes(), QByteArray("Hello\rH"));
}

void TestStreamTab::dataLinesSentWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QString escapes;
    QByteArray escaped;
    for (int i = 0; i < 127; ++i) {
        // i + 100 runs from 100 (0x64) to 226 (0xe2), so every escape is exactly four characters.
        escapes += QStringLiteral("\\x%1").arg(i + 100, 2, 16, QLatin1Char('0'));
        escaped += char(i + 100);
    }
    QTest::newRow("300 characters") << QString(300, QLatin1Char('z')) << QByteArray(300, 'z');
    // The line keeps only its first 511 characters, so 600 typed give 511 bytes.
    QTest::newRow("511 characters, the line's limit") << QString(600, QLatin1Char('y')) << QByteArray(511, 'y');
    // 128 characters hold 32 four-character escapes. That makes 508 characters, within the 511
    // limit, which decode to 380 + 32 = 412 bytes, more than 255.
    QTest::newRow("escapes past 255 bytes") << QString(380, QLatin1Char('e')) + escapes.left(128)
                                            << QByteArray(380, 'e') + escaped.left(32);
}

// However many bytes a line yields, all of them go out, and the echo shows all of them.
void TestStreamTab::dataLinesSentWhole()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    StreamModule module;
    StreamWindow window;
    QVERIFY(openStream(&window, module.devicePath()));
    auto *line = widgetNamed<QLineEdit>(&window, "data752LE");
    line->setText(text);
    widgetNamed<QPushButton>(&window, "sendData752PB")->click();
    QTRY_COMPARE(module.receivedBytes(), bytes);
    // The echo in text format must match the decoded bytes in full, not just a prefix of them.
    QCOMPARE(widgetNamed<QTextEdit>(&window, "outgoingData752LE")->toPlainText(), streamEcho(bytes, 0));
    QCOMPARE(window.warnings, QStringList());
}

void TestStreamTab::emptyDataLine()
{
    StreamModule module;
    StreamWindow window;
    QVERIFY(openStream(&window, module.devicePath()));
    // An empty data line sends nothing.
    widgetNamed<QPushButton>(&window, "sendData752PB")->click();
    // With no command selected, the send button sends nothing, matching streamCommandBytes(-1)
    // being empty.
    widgetNamed<QComboBox>(&window, "commandType752CB")->setCurrentIndex(-1);
    widgetNamed<QPushButton>(&window, "sendCommand752PB")->click();
    widgetNamed<QPushButton>(&window, "informationScreen725PB")->click();
    // Only the information screen's 0x1F arrives, so the two sends before it produced no bytes.
    QTRY_COMPARE(module.receivedBytes(), QByteArray("\x1F"));
    QCOMPARE(widgetNamed<QTextEdit>(&window, "outgoingData752LE")->toPlainText(), QStringLiteral("\\031"));
}

void TestStreamTab::otherTabClosesStreamPort()
{
    StreamModule module;
    StreamWindow window;
    // A fixed size keeps the saved screenshot's layout the same from run to run.
    window.resize(1220, 775);
    auto *tabs = widgetNamed<QTabWidget>(&window, "moduleSectionTW");
    tabs->setCurrentIndex(1);
    QVERIFY(openStream(&window, module.devicePath()));
    widgetNamed<QSlider>(&window, "brightness752HS")->setValue(75);
    // Entry 32 sends the single byte 0x0D, as the expected bytes below show.
    widgetNamed<QComboBox>(&window, "commandType752CB")->setCurrentIndex(32);
    widgetNamed<QPushButton>(&window, "sendCommand752PB")->click();
    widgetNamed<QLineEdit>(&window, "data752LE")->setText(QStringLiteral("Line two\\013"));
    widgetNamed<QPushButton>(&window, "sendData752PB")->click();
    // This line is left unsent, so it shows in the screenshot without adding to the received
    // bytes.
    widgetNamed<QLineEdit>(&window, "data752LE")->setText(QStringLiteral("\\017\\000\\001"));
    // 75 is 0x4B after the brightness byte 0x0E, then 0x0D from entry 32, then the data line with
    // \013 decoded to '\r'.
    QTRY_COMPARE(module.receivedBytes(), QByteArray("\x0E\x4B\x0DLine two\r"));
    saveScreenshot(&window, QStringLiteral("quillon_stream_tab"));

    // Switching from tab 1 to tab 2 closes the stream port, disables its controls and clears the
    // echo.
    tabs->setCurrentIndex(2);
    QVERIFY(!streamPort(&window));
    QCOMPARE(widgetNamed<QLabel>(&window, "status752L")->text(), QStringLiteral("COM port closed"));
    QVERIFY(enabledControls(&window).isEmpty());
    QVERIFY(widgetNamed<QTextEdit>(&window, "outgoingData752LE")->toPlainText().isEmpty());
}

void TestStreamTab::packetPortErrorClosesStreamPort()
{
    StreamModule module;
    StreamWindow window;
    QVERIFY(openStream(&window, module.devicePath()));
    // An error reported for the packet port also closes the stream port, and its message goes to
    // the main status label.
    window.portError(QStringLiteral("Input/output error"));
    QVERIFY(!streamPort(&window));
    QCOMPARE(widgetNamed<QLabel>(&window, "status752L")->text(), QStringLiteral("COM port closed"));
    QCOMPARE(widgetNamed<QLabel>(&window, "statusL")->text(), QStringLiteral("Input/output error"));
}

void TestStreamTab::portThatCannotOpen()
{
    StreamWindow window;
    QVERIFY(!openStream(&window, QStringLiteral("/nonexistent/ttyHV9")));
    // A failed open raises exactly one warning, with the title "Error..." and a quoted reason
    // after "Error opening port: ".
    QCOMPARE(window.warnings.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Error...\\|Error opening port: \\\".+\\\"$")).match(window.warnings.first()).hasMatch(),
        qPrintable(window.warnings.first()));
    QCOMPARE(widgetNamed<QLabel>(&window, "status752L")->text(), QStringLiteral("Could not open COM port"));
    // The chooser falls back to the prompt entry, so choosing the same path again triggers another
    // attempt.
    QCOMPARE(widgetNamed<QComboBox>(&window, "comPort752CB")->currentIndex(), 0);
    QVERIFY(!streamPort(&window));
    QVERIFY(enabledControls(&window).isEmpty());
    QVERIFY(widgetNamed<QComboBox>(&window, "baudRate752CB")->isEnabled());
}

// A module that stops reading: once the line is full a send ends with a warning instead of
// piling the bytes up, and the port stays open.
void TestStreamTab::peerThatStopsReading()
{
    QSemaphore released;
    StreamModule module;
    // Each received chunk blocks the module's handler for up to 30 seconds, so the peer stops
    // draining the pty and the line fills up.
    module.setRawHandler([&](const QByteArray &) { released.tryAcquire(1, 30000); });
    StreamWindow window;
    // Index 5 selects 115200 baud.
    widgetNamed<QComboBox>(&window, "baudRate752CB")->setCurrentIndex(5);
    QVERIFY(openStream(&window, module.devicePath()));
    widgetNamed<QLineEdit>(&window, "data752LE")->setText(QString(511, QLatin1Char('s')));
    // The loop stops at the first warning or after 200 sends of 511 bytes each, at most 102200
    // bytes.
    for (int i = 0; i < 200 && window.warnings.isEmpty(); ++i)
        widgetNamed<QPushButton>(&window, "sendData752PB")->click();
    // Releasing the semaphore lets any blocked handler calls return, so the module can finish once
    // the test ends.
    released.release(1000);
    // A single warning shows that sending stopped after the first failure instead of warning once
    // per remaining click.
    QCOMPARE(window.warnings.size(), 1);
    QVERIFY2(window.warnings.first().startsWith(
                 QStringLiteral("Error...|Could not send data to the display.\nError: The bytes did not leave the port")),
        qPrintable(window.warnings.first()));
    // A failed send leaves the stream port open; only closing it, an error on the other port or a
    // tab change removes it.
    QVERIFY(streamPort(&window));
}

QTEST_MAIN(TestStreamTab)
#include "tst_streamtab.moc"
