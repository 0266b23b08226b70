/*
 * Checks PacketLogFrame, the widget that shows packets, raw-data notes and information lines as
 * rows of a table with the newest on top, and can also write packet lines to a file, along with
 * the free functions that build its texts. Tests reach the frame's widgets by object name and
 * replace its hooks for information boxes, the file chooser and the wall clock with lambdas, so no
 * dialog opens and time can be shifted. Packets are logged either at once or with an earlier
 * packet time from packetClockNs, and the time and since-last cells are checked against the clocks
 * read around each call. The file log is checked for its header, line formats, appending, refused
 * targets and writes cut short by a size limit. Helpers decode the escaped data texts back into
 * bytes, so that each format can be checked as a round trip.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>
#include <random>

#include "filesizelimit.h"
#include "latepipepeer.h"
#include "packetclock.h"
#include "packetlogformat.h"
#include "packetlogframe.h"
#include "pngdump.h"
#include "testpackets.h"

// A packet as the log receives it, with a CRC already filled in.
static hvPacket_t loggedPacket(uint8_t command, const QByteArray &data = QByteArray(), uint16_t crc = 0x1234)
{
    hvPacket_t p = makePacket(command, data);
    // The default CRC 0x1234 appears as \x34\x12 in the expected file lines, low byte first.
    p.crc = crc;
    return p;
}

// Reads an escaped data text back into bytes; returns false on a malformed escape.
static bool decodeEscaped(const QString &text, QByteArray *out)
{
    // Plain characters must be printable ASCII; a backslash starts one of three escapes: \x with
    // two hex digits, \b with eight binary digits, or a backslash with three decimal digits up to
    // 255, for example \092 for a backslash.
    out->clear();
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        // Any other character means the text holds a byte that was not escaped.
        if (c != QLatin1Char('\\')) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                return false;
            out->append(char(c.unicode()));
            ++i;
            continue;
        }
        bool ok = false;
        // A backslash at the very end gives a null kind, falls into the decimal branch and fails
        // because no digits follow.
        const QChar kind = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (kind == QLatin1Char('x')) {
            out->append(char(text.mid(i + 2, 2).toInt(&ok, 16)));
            i += 4;
        } else if (kind == QLatin1Char('b')) {
            out->append(char(text.mid(i + 2, 8).toInt(&ok, 2)));
            i += 10;
        } else {
            // Exactly three digits are needed: "\05" at the end is too short, and \300 is over
            // 255, so both fail.
            const int value = text.mid(i + 1, 3).toInt(&ok, 10);
            ok = ok && value <= 255 && text.mid(i + 1, 3).size() == 3;
            out->append(char(value));
            i += 4;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Milliseconds from one "hh:mm:ss.zzz" time of day to a later one, across midnight too: a time
// that steps back counts round the clock to nearly a day.
static int msBetween(const QString &earlier, const QString &later)
{
    const QString format = QStringLiteral("hh:mm:ss.zzz");
    // Both times are in milliseconds since midnight, from 0 to 86399999.
    const int from = QTime::fromString(earlier, format).msecsSinceStartOfDay();
    const int to = QTime::fromString(later, format).msecsSinceStartOfDay();
    // Adding a day before the modulo keeps the result positive: 23:59:59.990 to 00:00:00.010 gives
    // 20, while 12:00:00.000 to 11:59:59.999 gives 86399999, which counts as a step back.
    return (to - from + 86400000) % 86400000;
}

// Most time between two rows of one short test.
constexpr int SameRunMs = 60000;

// How far from the wall clock a row's time of day may stand when the clock was not moved while
// its packet was logged: the log's step for a moved clock, plus the millisecond the time is cut to.
constexpr int WallClockSlackMs = 11;

// Whether and when a test turns the file log on.
enum FileLog
{
    NoFileLog,
    FileLogBefore,
    // Turned on after the clock step, so the file lacks the row logged before the step.
    FileLogAfter
};

// The wall clock that a log reads, moved by a test: the system's, shifted by shiftNs.
struct MovedWallClock
{
    // Keeps the frame's own clock in system and puts in its place a lambda that adds shiftNs to
    // it; a test changes shiftNs to move the clock.
    explicit MovedWallClock(PacketLogFrame &frame)
        : system(frame.wallClockNs)
    {
        // The lambda captures this, so the object must stay alive and in place while the frame
        // logs.
        frame.wallClockNs = [this] { return system() + shiftNs; };
    }
    // The local time of day of the moved clock now, in milliseconds.
    int timeOfDayMs() const
    {
        // Nanoseconds to milliseconds, then the local time of day; a negative shiftNs sets the
        // time of day back.
        const qint64 ms = (system() + shiftNs) / 1000000;
        return QDateTime::fromMSecsSinceEpoch(ms).time().msecsSinceStartOfDay();
    }

    std::function<qint64()> system;
    qint64 shiftNs = 0;
};

// The helpers find widgets by their object names, so those names must match the frame's.
class TestPacketLogFrame : public QObject
{
    Q_OBJECT

private:
    QTableWidget *table(PacketLogFrame &frame)
    {
        return frame.findChild<QTableWidget *>(QStringLiteral("packetFlowTW"));
    }
    template <typename T> T *child(PacketLogFrame &frame, const char *name)
    {
        return frame.findChild<T *>(QLatin1String(name));
    }
    // An empty string for a cell with no item, such as column 6 of an information row.
    QString cell(PacketLogFrame &frame, int row, int column)
    {
        QTableWidgetItem *item = table(frame)->item(row, column);
        return item ? item->text() : QString();
    }
    // Only for cells that have an item, since the item is used without a check.
    QColor background(PacketLogFrame &frame, int row, int column)
    {
        return table(frame)->item(row, column)->background().color();
    }
    // An empty array if the file cannot be opened.
    QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList fileLines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // A file that ends in a newline gives a last empty entry, so a header and one line make
        // three entries.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }
    // Turns the file log on with the given name; returns the texts of any information box.
    QStringList enableFileLog(PacketLogFrame &frame, const QString &name, int format = 0)
    {
        // The format and name are set before the click, so the file is opened with them.
        QStringList boxes;
        frame.showInformation = [&boxes](const QString &text) { boxes << text; };
        child<QComboBox>(frame, "dataFormatCB")->setCurrentIndex(format);
        child<QLineEdit>(frame, "fileNameLE")->setText(name);
        child<QCheckBox>(frame, "fileLogEnableCB")->click();
        // After the click, any information box fails the test unless the test has put its own
        // handler in place.
        frame.showInformation
            = [](const QString &text) { QFAIL(qPrintable(QStringLiteral("unexpected box: ") + text)); };
        return boxes;
    }
    // Logs a packet now; says how its row's time of day misses the clock's while it was logged,
    // or nothing when it does not.
    QString logAgainstClock(PacketLogFrame &frame, const MovedWallClock &clock)
    {
        // Reads the moved clock just before and just after logging, and the row's time must fall
        // between the two, give or take WallClockSlackMs.
        constexpr int DayMs = 86400000;
        hvPacket_t p = loggedPacket(0x01);
        const int before = clock.timeOfDayMs();
        frame.logPacket(false, &p);
        const int after = clock.timeOfDayMs();
        const QString shown = cell(frame, 0, 0);
        const int shownMs = QTime::fromString(shown, QStringLiteral("hh:mm:ss.zzz")).msecsSinceStartOfDay();
        // Signed, across midnight: from half a day behind to half a day ahead.
        const int fromBefore = (shownMs - before + DayMs + DayMs / 2) % DayMs - DayMs / 2;
        // The time the call took, across midnight too.
        const int span = (after - before + DayMs) % DayMs;
        // For example, before 23:59:59.998 and shown 00:00:00.005 give fromBefore 7, which is
        // inside the span plus the slack.
        if (fromBefore >= -WallClockSlackMs && fromBefore <= span + WallClockSlackMs)
            return QString();
        const QString format = QStringLiteral("hh:mm:ss.zzz");
        return QStringLiteral("row %1, wall clock %2 to %3")
            .arg(shown, QTime::fromMSecsSinceStartOfDay(before).toString(format),
                QTime::fromMSecsSinceStartOfDay(after).toString(format));
    }
    // The times of the table's packet rows, oldest first, and of the file's lines.
    QStringList tableTimes(PacketLogFrame &frame)
    {
        QStringList times;
        // Row 0 is the newest, so reading from the bottom gives the oldest first.
        for (int row = table(frame)->rowCount() - 1; row >= 0; --row)
            times << cell(frame, row, 0);
        return times;
    }
    QStringList fileTimes(const QString &path)
    {
        QStringList times;
        const QStringList lines = fileLines(path);
        // Skips the header line; the empty last entry is skipped too, and the first 12 characters
        // of each line are its time.
        for (const QString &line : lines.mid(1)) {
            if (!line.isEmpty())
                times << line.left(12);
        }
        return times;
    }

private slots:
    // A new log has no rows but has its seven headed columns.
    void emptyLogHasItsColumns()
    {
        PacketLogFrame frame;
        QCOMPARE(table(frame)->rowCount(), 0);
        QCOMPARE(table(frame)->columnCount(), 7);
        QStringList labels;
        for (int i = 0; i < 7; ++i)
            labels << table(frame)->horizontalHeaderItem(i)->text();
        QCOMPARE(
            labels, QStringList({ "time", "since last", "direction", "type", "length", "CRC16", "data" }));
        QVERIFY(!table(frame)->horizontalHeader()->isHidden());
    }

    // The format index goes 0 ascii, 1 decimal, 2 hex, 3 binary; each row also gives the expected
    // type text and colour and the data text and colour.
    void packetRows_data()
    {
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QColor>("typeColour");
        QTest::addColumn<QString>("dataText");
        QTest::addColumn<QColor>("dataColour");
        // White is the plain background; out marks outgoing packets and err marks error replies.
        const QColor white(Qt::white), out(210, 255, 255), err(255, 180, 180);
        // Letters, a semicolon, a backslash, a control byte and 0xff, to show what each format
        // escapes.
        const QByteArray mixed("A;\\\x01\xff", 5);
        // In ascii the printable letter and semicolon stay as they are, while the backslash and
        // the unprintable bytes become three-digit decimal escapes.
        QTest::newRow("outgoing ascii")
            << false << 0x1F << mixed << 0 << "31" << out << "A;\\092\\001\\255" << white;
        QTest::newRow("decimal") << false << 0x1F << mixed << 1 << "31" << out << "\\065\\059\\092\\001\\255"
                                 << white;
        QTest::newRow("hex") << false << 0x1F << mixed << 2 << "31" << out << "\\x41\\x3b\\x5c\\x01\\xff"
                             << white;
        QTest::newRow("binary") << false << 0x01 << QByteArray("\x05\x80", 2) << 3 << "1" << out
                                << "\\b00000101\\b10000000" << white;
        QTest::newRow("no data") << false << 0x00 << QByteArray() << 2 << "0" << out << "NO DATA" << white;
        // Incoming 0x41 shows as "1 (ack)", that is 0x41 less 0x40.
        QTest::newRow("ack") << true << 0x41 << QByteArray("hi") << 0 << "1 (ack)" << QColor(210, 255, 210)
                             << "hi" << white;
        QTest::newRow("report") << true << 0x80 << QByteArray("\x02", 1) << 0 << "128 (rpt)"
                                << QColor(240, 200, 255) << "\\002" << white;
        // Error replies give their value less 0xC0, for example 0xE7 as 39, and add a bracketed
        // explanation whose fields depend on the length: three bytes give subcommand, interface
        // and description, two give interface and description, and one gives only the subcommand.
        QTest::newRow("error, three bytes")
            << true << 0xC5 << QByteArray("\x07\x00\x03", 3) << 0 << "5 (err)" << err
            << "\\007\\000\\003 (subcommand=\\007 interface=\"Serial\" error-description=\"Invalid command "
               "length/options\")"
            << err;
        QTest::newRow("error, two bytes")
            << true << 0xE7 << QByteArray("\x04\x1a", 2) << 2 << "39 (err)" << err
            << "\\x04\\x1a (interface=\"CANBus\" error-description=\"Storage is full\")" << err;
        QTest::newRow("error, unknown interface and code")
            << true << 0xC1 << QByteArray("\x09\x24", 2) << 2 << "1 (err)" << err
            << "\\x09\\x24 (interface=\"\" error-description=\"Unknown error\")" << err;
        QTest::newRow("error, one byte") << true << 0xE5 << QByteArray("\x02", 1) << 1 << "37 (err)" << err
                                         << "\\002 (subcommand=\\002)" << err;
        // Four bytes, or none, add no explanation, though the data cell is still coloured as an
        // error.
        QTest::newRow("error, four bytes")
            << true << 0xC2 << QByteArray("abcd") << 0 << "2 (err)" << err << "abcd" << err;
        QTest::newRow("error, no data")
            << true << 0xC0 << QByteArray() << 0 << "0 (err)" << err << "NO DATA" << err;
    }
    // Logs one packet and checks every cell of its row, its colours, height, alignment and that it
    // cannot be edited.
    void packetRows()
    {
        QFETCH(bool, incoming);
        QFETCH(int, command);
        QFETCH(QByteArray, data);
        QFETCH(int, format);
        QFETCH(QString, type);
        QFETCH(QColor, typeColour);
        QFETCH(QString, dataText);
        QFETCH(QColor, dataColour);

        PacketLogFrame frame;
        child<QComboBox>(frame, "dataDisplayCB")->setCurrentIndex(format);
        // With CRC 0xA50F the CRC cell reads \x0f\xa5, low byte first.
        hvPacket_t p = loggedPacket(uint8_t(command), data, 0xA50F);
        frame.logPacket(incoming, &p);
        QCOMPARE(table(frame)->rowCount(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"))
                    .match(cell(frame, 0, 0))
                    .hasMatch());
        // A number with one decimal and a unit: s, ms or us.
        QVERIFY(
            QRegularExpression(QStringLiteral("^\\d+\\.\\d(s|ms|us)$")).match(cell(frame, 0, 1)).hasMatch());
        QCOMPARE(cell(frame, 0, 2), incoming ? QStringLiteral("incoming") : QStringLiteral("outgoing"));
        QCOMPARE(background(frame, 0, 2), incoming ? QColor(255, 255, 210) : QColor(210, 255, 255));
        QCOMPARE(cell(frame, 0, 3), type);
        QCOMPARE(background(frame, 0, 3), typeColour);
        QCOMPARE(cell(frame, 0, 4), QString::number(data.size()));
        QCOMPARE(cell(frame, 0, 5), QStringLiteral("\\x0f\\xa5"));
        QCOMPARE(cell(frame, 0, 6), dataText);
        QCOMPARE(background(frame, 0, 6), dataColour);
        // Every row is 18 pixels high.
        QCOMPARE(table(frame)->rowHeight(0), 18);
        QCOMPARE(Qt::Alignment(table(frame)->item(0, 6)->textAlignment()), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(Qt::Alignment(table(frame)->item(0, 2)->textAlignment()), Qt::Alignment(Qt::AlignCenter));
        QVERIFY(!(table(frame)->item(0, 6)->flags() & Qt::ItemIsEditable));

        // The row shows what was logged: a later change of the format or of the caller's packet
        // leaves it alone, and so does copying a cell.
        child<QComboBox>(frame, "dataDisplayCB")->setCurrentIndex((format + 1) % 4);
        // Changes the caller's packet after logging; the row must still show what was logged, so
        // the frame keeps its own copy of the texts.
        p.command ^= 0x01;
        p.data[0] ^= 0xFF;
        QCOMPARE(cell(frame, 0, 3), type);
        QCOMPARE(cell(frame, 0, 6), dataText);
        // A clone is not in the table, so the test owns it; it must keep both the text and the
        // background.
        const std::unique_ptr<QTableWidgetItem> copy(table(frame)->item(0, 6)->clone());
        QCOMPARE(copy->text(), dataText);
        QCOMPARE(copy->background().color(), dataColour);
    }

    // The time cell is the local time of day when the row was made, to the millisecond.
    void timeCellIsTheWallClock()
    {
        // Fifty rounds, each bounded by the clock read just before and just after logging.
        PacketLogFrame frame;
        hvPacket_t p = loggedPacket(0x01);
        for (int i = 0; i < 50; ++i) {
            const QTime before = QTime::currentTime();
            frame.logPacket(false, &p);
            const QTime after = QTime::currentTime();
            const QTime shown = QTime::fromString(cell(frame, 0, 0), QStringLiteral("hh:mm:ss.zzz"));
            QVERIFY2(shown.isValid(), qPrintable(cell(frame, 0, 0)));
            // If midnight passes between the reads, before lies after after and the range means
            // nothing, so the round is skipped.
            if (after < before)
                continue; // midnight passed during the call
            QVERIFY2(before <= shown && shown <= after, qPrintable(cell(frame, 0, 0)));
        }
    }

    // Rows made after their packets show the packets' own times: the time of day, the
    // difference between them and the file lines.
    void rowsShowThePacketTimes_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("since");
        QTest::newRow("console") << int(PacketLogFrame::Console) << "5.0ms";
        QTest::newRow("designer") << int(PacketLogFrame::Designer) << "5ms";
    }
    // The request is logged with a time three seconds old and the reply five milliseconds after
    // it; the rows must show those times and not the moment of logging.
    void rowsShowThePacketTimes()
    {
        QFETCH(int, edition);
        QFETCH(QString, since);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        PacketLogFrame frame(nullptr, PacketLogFrame::Edition(edition));
        QVERIFY(enableFileLog(frame, path).isEmpty());
        hvPacket_t request = loggedPacket(0x01);
        hvPacket_t reply = loggedPacket(0x41);
        const qint64 secondNs = 1000 * 1000 * 1000;
        const QTime before = QTime::currentTime();
        const qint64 now = packetClockNs();
        // The third argument is the send-error flag; the fourth is the packet's own time on the
        // packetClockNs clock.
        frame.logPacket(false, &request, false, now - 3 * secondNs);
        frame.logPacket(true, &reply, false, now - 3 * secondNs + 5 * 1000 * 1000);
        const QTime after = QTime::currentTime();

        // The since-last cell counts from the request's time, so it shows 5 ms: 5.0ms in Console
        // and 5ms in Designer.
        QCOMPARE(cell(frame, 0, 1), since);
        const QTime shown = QTime::fromString(cell(frame, 1, 0), QStringLiteral("hh:mm:ss.zzz"));
        QVERIFY2(shown.isValid(), qPrintable(cell(frame, 1, 0)));
        // Three seconds before the moment of logging, with one millisecond either way for the cut
        // to whole milliseconds.
        const QTime earliest = before.addMSecs(-3001);
        const QTime latest = after.addMSecs(-2999);
        if (earliest <= latest) // no midnight in between
            QVERIFY2(earliest <= shown && shown <= latest, qPrintable(cell(frame, 1, 0)));
        const QStringList lines = fileLines(path);
        // A header, two packet lines and the empty entry after the final newline.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(1).left(12), cell(frame, 1, 0));
        QCOMPARE(lines.at(2).left(12), cell(frame, 0, 0));
    }

    // Rows made a varying while after their packets came, in the order they came, show times
    // of day that never step back, in the table and the file alike.
    void rowTimesFollowThePackets_data()
    {
        QTest::addColumn<int>("edition");
        QTest::newRow("console") << int(PacketLogFrame::Console);
        QTest::newRow("designer") << int(PacketLogFrame::Designer);
    }
    // 3000 rows, each made a random 0.5 to 1.5 ms after its packet's time; the shown times must
    // never go back.
    void rowTimesFollowThePackets()
    {
        QFETCH(int, edition);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        PacketLogFrame frame(nullptr, PacketLogFrame::Edition(edition));
        QVERIFY(enableFileLog(frame, path).isEmpty());
        hvPacket_t p = loggedPacket(0x41);
        // A fixed seed, so every run uses the same delays.
        std::mt19937 random(36);
        // Packets 200 us apart, each row made 0.5 to 1.5 ms after its packet: a delay that
        // crosses a whole millisecond must not change how the packet's time is rounded.
        std::uniform_int_distribution<qint64> delayNs(500 * 1000, 1500 * 1000);
        const qint64 gapNs = 200 * 1000;
        const int rows = 3000;
        const qint64 start = packetClockNs();
        for (int i = 0; i < rows; ++i) {
            const qint64 came = start + i * gapNs;
            const qint64 logAt = came + delayNs(random);
            // Busy-waits rather than sleeping, so each row is made at exactly the chosen delay.
            while (packetClockNs() < logAt) { }
            frame.logPacket(true, &p, false, came);
        }

        QStringList times;
        // Oldest first, to match the file's order.
        for (int row = rows - 1; row >= 0; --row)
            times << cell(frame, row, 0);
        const QStringList lines = fileLines(path);
        // A header, one line per row and the empty last entry.
        QCOMPARE(lines.size(), rows + 2);
        for (int i = 0; i < rows; ++i)
            QCOMPARE(lines.at(i + 1).left(12), times.at(i));
        int backwards = 0;
        QString firstBack;
        for (int i = 1; i < rows; ++i) {
            // Times only move forward, so any gap over SameRunMs means the time stepped back, even
            // by one millisecond, which msBetween counts as nearly a day.
            if (msBetween(times.at(i - 1), times.at(i)) > SameRunMs) {
                if (!backwards++)
                    firstBack = times.at(i - 1) + QStringLiteral(" then ") + times.at(i);
            }
        }
        QVERIFY2(backwards == 0,
            qPrintable(
                QStringLiteral("%1 of %2 rows step back, first %3").arg(backwards).arg(rows).arg(firstBack)));
    }

    // The wall clock set back or forward under the log: the next row takes it, in the table and
    // the file alike, whether the file log was on before the step, begun after it or not used.
    void rowsFollowAMovedWallClock_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<int>("fileLog");
        const struct
        {
            const char *name;
            qint64 ms;
        } steps[] = { { "back 1 h", -3600000 }, { "back 1 s", -1000 }, { "back 200 ms", -200 },
            { "forward 1 h", 3600000 } };
        const struct
        {
            const char *name;
            FileLog when;
        } fileLogs[] = { { "table only", NoFileLog }, { "file log on", FileLogBefore },
            { "file log begun after", FileLogAfter } };
        for (const auto &step : steps) {
            for (const auto &fileLog : fileLogs)
                QTest::addRow("%s, %s", step.name, fileLog.name) << step.ms << int(fileLog.when);
        }
    }
    // Logs a row, moves the clock by stepMs, logs three more, then clears the log and logs one
    // last row; each row must follow the moved clock.
    void rowsFollowAMovedWallClock()
    {
        QFETCH(qint64, stepMs);
        QFETCH(int, fileLog);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        PacketLogFrame frame;
        // Declared after the frame and replaces the frame's clock for the rest of the test.
        MovedWallClock clock(frame);
        if (fileLog == FileLogBefore)
            QVERIFY(enableFileLog(frame, path).isEmpty());
        // The row logged before the step must follow the unmoved clock.
        QString off = logAgainstClock(frame, clock);
        QVERIFY2(off.isEmpty(), qPrintable(off));

        // Milliseconds to nanoseconds; the step applies from the next row on.
        clock.shiftNs = stepMs * 1000000;
        if (fileLog == FileLogAfter)
            QVERIFY(enableFileLog(frame, path).isEmpty());
        for (int i = 0; i < 3; ++i) {
            off = logAgainstClock(frame, clock);
            QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("row %1 after the step: %2").arg(i).arg(off)));
        }
        const QStringList times = tableTimes(frame);
        // A file begun after the step lacks the first, pre-step row, which is the first of the
        // oldest-first times.
        if (fileLog != NoFileLog)
            QCOMPARE(fileTimes(path), fileLog == FileLogAfter ? times.mid(1) : times);
        // A clear must not bring back an old relation between the clocks.
        frame.clearLog();
        off = logAgainstClock(frame, clock);
        QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("after a clear: ") + off));
    }

    // A wall clock moved in many steps each smaller than the log's own step: the rows keep to
    // it, the steps do not add up.
    void manySmallWallClockSteps_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<bool>("fileLog");
        QTest::newRow("400 x 5 ms back") << qint64(-5) << false;
        QTest::newRow("400 x 5 ms back, file log on") << qint64(-5) << true;
        QTest::newRow("400 x 5 ms forward, file log on") << qint64(5) << true;
        QTest::newRow("400 x 1 ms back") << qint64(-1) << false;
    }
    // 400 small steps in one direction add up to as much as 2 s, yet each row must still match the
    // clock within the slack.
    void manySmallWallClockSteps()
    {
        QFETCH(qint64, stepMs);
        QFETCH(bool, fileLog);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        PacketLogFrame frame;
        MovedWallClock clock(frame);
        if (fileLog)
            QVERIFY(enableFileLog(frame, path).isEmpty());
        for (int i = 0; i < 400; ++i) {
            // The shift grows by one step before every row.
            clock.shiftNs += stepMs * 1000000;
            const QString off = logAgainstClock(frame, clock);
            QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("after step %1: %2").arg(i + 1).arg(off)));
        }
        // The file shows the same times as the table.
        if (fileLog)
            QCOMPARE(fileTimes(path), tableTimes(frame));
    }

    // A row whose packet went before the log was cleared (a reply whose row waited) shows no
    // time since the clear rather than a negative one; so does a packet older than the row
    // before it, and the row after it counts from the newest packet.
    void sinceLastNeverNegative_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("none");
        QTest::addColumn<QString>("fiveMs");
        QTest::newRow("console") << int(PacketLogFrame::Console) << "0.0us" << "5.0ms";
        QTest::newRow("designer") << int(PacketLogFrame::Designer) << "0ms" << "5ms";
    }
    // The since-last cell never shows a negative time: not across a clear, nor for a packet older
    // than the one before it.
    void sinceLastNeverNegative()
    {
        QFETCH(int, edition);
        QFETCH(QString, none);
        QFETCH(QString, fiveMs);
        PacketLogFrame frame(nullptr, PacketLogFrame::Edition(edition));
        hvPacket_t request = loggedPacket(0x01);
        hvPacket_t reply = loggedPacket(0x41);
        const qint64 msNs = 1000 * 1000;
        // The request's time is set 50 ms in the past.
        const qint64 sent = packetClockNs() - 50 * msNs;
        frame.logPacket(false, &request, false, sent);
        // Clearing through the button is expected to drop the last packet time too.
        child<QPushButton>(frame, "packetClearPB")->click();
        // The reply's time, 30 ms in the past, comes before the clear, so its row counts nothing.
        frame.logPacket(true, &reply, false, sent + 20 * msNs);
        QCOMPARE(table(frame)->rowCount(), 1);
        // The expected text for no time: 0.0us in Console and 0ms in Designer.
        QCOMPARE(cell(frame, 0, 1), none);

        const qint64 later = packetClockNs() + 100 * msNs;
        frame.logPacket(false, &request, false, later);
        // This reply's time is 10 ms older than the request before it, so it shows none as well.
        frame.logPacket(true, &reply, false, later - 10 * msNs);
        QCOMPARE(cell(frame, 0, 1), none);
        frame.logPacket(false, &request, false, later + 5 * msNs);
        // Counted from the newest packet time, later, and not from the older reply: 5 ms rather
        // than 15.
        QCOMPARE(cell(frame, 0, 1), fiveMs);
    }

    // Debug reports, code 0xBE, show only with their box ticked, typed as 190 (dbg) on grey.
    void debugReportRow()
    {
        PacketLogFrame frame;
        hvPacket_t p = loggedPacket(0xBE, "x");
        child<QCheckBox>(frame, "filterDebugCB")->setChecked(true);
        frame.logPacket(true, &p);
        QCOMPARE(cell(frame, 0, 3), QStringLiteral("190 (dbg)"));
        QCOMPARE(background(frame, 0, 3), QColor(220, 220, 220));
    }

    // Each row unticks one filter box, or none when unticked is empty, sets the debug box and says
    // whether the packet gets a row.
    void filters_data()
    {
        QTest::addColumn<QString>("unticked");
        QTest::addColumn<bool>("debugTicked");
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("shown");
        QTest::newRow("outgoing command") << "" << false << false << 0x05 << true;
        // Outgoing rows are kept only for codes below 0x40.
        QTest::newRow("outgoing above 0x3F") << "" << false << false << 0x45 << false;
        QTest::newRow("outgoing filtered") << "filterOutgoingCB" << false << false << 0x05 << false;
        // An incoming code below 0x40 is not a reply and gets no row.
        QTest::newRow("incoming command code") << "" << false << true << 0x05 << false;
        QTest::newRow("reply") << "" << false << true << 0x45 << true;
        QTest::newRow("reply filtered") << "filterIncomingCB" << false << true << 0x45 << false;
        QTest::newRow("error filtered") << "filterIncomingCB" << false << true << 0xC5 << false;
        // Error replies follow the incoming filter, not the report filter.
        QTest::newRow("error kept when reports off") << "filterReportsCB" << false << true << 0xC5 << true;
        QTest::newRow("report") << "" << false << true << 0x82 << true;
        QTest::newRow("report filtered") << "filterReportsCB" << false << true << 0x82 << false;
        QTest::newRow("debug by default") << "" << false << true << 0xBE << false;
        QTest::newRow("debug ticked") << "" << true << true << 0xBE << true;
        // Debug rows need the reports box as well as the debug box.
        QTest::newRow("debug without reports") << "filterReportsCB" << true << true << 0xBE << false;
    }
    void filters()
    {
        QFETCH(QString, unticked);
        QFETCH(bool, debugTicked);
        QFETCH(bool, incoming);
        QFETCH(int, command);
        QFETCH(bool, shown);
        PacketLogFrame frame;
        // All other filter boxes stay as the frame starts them.
        if (!unticked.isEmpty())
            child<QCheckBox>(frame, qPrintable(unticked))->setChecked(false);
        child<QCheckBox>(frame, "filterDebugCB")->setChecked(debugTicked);
        hvPacket_t p = loggedPacket(uint8_t(command), "ab");
        frame.logPacket(incoming, &p);
        QCOMPARE(table(frame)->rowCount(), shown ? 1 : 0);
    }

    // A failed send marks its row, and a disabled frame still adds rows of every kind.
    void failedSendAndDisabledFrame()
    {
        PacketLogFrame frame;
        hvPacket_t p = loggedPacket(0x1F, "text");
        // An outgoing packet flagged as failed shows N/A for its CRC and an error text in place of
        // its data.
        frame.logPacket(false, &p, true);
        QCOMPARE(cell(frame, 0, 5), QStringLiteral("N/A"));
        QCOMPARE(cell(frame, 0, 6), QStringLiteral("ERROR - DATA SEND FAILED!"));
        hvPacket_t reply = loggedPacket(0x41, "ok");
        // On an incoming packet the flag leaves the data text unchanged.
        frame.logPacket(true, &reply, true);
        QCOMPARE(cell(frame, 0, 6), QStringLiteral("ok"));

        // The table keeps growing while the frame is disabled: two packet rows, then a raw-data
        // row and an information row make four.
        frame.setEnabled(false);
        frame.logPacket(false, &p);
        QCOMPARE(table(frame)->rowCount(), 2);
        frame.logPacketRawData(4096);
        frame.logInformation(QStringLiteral("Connected"));
        QCOMPARE(table(frame)->rowCount(), 4);
    }

    void rawAndInformationRows()
    {
        PacketLogFrame frame;
        // Raw-data rows appear even with outgoing rows filtered out.
        child<QCheckBox>(frame, "filterOutgoingCB")->setChecked(false);
        frame.logPacketRawData(65536);
        QStringList texts;
        for (int c = 0; c < 7; ++c)
            texts << cell(frame, 0, c);
        // A raw-data row has no times or CRC; its length cell shows the byte count given.
        QCOMPARE(
            texts, QStringList({ "(NA)", "(NA)", "outgoing", "raw-data", "65536", "N/A", "(image data)" }));
        QCOMPARE(background(frame, 0, 2), QColor(210, 255, 255));
        QCOMPARE(background(frame, 0, 3), QColor(210, 255, 255));
        // Row cells use Courier New.
        QCOMPARE(table(frame)->item(0, 0)->font().family(), QStringLiteral("Courier New"));

        frame.logInformation(QStringLiteral("Sending command set"));
        QCOMPARE(cell(frame, 0, 0), QStringLiteral("Sending command set"));
        // An information row spans the first six columns and leaves column 6 without an item.
        QCOMPARE(table(frame)->columnSpan(0, 0), 6);
        QCOMPARE(background(frame, 0, 0), QColor(200, 200, 200));
        QCOMPARE(table(frame)->item(0, 6), nullptr);
        QCOMPARE(table(frame)->rowCount(), 2);
        QCOMPARE(table(frame)->rowHeight(0), 18);
    }

    // The table stops at MaxRows, 10000: each further row, packet or information, drops the
    // oldest.
    void rowCap()
    {
        PacketLogFrame frame;
        for (int i = 0; i < PacketLogFrame::MaxRows; ++i) {
            hvPacket_t p = loggedPacket(0x00, QByteArray::number(i));
            frame.logPacket(false, &p);
        }
        QCOMPARE(table(frame)->rowCount(), 10000);
        // The first packet logged sits at the bottom.
        QCOMPARE(cell(frame, 9999, 6), QStringLiteral("0"));
        hvPacket_t p = loggedPacket(0x00, "newest");
        frame.logPacket(false, &p);
        QCOMPARE(table(frame)->rowCount(), 10000);
        QCOMPARE(cell(frame, 0, 6), QStringLiteral("newest"));
        // Packet "0" has gone, so "1" is now the oldest.
        QCOMPARE(cell(frame, 9999, 6), QStringLiteral("1"));
        frame.logInformation(QStringLiteral("info"));
        QCOMPARE(table(frame)->rowCount(), 10000);
    }

    // Past the cap every row still moves down by one and the oldest goes, with information
    // rows keeping their span as they move and leave, few or many; the view's rows stay in
    // step with the table's, so the newest row shows on top.
    void rowCapKeepsTheViewInStep_data()
    {
        QTest::addColumn<int>("information");
        QTest::newRow("one information row") << 1;
        QTest::newRow("many information rows") << PacketLogFrame::MaxMovedSpans + 2;
    }
    // Logs past the cap with information rows in the table and follows them down to the bottom and
    // out; spans move with their rows and the view keeps to the table.
    void rowCapKeepsTheViewInStep()
    {
        QFETCH(int, information);
        constexpr int Cap = PacketLogFrame::MaxRows;
        PacketLogFrame frame;
        // Shown at a fixed size, so there is a real viewport to lay out and check.
        frame.resize(900, 420);
        frame.show();
        QTableWidget *log = table(frame);
        int sequence = 0;
        // Each packet's data is its number, so a row's number shows how far it has moved.
        auto logNext = [&] {
            hvPacket_t p = loggedPacket(0x00, QByteArray::number(sequence++));
            frame.logPacket(false, &p);
        };
        // The information rows from `top` down, newest first, and packet rows around them.
        auto checkInformationAt = [&](int top) {
            QCOMPARE(log->rowCount(), Cap);
            // The information rows must span six columns in order, newest first, as far as the cap
            // allows.
            for (int i = 0; i < information && top + i < Cap; ++i) {
                QCOMPARE(log->columnSpan(top + i, 0), 6);
                QCOMPARE(log->item(top + i, 0)->text(), QString("information %1").arg(information - 1 - i));
            }
            // The rows just above and below must not have taken a span.
            QCOMPARE(log->columnSpan(top - 1, 0), 1);
            if (top + information < Cap)
                QCOMPARE(log->columnSpan(top + information, 0), 1);
        };
        // Fills to Cap - information - 1 rows; the information rows then bring the table to Cap -
        // 1.
        while (sequence < Cap - information - 1)
            logNext();
        for (int i = 0; i < information; ++i)
            frame.logInformation(QString("information %1").arg(i));
        // The first packet fills the table and the second drops the oldest, leaving two packet
        // rows above the information rows.
        logNext();
        logNext();
        // Puts the current cell on the bottom row, the one that leaves next, so the checks run
        // while a current row is being removed.
        log->setCurrentCell(Cap - 1, 6);
        checkInformationAt(2);
        // Each packet moves the information rows down by one.
        for (int top = 3; top < Cap; ++top) {
            logNext();
            // Checked at the first move, when the last of them reaches the bottom, and when only
            // the newest is left at the bottom.
            if (top == 3 || top == Cap - information || top == Cap - 1)
                checkInformationAt(top);
        }
        // Three more packets push every information row out.
        for (int i = 0; i < 3; ++i)
            logNext();
        QCOMPARE(log->rowCount(), Cap);
        // No span is left where the information rows were.
        for (int row = Cap - information - 2; row < Cap; ++row)
            QCOMPARE(log->columnSpan(row, 0), 1);
        // Row r shows packet sequence - 1 - r: newest at the top, each row one older than the row
        // above it.
        for (int row : { 0, 1, 5000, Cap - 1 })
            QCOMPARE(cell(frame, row, 6).toInt(), sequence - 1 - row);

        // The frame holds back repaints during a burst; once they are allowed again the layout
        // below can be checked.
        QTRY_VERIFY(log->updatesEnabled());
        QCOMPARE(log->verticalHeader()->count(), Cap);
        // Row 1 begins one RowHeight down, so the view's rows line up with the table's rows.
        QCOMPARE(log->rowViewportPosition(1), PacketLogFrame::RowHeight);
        QCOMPARE(log->indexAt(QPoint(5, PacketLogFrame::RowHeight + 2)).row(), 1);
        log->scrollToBottom();
        QCOMPARE(log->indexAt(QPoint(5, log->viewport()->height() - 2)).row(), Cap - 1);
    }

    // Below the cap a burst of rows is laid out once it is over: the scroll range covers every
    // row, the oldest at the bottom.
    void burstBelowTheCapIsLaidOut()
    {
        // Two bursts of 300 rows each, both below the cap, each checked once it is over.
        PacketLogFrame frame;
        frame.resize(900, 420);
        frame.show();
        QTableWidget *log = table(frame);
        for (int burst = 0; burst < 2; ++burst) {
            for (int i = 0; i < 300; ++i) {
                hvPacket_t p = loggedPacket(0x00, QByteArray::number(burst * 300 + i));
                frame.logPacket(false, &p);
            }
            QTRY_VERIFY(log->updatesEnabled());
            const int rows = 300 * (burst + 1);
            QCOMPARE(log->verticalHeader()->count(), rows);
            // Scrolling goes by whole rows: with 300 rows and a viewport that holds v whole rows,
            // the maximum is 300 - v.
            QCOMPARE(log->verticalScrollBar()->maximum(), rows - log->viewport()->height() / PacketLogFrame::RowHeight);
            log->scrollToBottom();
            QCOMPARE(log->indexAt(QPoint(5, log->viewport()->height() - 2)).row(), rows - 1);
            // The bottom row holds the first packet of all, and the top row the newest.
            QCOMPARE(cell(frame, rows - 1, 6), QStringLiteral("0"));
            log->scrollToTop();
            QCOMPARE(log->indexAt(QPoint(5, 2)).row(), 0);
            QCOMPARE(cell(frame, 0, 6), QString::number(rows - 1));
        }
    }

    // Repaints of a busy table are gathered, but the rows show once the burst is over.
    void variedRowsAreShown()
    {
        PacketLogFrame frame;
        frame.resize(900, 420);
        frame.show();
        child<QCheckBox>(frame, "filterDebugCB")->setChecked(true);
        const hvPacket_t packets[] = { loggedPacket(0x01), loggedPacket(0x41, "HVX761:h1.5,f2.1"),
            loggedPacket(0x1F, QByteArray("\x00\x01Hello\\", 8)),
            loggedPacket(0xC5, QByteArray("\x07\x00\x03", 3)), loggedPacket(0x82, QByteArray("\x01\x02\x03", 3)),
            loggedPacket(0xBE, "trace") };
        // Codes 0x40 and above are logged as incoming and the rest as outgoing.
        for (hvPacket_t p : packets)
            frame.logPacket(p.command >= 0x40, &p);
        frame.logPacketRawData(4096);
        frame.logInformation(QStringLiteral("Command set sent"));
        // Waits until the held-back repaints are done, so the screenshot shows every row.
        QTRY_VERIFY(table(frame)->updatesEnabled());
        // Saves a picture of the frame under the name given.
        saveScreenshot(&frame, QStringLiteral("packetlogframe"));
    }

    void clearLogRemovesRows_data()
    {
        QTest::addColumn<int>("edition");
        QTest::newRow("console") << int(PacketLogFrame::Console);
        QTest::newRow("designer") << int(PacketLogFrame::Designer);
    }
    // Clearing removes every row, spanning rows too, while keeping the columns, and the next row
    // starts without a leftover span.
    void clearLogRemovesRows()
    {
        QFETCH(int, edition);
        PacketLogFrame frame(nullptr, PacketLogFrame::Edition(edition));
        hvPacket_t p = loggedPacket(0x06);
        for (int i = 0; i < 5; ++i)
            frame.logPacket(false, &p);
        frame.logInformation(QStringLiteral("spanning row"));
        child<QPushButton>(frame, "packetClearPB")->click();
        QCOMPARE(table(frame)->rowCount(), 0);
        QCOMPARE(table(frame)->columnCount(), 7);
        frame.logPacket(false, &p);
        QCOMPARE(table(frame)->rowCount(), 1);
        QCOMPARE(table(frame)->columnSpan(0, 0), 1);
        const QString since = cell(frame, 0, 1);
        // The since-last text differs by edition: whole milliseconds in Designer, and one decimal
        // with ms or us in Console.
        if (edition == PacketLogFrame::Designer)
            QVERIFY2(
                QRegularExpression(QStringLiteral("^\\d+ms$")).match(since).hasMatch(), qPrintable(since));
        else
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d(ms|us)$")).match(since).hasMatch(),
                qPrintable(since));
    }

    // The unit is chosen before rounding to one decimal: below 1 ms in us, below 1 s in ms, and in
    // seconds from then on.
    void sinceLast_data()
    {
        QTest::addColumn<qint64>("nanoseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("850.2us") << qint64(850200) << "850.2us";
        // 999999 ns is still below 1 ms, so it stays in us and rounds to 1000.0us.
        QTest::newRow("999999 ns") << qint64(999999) << "1000.0us";
        QTest::newRow("1 ms") << qint64(1000000) << "1.0ms";
        QTest::newRow("15.3 ms") << qint64(15300000) << "15.3ms";
        // Likewise just under a second stays in ms as 1000.0ms.
        QTest::newRow("just under 1 s") << qint64(999999999) << "1000.0ms";
        QTest::newRow("1 s") << qint64(1000000000) << "1.0s";
        QTest::newRow("2.5 s") << qint64(2500000000) << "2.5s";
        QTest::newRow("zero") << qint64(0) << "0.0us";
    }
    void sinceLast()
    {
        QFETCH(qint64, nanoseconds);
        QFETCH(QString, text);
        QCOMPARE(sinceLastText(nanoseconds), text);
    }

    // Designer shows whole milliseconds up to 1000; above that, seconds with three decimals, so
    // 1001 becomes 1.001s.
    void sinceLastDesigner_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0ms";
        QTest::newRow("1000") << 1000 << "1000ms";
        QTest::newRow("1001") << 1001 << "1.001s";
        QTest::newRow("65432") << 65432 << "65.432s";
    }
    void sinceLastDesigner()
    {
        QFETCH(int, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(sinceLastTextMs(milliseconds), text);
    }

    // Each row gives the file format, direction, send error, command and data, and the expected
    // line after its time and semicolon.
    void fileLines_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<bool>("sendError");
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("tail");
        const QByteArray mixed("A;\\\x01", 4);
        // The file's ascii format also escapes the semicolon, as \059, so a data field never
        // contains the field separator.
        QTest::newRow("ascii/decimal")
            << 0 << false << false << 0x1F << mixed << "OUT;COMMAND;31;4;\\x34\\x12;A\\059\\092\\001";
        // The type comes from the command value: 0x5F is a REPLY and shows as 95, its full value.
        QTest::newRow("decimal") << 1 << true << false << 0x5F << mixed
                                 << "IN;REPLY;95;4;\\x34\\x12;\\065\\059\\092\\001";
        // A failed send is marked OUT-ERR.
        QTest::newRow("hex") << 2 << false << true << 0x1F << mixed
                             << "OUT-ERR;COMMAND;31;4;\\x34\\x12;\\x41\\x3b\\x5c\\x01";
        // The full-packet format writes the command, the length, the data and the CRC as one
        // string of hex escapes after the direction.
        QTest::newRow("full packet") << 3 << true << false << 0x82 << QByteArray("\x07", 1)
                                     << "IN;\\x82\\x01\\x07\\x34\\x12";
        QTest::newRow("empty data") << 0 << true << false << 0x40 << QByteArray()
                                    << "IN;REPLY;64;0;\\x34\\x12;";
        QTest::newRow("debug") << 0 << true << false << 0xBE << QByteArray("d")
                               << "IN;DEBUG;190;1;\\x34\\x12;d";
        QTest::newRow("error") << 0 << true << false << 0xC2 << QByteArray() << "IN;ERROR;194;0;\\x34\\x12;";
        QTest::newRow("report") << 0 << true << false << 0x81 << QByteArray()
                                << "IN;REPORT;129;0;\\x34\\x12;";
        // The type follows the code and not the direction: an incoming 0x01 is still a COMMAND,
        // and an outgoing 0x41 still a REPLY.
        QTest::newRow("incoming command code")
            << 0 << true << false << 0x01 << QByteArray() << "IN;COMMAND;1;0;\\x34\\x12;";
        QTest::newRow("outgoing reply code")
            << 0 << false << false << 0x41 << QByteArray() << "OUT;REPLY;65;0;\\x34\\x12;";
    }
    void fileLines()
    {
        QFETCH(int, format);
        QFETCH(bool, incoming);
        QFETCH(bool, sendError);
        QFETCH(int, command);
        QFETCH(QByteArray, data);
        QFETCH(QString, tail);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        PacketLogFrame frame;
        // Logging to a file locks the format, the name and the chooser button while it is on.
        QVERIFY(enableFileLog(frame, path, format).isEmpty());
        QVERIFY(!child<QComboBox>(frame, "dataFormatCB")->isEnabled());
        QVERIFY(!child<QLineEdit>(frame, "fileNameLE")->isEnabled());
        QVERIFY(!child<QPushButton>(frame, "fileLogSelectPB")->isEnabled());
        hvPacket_t p = loggedPacket(uint8_t(command), data);
        frame.logPacket(incoming, &p, sendError);

        // Flushed per line: visible while the file is still open.
        const QStringList lines = fileLines(path);
        // The header, the packet's line, and the empty entry after the final newline.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0),
            format == 3 ? QStringLiteral("time;direction;data")
                        : QStringLiteral("time;direction;type;command;length;crc16;data"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d;"))
                    .match(lines.at(1))
                    .hasMatch());
        // Thirteen characters, hh:mm:ss.zzz and the semicolon, come before the tail.
        QCOMPARE(lines.at(1).mid(13), tail);
        QCOMPARE(lines.at(2), QString());
    }

    // Two frames write to the same file, one after the other; the second appends to it and adds no
    // second header.
    void appendingKeepsOneHeader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillon_log.csv"));
        hvPacket_t p = loggedPacket(0x00, "ping");
        {
            // Logs one line, switches the file log off and logs again, so the second packet
            // reaches only the table.
            PacketLogFrame frame;
            QVERIFY(enableFileLog(frame, path).isEmpty());
            frame.logPacket(false, &p);
            // Unticking ends file logging and unlocks the settings.
            child<QCheckBox>(frame, "fileLogEnableCB")->click();
            QVERIFY(child<QComboBox>(frame, "dataFormatCB")->isEnabled());
            frame.logPacket(false, &p);
        }
        // A header, one line and the empty last entry.
        QCOMPARE(fileLines(path).size(), 3);
        {
            PacketLogFrame frame;
            // Format 3, the full-packet format, into a file that already exists.
            QVERIFY(enableFileLog(frame, path, 3).isEmpty());
            // Of this frame's two packets only one adds a line, and the raw-data and information
            // rows add none.
            frame.setEnabled(false);
            frame.logPacket(false, &p);
            frame.setEnabled(true);
            frame.logPacket(false, &p);
            frame.logPacketRawData(10);
            frame.logInformation(QStringLiteral("not in the file"));
        }
        const QStringList lines = fileLines(path);
        // One header, one line from each frame and the empty last entry.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.filter(QStringLiteral("time;")).size(), 1);
        // The full format gives command \x00, length \x04, the hex of "ping" and the CRC low byte
        // first.
        QVERIFY(lines.at(2).endsWith(QLatin1String("OUT;\\x00\\x04\\x70\\x69\\x6e\\x67\\x34\\x12")));
    }

    // Only a regular file is taken, and the open never waits: a pipe that nobody reads would
    // otherwise hold the window for ever. The box names the reason when there is one.
    void fileThatCannotBeOpened_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty name") << int(PacketLogFrame::Console) << "" << "";
        QTest::newRow("a folder") << int(PacketLogFrame::Console) << "<dir>" << "Is a directory";
        QTest::newRow("missing folder") << int(PacketLogFrame::Console) << "<dir>/absent/log.csv"
                                        << "No such file or directory";
        QTest::newRow("a device") << int(PacketLogFrame::Console) << "/dev/null" << "It is a device, not a regular file.";
        QTest::newRow("a pipe") << int(PacketLogFrame::Console) << "<pipe>" << "It is a pipe (FIFO), not a regular file.";
        QTest::newRow("designer: a pipe") << int(PacketLogFrame::Designer) << "<pipe>"
                                          << "It is a pipe (FIFO), not a regular file.";
    }
    // Each target must be refused within a second, with the right box, and the file log's settings
    // left free again.
    void fileThatCannotBeOpened()
    {
        QFETCH(int, edition);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("log.csv"));
        // Sets up a pipe at log.csv in the temporary folder, used by the pipe rows.
        LatePipePeer peer(pipe, std::chrono::seconds(5));
        QVERIFY(peer.isValid());
        // Puts the real pipe and folder paths in the place of their markers.
        name.replace(QStringLiteral("<pipe>"), pipe).replace(QStringLiteral("<dir>"), dir.path());
        PacketLogFrame frame(nullptr, PacketLogFrame::Edition(edition));
        QElapsedTimer clock;
        clock.start();
        const QStringList boxes = enableFileLog(frame, name);
        // The open must not block: well under a second even for a pipe.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        const QString message = QStringLiteral("Error, could not write to specified file.");
        // The reason, when there is one, follows the message after a blank line; the empty name
        // gives the message alone.
        QCOMPARE(boxes, QStringList(reason.isEmpty() ? message : message + QStringLiteral("\n\n") + reason));
        // The box comes unticked again and every setting control is enabled.
        QVERIFY(!child<QCheckBox>(frame, "fileLogEnableCB")->isChecked());
        QVERIFY(child<QComboBox>(frame, "dataFormatCB")->isEnabled());
        QVERIFY(child<QLineEdit>(frame, "fileNameLE")->isEnabled());
        QVERIFY(child<QPushButton>(frame, "fileLogSelectPB")->isEnabled());
    }

    // A file that takes no more bytes: the failure is reported once, file logging ends and the
    // table keeps every packet.
    void writeFailureSwitchesFileLogOff()
    {
        QTemporaryDir dir;
        PacketLogFrame frame;
        QVERIFY(enableFileLog(frame, dir.filePath(QStringLiteral("quillon_log.csv"))).isEmpty());
        QVERIFY(child<QCheckBox>(frame, "fileLogEnableCB")->isChecked());
        QStringList boxes;
        // Boxes are collected, so the test can count them instead of failing at the first.
        frame.showInformation = [&boxes](const QString &text) { boxes << text; };
        hvPacket_t p = loggedPacket(0x00, "x");
        {
            // Limits the file size to zero bytes while in scope, so every write fails.
            const FileSizeLimit noRoom(0);
            QVERIFY(noRoom.isSet());
            for (int i = 0; i < 5; ++i)
                frame.logPacket(false, &p);
        }
        // One box for five failed packets, with the system's text for EFBIG.
        QCOMPARE(boxes,
            QStringList({ QStringLiteral("Error, could not write to specified file.\n\n") + qt_error_string(EFBIG) }));
        QVERIFY(!child<QCheckBox>(frame, "fileLogEnableCB")->isChecked());
        QVERIFY(child<QComboBox>(frame, "dataFormatCB")->isEnabled());
        QVERIFY(child<QLineEdit>(frame, "fileNameLE")->isEnabled());
        // The table still took all five packets.
        QCOMPARE(table(frame)->rowCount(), 5);
    }

    // A disk that takes only part of a line, or none of it (a file size limit): the user is told
    // once, with the system's reason, file logging ends, the table keeps every packet, and the
    // lines written before stay as they were.
    void fileLogCutShortByTheDisk_data()
    {
        QTest::addColumn<int>("roomBytes");
        QTest::newRow("part of a line") << 10;
        QTest::newRow("nothing") << 0;
    }
    // With the earlier line written, the size limit leaves room for roomBytes more; every later
    // write is then cut short or refused.
    void fileLogCutShortByTheDisk()
    {
        QFETCH(int, roomBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        PacketLogFrame frame;
        QVERIFY(enableFileLog(frame, path).isEmpty());
        hvPacket_t p = loggedPacket(0x00, "ping");
        frame.logPacket(false, &p);
        // The header and the first line, which must stay as they are.
        const QByteArray written = fileBytes(path);
        QVERIFY(!written.isEmpty());

        QStringList boxes;
        frame.showInformation = [&boxes](const QString &text) { boxes << text; };
        {
            // In force only inside this block; the limit ends with it.
            FileSizeLimit limit(written.size() + roomBytes);
            for (int i = 0; i < 5; ++i)
                frame.logPacket(false, &p);
        }
        QCOMPARE(boxes,
            QStringList(
                { QStringLiteral("Error, could not write to specified file.\n\n") + qt_error_string(EFBIG) }));
        QVERIFY(!child<QCheckBox>(frame, "fileLogEnableCB")->isChecked());
        QVERIFY(child<QComboBox>(frame, "dataFormatCB")->isEnabled());
        QVERIFY(child<QLineEdit>(frame, "fileNameLE")->isEnabled());
        // One row from before the limit and five during it.
        QCOMPARE(table(frame)->rowCount(), 6);
        const QByteArray after = fileBytes(path);
        QVERIFY(after.startsWith(written));
        // The file grew by at most the room that was left.
        QVERIFY(after.size() <= written.size() + roomBytes);

        // The program goes on: the table takes the next packet, and the file log can be turned
        // on again.
        frame.logPacket(false, &p);
        QCOMPARE(table(frame)->rowCount(), 7);
        // The file log can be turned on again after the failure, with the limit gone.
        QVERIFY(enableFileLog(frame, path).isEmpty());
        frame.logPacket(false, &p);
        // The new line uses the same time text as the row's time cell, in format 0.
        QVERIFY(fileBytes(path).endsWith(packetFileLine(cell(frame, 0, 0), false, false, &p, 0)));
    }

    // The chosen name goes into the name field without its surrounding white space, and a
    // cancelled choice, an empty name, clears the field.
    void fileChooserFillsTheName()
    {
        PacketLogFrame frame;
        QLineEdit *name = child<QLineEdit>(frame, "fileNameLE");
        frame.askSaveFileName = [] { return QStringLiteral("  /tmp/my log.csv \n"); };
        child<QPushButton>(frame, "fileLogSelectPB")->click();
        // The space inside the name is kept.
        QCOMPARE(name->text(), QStringLiteral("/tmp/my log.csv"));
        frame.askSaveFileName = [] { return QString(); };
        child<QPushButton>(frame, "fileLogSelectPB")->click();
        QCOMPARE(name->text(), QString());
    }

    // Random packets in every format: each table text and file line decodes back to the bytes
    // of the packet, and nothing reads past the record.
    void everyFormatDecodesToItsBytes()
    {
        // A fixed seed, so the 3000 rounds are the same in every run.
        std::mt19937 random(77);
        for (int round = 0; round < 3000; ++round) {
            hvPacket_t p;
            p.command = uint8_t(random());
            // Lengths go up to 139, which can be more than the data array holds; n clamps them to
            // HV_PACKET_MAX_DATA.
            p.data_length = uint8_t(random() % 140);
            for (uint8_t &b : p.data)
                b = random() % 4 ? uint8_t(random()) : uint8_t("\\;x0b"[random() % 5]);
            p.crc = uint16_t(random());
            const int n = qMin<int>(p.data_length, HV_PACKET_MAX_DATA);
            const QByteArray bytes(reinterpret_cast<const char *>(p.data), n);
            QByteArray decoded;
            for (int format = 0; format < 4; ++format) {
                const QString text = packetDataText(&p, format);
                // An empty packet shows NO DATA in every format instead of an empty text.
                if (n == 0) {
                    QCOMPARE(text, QStringLiteral("NO DATA"));
                    continue;
                }
                // Each table format must decode back to exactly the packet's first n bytes.
                QVERIFY2(decodeEscaped(text, &decoded), qPrintable(text));
                QCOMPARE(decoded, bytes);
            }
            // The file's first three formats keep seven semicolon-separated fields with the data
            // last.
            for (int format = 0; format < 3; ++format) {
                const QString line
                    = QString::fromUtf8(packetFileLine(QStringLiteral("t"), true, false, &p, format));
                QVERIFY(line.endsWith(QLatin1Char('\n')));
                const QStringList fields = line.chopped(1).split(QLatin1Char(';'));
                // Any semicolon in the data that was left unescaped would give more than seven
                // fields.
                QCOMPARE(fields.size(), 7);
                QVERIFY(decodeEscaped(fields.at(6), &decoded));
                QCOMPARE(decoded, bytes);
            }
            // In the full format everything after the second semicolon, newline removed, is one
            // escaped string.
            const QString full = QString::fromUtf8(packetFileLine(QStringLiteral("t"), true, false, &p, 3));
            QVERIFY(decodeEscaped(full.section(QLatin1Char(';'), 2).chopped(1), &decoded));
            QCOMPARE(decoded.size(), n + 4);
            // It decodes to command, length, data and two CRC bytes, n + 4 in all, with the data
            // starting at offset 2.
            QCOMPARE(decoded.mid(2, n), bytes);
        }
    }
};

// Runs each private slot as a test, with the _data slots supplying the rows.
QTEST_MAIN(TestPacketLogFrame)
#include "tst_packetlogframe.moc"
