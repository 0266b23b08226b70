/*
 * Runs the command-set creation frame against a simulated module reached through a device link in
 * a temporary root. Each test connects through the frame's own buttons, then checks three things:
 * the requests the module received (turned into one short line each), the packet log dialog's
 * table and file, and what the frame's hooks recorded. init swaps the warning, confirmation and
 * output hooks for lambdas that store into members. The fault tests run their job through
 * runWithFault. There, handlers on the module's thread and a timer on this thread share atomic
 * flags to break the link at a chosen answer.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <memory>
#include <optional>

#include "commandsetcreationframe.h"
#include "commandsetgenerator.h"
#include "packetlogdialog.h"
#include "designertestfiles.h"
#include "gfxttf.h"
#include "hvgfxobjects.h"
#include "latepipepeer.h"
#include "pngdump.h"
#include "serialportenumerator.h"
#include "simmodule.h"
#include "threadcpu.h"

namespace {

// Makes repeatable file contents: byte i is i * 31 + seed cut to a char. Two seeds therefore
// differ at every position, and stored copies can be compared byte for byte.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(i * 31 + seed));
    return bytes;
}

// The module's view of the designer's requests, one line each: "query 0", "clear",
// "open a:/x.bin", "write 123", "close", "version", "ping".
QStringList operations(const SimModule &sim)
{
    // Turns each received frame into exactly one line, in arrival order, so tests can compare
    // short lists instead of raw bytes.
    QStringList ops;
    for (const SimFrame &frame : sim.receivedFrames()) {
        const QByteArray &d = frame.data;
        // Codes 0, 1 and 6 are told apart by code alone; 0x27 is split by its data. Two bytes
        // starting with 7 is a storage query, whose second byte is the drive index. Bytes 0 then 2
        // lead an open, followed by the Latin-1 path. Exactly two zero bytes is a close. A leading
        // 3 is a write, and its count leaves out that byte.
        if (frame.command == 0)
            ops << "ping";
        else if (frame.command == 1)
            ops << "version";
        else if (frame.command == 6)
            ops << "clear";
        else if (frame.command == 0x27 && d.size() == 2 && d[0] == 7)
            ops << QString("query %1").arg(int(d[1]));
        else if (frame.command == 0x27 && d.size() > 2 && d[0] == 0 && d[1] == 2)
            ops << "open " + QString::fromLatin1(d.mid(2));
        else if (frame.command == 0x27 && d == QByteArray(2, '\0'))
            ops << "close";
        else if (frame.command == 0x27 && d.size() >= 1 && d[0] == 3)
            ops << QString("write %1").arg(d.size() - 1);
        else
            ops << QString("command %1 %2").arg(frame.command).arg(QString(d.toHex()));
    }
    // Any other frame comes out as "command <code> <hex>", which no expected list contains, so a
    // stray request fails the comparison that follows.
    return ops;
}

// How long the user takes to answer the upload confirmation: a pause that no exchange with
// the simulated module comes near.
constexpr int SlowConfirmationMs = 1200;
// Most a reply may come after its request in these tests, on a busy machine too.
constexpr int MaxReplyMs = 500;

// Milliseconds from one "hh:mm:ss.zzz" time of day to a later one, across midnight too.
int msBetween(const QString &earlier, const QString &later)
{
    // Twelve characters per time of day; the log file tests read the same width with left(12).
    const QString format = QStringLiteral("hh:mm:ss.zzz");
    const int from = QTime::fromString(earlier, format).msecsSinceStartOfDay();
    const int to = QTime::fromString(later, format).msecsSinceStartOfDay();
    // Adding a day before the modulo keeps a wrap past midnight positive. For example,
    // 23:59:59.900 (86399900) to 00:00:00.100 (100) gives 100 - 86399900 + 86400000 = 200.
    return (to - from + 86400000) % 86400000;
}

// Milliseconds of a "since last" cell: "15ms" or "1.504s".
int sinceMs(const QString &text)
{
    // "15ms" drops its two-letter unit and reads as 15.
    if (text.endsWith(QLatin1String("ms")))
        return text.chopped(2).toInt();
    // "1.504s" drops its "s", reads as 1.504 seconds and rounds to 1504, so a double such as
    // 1.5039999 still gives the intended count.
    return qRound(text.chopped(1).toDouble() * 1000);
}

// Most time between two rows of one short test: a row older than the one before it counts
// round the clock to nearly a day.
constexpr int InOrderMs = 60000;

// CPU time a job may use once the application quits: far below the core's worth of a
// request's time limit that a wait turning without sleeping takes.
constexpr qint64 MaxQuitCpuNs = 300 * 1000 * 1000;

// Drops the ping and version lines, which the connection sends on its own schedule and which may
// land anywhere among a job's requests; the other lines keep their order.
QStringList withoutPings(QStringList ops)
{
    ops.removeAll("ping");
    ops.removeAll("version");
    return ops;
}

// The file writes of one upload as the module should see them: open, blocks of 123 bytes
// (the last one shorter), close.
QStringList fileOperations(const QString &modulePath, int size)
{
    // For example, size 300 gives open, write 123, write 123, write 54, close. Size 0 skips the
    // loop and gives only open and close.
    QStringList ops { "open " + modulePath };
    for (int at = 0; at < size; at += 123)
        ops << QString("write %1").arg(qMin(123, size - at));
    ops << "close";
    return ops;
}

// What goes wrong with the link at the module's faulty answer of a send or upload.
enum LinkFault
{
    HangUp,          // the module closes its end of the line
    StopReading,     // the module reads nothing more
    AnswerNone,      // the module reads on but answers nothing more
    PressDisconnect, // the user presses Disconnect
    CloseWindow      // the user closes the window
};

} // namespace

// QtTest calls init before each slot and cleanup after it, so every test gets a fresh module,
// temporary root and window. The members at the end hold what the frame's hooks record and the
// flags the fault tests share with the module's thread.
class TestCommandSetFrame : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new module per test keeps handlers, faults and received frames from carrying into the
        // next test.
        sim.reset(new SimModule);
        QVERIFY(sim->isValid());
        root.reset(new QTemporaryDir);
        QVERIFY(QDir().mkpath(root->filePath("dev")));
        // The port is a link named like a serial device under the temporary root. Pointing the
        // enumerator at that root makes this link, and any other the test adds under dev, the
        // ports the frame lists.
        portPath = root->filePath("dev/ttyHV0");
        QVERIFY(QFile::link(sim->devicePath(), portPath));
        SerialPortEnumerator::setRootPath(root->path());
        SerialPortEnumerator::setModelLookup([](const QString &) { return QString(); });

        // These two folders stand in for the drives "a:" and "b:". uploadSendsEveryFile writes
        // "a:/..." keys under flash and "b:/..." keys under card.
        flash = root->filePath("obflash");
        card = root->filePath("microsd");
        QVERIFY(QDir().mkpath(flash));
        QVERIFY(QDir().mkpath(card));

        window.reset(new QWidget);
        // objects, the table view and frame are children of window, so resetting window in cleanup
        // deletes them all.
        objects = new HVGfxObjects(window.get(), new QTableView(window.get()));
        objects->setStorageDirs(flash, card);
        frame = new CommandSetCreationFrame(objects, window.get());
        frame->setStorageDirs(flash, card);
        // Records the pair of storage infos from the latest confirmation, replacing any earlier
        // pair, and answers with confirmAnswer, which a test may set to false before pressing
        // Upload.
        frame->confirmUpload = [this](const QString &, const QString &, const StorageInfo &a, const StorageInfo &b) {
            confirmed = { a, b };
            return confirmAnswer;
        };
        // Each box adds its title and then its text, so warnings[0] is the first box's title and
        // warnings[1] its text.
        frame->showWarning = [this](const QString &title, const QString &text) { warnings << title << text; };
        frame->showOutput = [this](const QString &text, const QByteArray &rawBytes) { output = { text, rawBytes }; };
        // The test object lives across all tests, so recorded state is reset here, not by
        // construction.
        confirmAnswer = true;
        confirmed.clear();
        warnings.clear();
        window->show();
    }
    void cleanup()
    {
        // Set first, so that a module thread held in faultReached's loop goes on before its module
        // is deleted.
        releasePeer = true;
        // The window, and with it the frame and its open port, goes before the module it talks to.
        window.reset();
        sim.reset();
        SerialPortEnumerator::setRootPath(QString());
        SerialPortEnumerator::setModelLookup(nullptr);
        // The temporary root goes last, once the enumerator no longer points into it.
        root.reset();
    }

    void connectNeedsAPortThatOpens()
    {
        // A link to a path that does not exist: the port list finds it, but opening it fails.
        QVERIFY(QFile::link(root->filePath("nothing-here"), root->filePath("dev/ttyHV9")));
        frame->updatePortList();
        QCOMPARE(ports()->itemText(0), QStringLiteral("select port..."));
        QCOMPARE(ports()->currentIndex(), 0);
        // With the placeholder at index 0 selected, Connect leaves the frame disconnected.
        connectButton()->click();
        QCOMPARE(connectButton()->text(), QStringLiteral("Connect To Module"));

        ports()->setCurrentIndex(ports()->findData(root->filePath("dev/ttyHV9")));
        connectButton()->click();
        QCOMPARE(connectButton()->text(), QStringLiteral("Connect To Module"));
        // A failed open creates no packet log dialog and keeps the port list and job buttons as
        // they were.
        QVERIFY(!frame->findChild<PacketLogDialog *>());
        QVERIFY(ports()->isEnabled());
        QVERIFY(!button("uploadFilesPB")->isEnabled());
        QVERIFY(!button("sendCommandsPB")->isEnabled());

        // The list keeps the chosen port through a refresh.
        frame->updatePortList();
        QCOMPARE(ports()->currentData().toString(), root->filePath("dev/ttyHV9"));
    }

    void versionLabel_data()
    {
        QTest::addColumn<QString>("versionText");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("pings");
        QTest::addColumn<QString>("label");
        // A text the frame accepts is shown as is. Markup is wrapped in "unknown (...)" and, with
        // the plain-text format checked below, never rendered. A silent module draws exactly 20
        // pings and leaves "N/A".
        QTest::newRow("valid") << "HVX071:h1.0,f1.3" << false << 1 << "HVX071:h1.0,f1.3";
        QTest::newRow("rejected") << "<b>garbage</b>" << false << 1 << "unknown (<b>garbage</b>)";
        QTest::newRow("silent") << "" << true << 20 << "N/A";
    }
    void versionLabel()
    {
        QFETCH(QString, versionText);
        QFETCH(bool, silent);
        QFETCH(int, pings);
        QFETCH(QString, label);
        sim->setVersionText(versionText);
        sim->setSilent(silent);
        // Seeding the label shows that it is overwritten even when the module never answers.
        version()->setText("before");
        QVERIFY(connectToModule());
        // A reply that a busy machine delays past the ping interval brings one more ping.
        if (silent)
            QCOMPARE(sim->frameCount(0), pings);
        else
            QVERIFY(sim->frameCount(0) >= pings && sim->frameCount(0) <= pings + 2);
        // The first ping carries its own payload, which the module receives as is.
        QCOMPARE(sim->receivedFrames().first().data, QByteArray("init ping #1"));
        // The version is requested exactly once, after a silent ping test too.
        QCOMPARE(sim->frameCount(1), 1);
        QCOMPARE(version()->text(), label);
        QCOMPARE(version()->textFormat(), Qt::PlainText);
        QCOMPARE(connectButton()->text(), QStringLiteral("Disconnect From Module"));
        QVERIFY(!ports()->isEnabled());
        QVERIFY(frame->findChild<PacketLogDialog *>()->isVisible());

        // Disconnecting deletes the packet log dialog but leaves the last version label in place.
        connectButton()->click();
        QCOMPARE(connectButton()->text(), QStringLiteral("Connect To Module"));
        QVERIFY(!frame->findChild<PacketLogDialog *>());
        QCOMPARE(version()->text(), label);
    }

    void disconnectDuringPingTest()
    {
        sim->setSilent(true);
        selectPort();
        connectButton()->click();
        // Waits for a second ping so that Disconnect falls in the middle of the ping test, not
        // before it.
        QTRY_VERIFY_WITH_TIMEOUT(sim->frameCount(0) >= 2, 5000);
        connectButton()->click();
        QCOMPARE(connectButton()->text(), QStringLiteral("Connect To Module"));
        const int pings = sim->frameCount(0);
        // Half a second with no new ping shows the ping timer stopped; the zero version count
        // shows the request after the pings was never sent.
        QTest::qWait(500);
        QCOMPARE(sim->frameCount(0), pings);
        QCOMPARE(sim->frameCount(1), 0);
    }

    void uploadSendsEveryFile()
    {
        // QMap iterates in key order, but the loop below checks only that each file comes whole
        // and that "b:" comes last, not the order within "a:".
        const QMap<QString, QByteArray> files {
            { "a:/big.bin", pattern(300, 1) },
            { "a:/img/pic.png", pattern(246, 2) },
            { "a:/empty.txt", QByteArray() },
            { "b:/card.txt", pattern(10, 3) },
        };
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY(writeFile((it.key().startsWith("a:") ? flash : card) + it.key().mid(2), it.value()));
        // If a hidden file were opened, the files.contains check below would fail on its path.
        QVERIFY(writeFile(flash + "/.hidden", "not sent"));
        // A 1000-byte file already on drive A makes the expected free space DefaultCapacityA -
        // 1000.
        QVERIFY(writeFile(sim->fileStore().driveFolder(SimFileStore::DriveA) + "/old.bin", QByteArray(1000, 'x')));
        QVERIFY(connectToModule());
        // Clearing the received frames leaves only the upload's own requests to compare.
        sim->clearReceived();

        // The click returns only when the upload is over, so the frame must be idle and the window
        // enabled again straight after it.
        button("uploadFilesPB")->click();
        QVERIFY(!frame->isBusy());
        QVERIFY(window->isEnabled());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

        QCOMPARE(confirmed.size(), 2);
        QVERIFY(confirmed[0].valid && confirmed[1].valid);
        QCOMPARE(confirmed[0].total, SimFileStore::DefaultCapacityA);
        QCOMPARE(confirmed[0].free, SimFileStore::DefaultCapacityA - 1000);
        QCOMPARE(confirmed[1].total, SimFileStore::DefaultCapacityB);

        // Queries, clear display, then every file of "a:" and last those of "b:", each opened,
        // written in blocks and closed.
        QStringList ops = withoutPings(operations(*sim));
        QCOMPARE(ops.mid(0, 3), QStringList({ "query 0", "query 1", "clear" }));
        ops = ops.mid(3);
        QStringList opened;
        // Each open must be followed by exactly its file's writes and close. With the file sizes
        // used: 300 bytes gives three writes, 246 gives two of 123, the empty file gives open then
        // close, and 10 bytes gives one write.
        while (!ops.isEmpty()) {
            QVERIFY2(ops.first().startsWith("open "), qPrintable(ops.first()));
            const QString path = ops.first().mid(5);
            QVERIFY2(files.contains(path), qPrintable(path));
            const QStringList expected = fileOperations(path, int(files[path].size()));
            QCOMPARE(ops.mid(0, expected.size()), expected);
            ops = ops.mid(expected.size());
            opened << path;
        }
        QCOMPARE(opened.size(), files.size());
        QCOMPARE(opened.last(), QStringLiteral("b:/card.txt"));
        // The module's stored copies must equal the source bytes, the empty file included.
        for (auto it = files.begin(); it != files.end(); ++it) {
            QFile stored(sim->fileStore().hostPath(it.key()));
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QCOMPARE(stored.readAll(), it.value());
        }
        const QStringList log = logLines();
        QVERIFY(log.contains("uploaded: a:/img/pic.png"));
        // Information lines come newest first, so the summary is at index 0.
        QCOMPARE(log.first(), QStringLiteral("upload complete: 4 files uploaded"));
        auto *logTable = frame->findChild<PacketLogDialog *>()->findChild<QTableWidget *>("packetFlowTW");
        // The table's updates must be back on before the screenshots are taken.
        QTRY_VERIFY(logTable->updatesEnabled());
        QVERIFY(!saveScreenshot(frame->findChild<PacketLogDialog *>(), "designer_packetlogdialog").isEmpty());
        QVERIFY(!saveScreenshot(frame, "designer_commandsetframe").isEmpty());
    }

    // A row is written after its packet, a reply only once the next request is on the line:
    // each keeps the time its packet went or came. The reply to the second storage query comes
    // at once and shows so, in the table and the log file alike, although the user takes his
    // time over the confirmation that follows it.
    void rowsShowWhenTheirPacketsWent()
    {
        QVERIFY(writeFile(flash + "/one.bin", pattern(10, 1)));
        QVERIFY(connectToModule());
        auto *log = frame->findChild<PacketLogDialog *>();
        const QString logPath = root->filePath("packets.csv");
        log->findChild<QLineEdit *>("fileNameLE")->setText(logPath);
        log->findChild<QCheckBox *>("fileLogEnableCB")->click();
        QVERIFY(log->findChild<QCheckBox *>("fileLogEnableCB")->isChecked());
        // Replaces the recording hook: the user takes 1200 ms to answer, so confirmed stays empty
        // in this test.
        frame->confirmUpload
            = [](const QString &, const QString &, const StorageInfo &, const StorageInfo &) {
                  QTest::qWait(SlowConfirmationMs);
                  return true;
              };
        button("uploadFilesPB")->click();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

        // Newest row first: the second query, its reply, then the clear request.
        auto *table = log->findChild<QTableWidget *>("packetFlowTW");
        auto cell = [table](int row, int column) {
            QTableWidgetItem *item = table->item(row, column);
            return item ? item->text() : QString();
        };
        // Rows are newest first, so scanning from the bottom finds the oldest outgoing row whose
        // data is \007\001, the storage query for drive 1.
        int query = table->rowCount() - 1;
        while (query >= 0 && !(cell(query, 2) == "outgoing" && cell(query, 6) == "\\007\\001"))
            --query;
        QVERIFY(query >= 2);
        // The two rows above it are newer: the reply (39 is 0x27 in decimal), then the clear,
        // command 6.
        QCOMPARE(cell(query - 1, 3), QStringLiteral("39 (ack)"));
        QCOMPARE(cell(query - 2, 3), QStringLiteral("6"));
        // The reply's row must carry the time its packet came, within 500 ms of the query's, even
        // though it was written only when the clear went out.
        const int replyMs = msBetween(cell(query, 0), cell(query - 1, 0));
        QVERIFY2(replyMs < MaxReplyMs, qPrintable(cell(query, 0) + " " + cell(query - 1, 0)));
        QVERIFY2(sinceMs(cell(query - 1, 1)) < MaxReplyMs, qPrintable(cell(query - 1, 1)));
        // The confirmation pause falls between the reply and the clear, so the clear's time since
        // the last row holds at least those 1200 ms.
        QVERIFY2(sinceMs(cell(query - 2, 1)) >= SlowConfirmationMs, qPrintable(cell(query - 2, 1)));

        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file runs oldest first, so the reply and the clear follow the query on the next two
        // lines.
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        int line = 0;
        while (line < lines.size()
            && !(lines[line].contains(";OUT;COMMAND;39;2;") && lines[line].endsWith(";\\007\\001")))
            ++line;
        QVERIFY(line + 2 < lines.size());
        QVERIFY2(lines[line + 1].contains(";IN;REPLY;103;"), qPrintable(lines[line + 1]));
        QVERIFY2(lines[line + 2].contains(";OUT;COMMAND;6;"), qPrintable(lines[line + 2]));
        // A file line starts with the same 12-character time that the table shows.
        QCOMPARE(lines[line + 1].left(12), cell(query - 1, 0));
        QVERIFY2(msBetween(lines[line].left(12), lines[line + 1].left(12)) < MaxReplyMs,
            qPrintable(lines[line] + '\n' + lines[line + 1]));
    }

    // Reports the module sends unasked during a job take their place among the rows by the time
    // they came: every row's time follows the one below it, in the table and the file.
    void unaskedPacketsInOrder()
    {
        QVERIFY(writeFile(flash + "/one.bin", pattern(300, 1)));
        QVERIFY(connectToModule());
        auto *log = frame->findChild<PacketLogDialog *>();
        const QString logPath = root->filePath("packets.csv");
        log->findChild<QLineEdit *>("fileNameLE")->setText(logPath);
        log->findChild<QCheckBox *>("fileLogEnableCB")->click();
        SimModule *module = sim.get();
        // On the module's thread, each storage query's normal reply is put between frames of
        // command 0x80 carrying 1 and 2. Two queries make the four reports counted below; every
        // other request goes straight to the file store.
        sim->setHandler(0x27, [module](const SimFrame &request, QList<QByteArray> &out) {
            const bool storageQuery = request.data.startsWith(char(7));
            if (storageQuery)
                out.append(SimModule::frame(0x80, QByteArray(1, char(1))));
            module->fileStore().handle(request, out);
            if (storageQuery)
                out.append(SimModule::frame(0x80, QByteArray(1, char(2))));
        });
        frame->confirmUpload = [](const QString &, const QString &, const StorageInfo &, const StorageInfo &) {
            QTest::qWait(SlowConfirmationMs);
            return true;
        };
        button("uploadFilesPB")->click();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

        auto *table = log->findChild<QTableWidget *>("packetFlowTW");
        int reports = 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem *time = table->item(row, 0);
            const QTableWidgetItem *since = table->item(row, 1);
            // Rows with no time are information lines and are skipped.
            if (!time || !since || time->text().isEmpty())
                continue;
            QVERIFY2(!since->text().startsWith('-'), qPrintable(QString::number(row) + ": " + since->text()));
            // 128 is 0x80 in decimal.
            if (table->item(row, 3) && table->item(row, 3)->text().startsWith(QLatin1String("128")))
                ++reports;
            // The next row is older. msBetween(older, newer) stays small when they are in order
            // and comes near a day if they are reversed, which InOrderMs tells apart.
            const QTableWidgetItem *below = row + 1 < table->rowCount() ? table->item(row + 1, 0) : nullptr;
            if (below && !below->text().isEmpty())
                QVERIFY2(msBetween(below->text(), time->text()) < InOrderMs,
                    qPrintable(below->text() + " then " + time->text()));
        }
        QCOMPARE(reports, 4);

        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString last;
        for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
            if (line.size() < 12 || !line.at(2).isDigit())
                continue;
            // Consecutive timed lines in the file must run forward as well.
            if (!last.isEmpty())
                QVERIFY2(msBetween(last, line.left(12)) < InOrderMs,
                    qPrintable(last + " then " + line));
            last = line.left(12);
        }
    }

    // The user, over the confirmation, clears the log while the reply to the second storage
    // query still waits for its row: that row, the first after the clear, counts no time since
    // it, and no row shows a negative time since the one before.
    void clearWhileAReplyWaits()
    {
        QVERIFY(writeFile(flash + "/one.bin", pattern(10, 1)));
        QVERIFY(connectToModule());
        auto *log = frame->findChild<PacketLogDialog *>();
        auto *table = log->findChild<QTableWidget *>("packetFlowTW");
        // The user clears the log after 1200 ms, while the reply to the second query has come but
        // has no row yet.
        frame->confirmUpload
            = [log](const QString &, const QString &, const StorageInfo &, const StorageInfo &) {
                  QTest::qWait(SlowConfirmationMs);
                  log->findChild<QPushButton *>("packetClearPB")->click();
                  return true;
              };
        button("uploadFilesPB")->click();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

        auto cell = [table](int row, int column) {
            QTableWidgetItem *item = table->item(row, column);
            return item ? item->text() : QString();
        };
        // Walks up from the bottom past the information lines, which span columns, to the oldest
        // packet row.
        int oldest = table->rowCount() - 1;
        while (oldest >= 0 && table->columnSpan(oldest, 0) > 1)
            --oldest;
        QVERIFY(oldest >= 0);
        // That row is the held-back reply, and its time since the clear is zero, not the pause
        // before it.
        QCOMPARE(cell(oldest, 3), QStringLiteral("39 (ack)"));
        QCOMPARE(cell(oldest, 1), QStringLiteral("0ms"));
        // No packet row may show a negative time since the row before it, the rows before the
        // clear included.
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->columnSpan(row, 0) == 1)
                QVERIFY2(
                    !cell(row, 1).startsWith('-'), qPrintable(QString::number(row) + ": " + cell(row, 1)));
        }
    }

    // Each failure stops the upload, closes a module file that may be open, skips "b:" and
    // tells the user how far it got.
    void uploadFailures_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("failedOp");
        QTest::addColumn<bool>("closeFollows");
        QTest::addColumn<QString>("logPrefix");
        QTest::addColumn<int>("uploaded");
        // "after" is how many operations of that kind go through before the fault. With 1, the
        // first file's open succeeds, the second file's open is refused, and with no file open no
        // close follows. An unanswered open is still followed by a close, since the module may
        // have opened the file.
        QTest::newRow("open refused") << int(SimFileStore::Open) << 1 << int(SimErrorFileNotWritten) << "open"
                                      << false << "file select failed: a:/" << 1;
        QTest::newRow("open unanswered") << int(SimFileStore::Open) << 0 << int(SimFileStore::NoReply) << "open"
                                         << true << "file select failed: a:/" << 0;
        // With 2, the third write of the first 300-byte file is refused, so no file counts as
        // uploaded.
        QTest::newRow("write refused") << int(SimFileStore::Write) << 2 << int(SimErrorStorageFull) << "write"
                                       << true << "write failed: a:/" << 0;
        QTest::newRow("write unanswered") << int(SimFileStore::Write) << 0 << int(SimFileStore::NoReply) << "write"
                                          << true << "write failed: a:/" << 0;
    }
    void uploadFailures()
    {
        QFETCH(int, op);
        QFETCH(int, after);
        QFETCH(int, code);
        QFETCH(QString, failedOp);
        QFETCH(bool, closeFollows);
        QFETCH(QString, logPrefix);
        QFETCH(int, uploaded);
        // Both flash files are long enough for three writes, so the first one fails either way.
        QVERIFY(writeFile(flash + "/one.bin", pattern(300, 1)));
        QVERIFY(writeFile(flash + "/two.bin", pattern(300, 2)));
        QVERIFY(writeFile(card + "/card.txt", pattern(10, 3)));
        QVERIFY(connectToModule());
        sim->clearReceived();
        // The fault is set after connecting, so the connection's own requests are not affected.
        sim->fileStore().setFault(SimFileStore::Op(op), after, uint8_t(code));

        button("uploadFilesPB")->click();

        QStringList ops = withoutPings(operations(*sim));
        // A failure on "a:" must keep the upload from ever reaching "b:".
        QVERIFY2(ops.filter("b:").isEmpty(), qPrintable(ops.join(", ")));
        // The final close is present exactly when the row expects it; it is removed so that the
        // failed operation becomes the last line.
        QCOMPARE(ops.last() == "close", closeFollows);
        if (closeFollows)
            ops.removeLast();
        QVERIFY2(ops.last().startsWith(failedOp), qPrintable(ops.join(", ")));
        // One open per uploaded file, plus the one whose file failed.
        QCOMPARE(ops.filter("open").size(), uploaded + 1);

        const QStringList log = logLines();
        // Newest first: index 0 is the summary, and index 1 is the reason, which the warning text
        // must include.
        QVERIFY2(log.value(1).startsWith(logPrefix), qPrintable(log.join('\n')));
        QCOMPARE(log.value(0), QString("upload failed: %1 of 3 files uploaded").arg(uploaded));
        QCOMPARE(warnings.value(0), QStringLiteral("Upload Failed"));
        QVERIFY2(warnings.value(1).startsWith(QString("%1 of 3 files were uploaded").arg(uploaded)),
                 qPrintable(warnings.value(1)));
        QVERIFY(warnings.value(1).contains(log.value(1)));
        QVERIFY(window->isEnabled());
        QVERIFY(!frame->isBusy());
    }

    void uploadRefusesPathsTheModuleCannotTake_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("logPrefix");
        // 120 characters under "a:/" give a 123-character module path.
        QTest::newRow("longer than the open command holds") << QString(120, 'n') << "path too long: a:/nnn";
        QTest::newRow("not Latin-1") << QString::fromUtf8("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt") << "path not Latin-1: a:/";
    }
    void uploadRefusesPathsTheModuleCannotTake()
    {
        QFETCH(QString, name);
        QFETCH(QString, logPrefix);
        QVERIFY(writeFile(flash + "/" + name, "data"));
        QVERIFY(connectToModule());
        sim->clearReceived();
        button("uploadFilesPB")->click();
        // Refusing the path comes after the confirmation and the clear but before any open, so
        // nothing of the file reaches the module.
        QCOMPARE(withoutPings(operations(*sim)), QStringList({ "query 0", "query 1", "clear" }));
        QVERIFY2(logLines().value(1).startsWith(logPrefix), qPrintable(logLines().join('\n')));
        QVERIFY(warnings.value(1).startsWith("0 of 1 files were uploaded"));
    }

    // A listed file whose name, by the time of its open, stands for something else: a pipe,
    // which an open that waits would wait on for ever, or a link out of the folder. The upload
    // stops there at once, names the reason, and nothing of that file reaches the module.
    void uploadOpensOnlyWhatWasListed_data()
    {
        QTest::addColumn<QString>("swap");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a pipe") << "pipe" << "It is a pipe (FIFO), not a regular file.";
        QTest::newRow("a link out of the folder") << "link" << "Too many levels of symbolic links";
    }
    void uploadOpensOnlyWhatWasListed()
    {
        QFETCH(QString, swap);
        QFETCH(QString, reason);
        QVERIFY(writeFile(flash + "/one.bin", pattern(10, 1)));
        QVERIFY(writeFile(flash + "/two.bin", pattern(10, 2)));
        const QString outside = root->filePath("outside.bin");
        QVERIFY(writeFile(outside, "not for the module"));
        QVERIFY(connectToModule());
        sim->clearReceived();
        // The module's thread takes the other file's name as the first file is opened.
        struct Swap
        {
            // done is written on the module's thread and read here, so it is atomic. The other
            // fields are read only after the click returns.
            std::atomic<bool> done { false };
            bool made = false;
            QString name;
            QElapsedTimer clock;
            std::optional<LatePipePeer> peer;
        };
        // The handler copies this shared pointer and its other captures, so the state stays alive
        // for as long as the handler does.
        const auto state = std::make_shared<Swap>();
        SimModule *module = sim.get();
        const QString folder = flash;
        sim->setHandler(0x27, [=](const SimFrame &request, QList<QByteArray> &out) {
            const QByteArray &d = request.data;
            // Acts only on the first open request (bytes 0 and 2, then the path), so the swap
            // happens once.
            if (!state->done && d.size() > 2 && d[0] == 0 && d[1] == 2) {
                // Replaces whichever of the two files is not being opened now, so the swapped one
                // is opened later in the same upload.
                state->name = d.endsWith("one.bin") ? "two.bin" : "one.bin";
                const QString path = folder + '/' + state->name;
                // The listed file is removed first, so the pipe or link can take its name.
                QFile::remove(path);
                if (swap == "pipe") {
                    state->peer.emplace(path, std::chrono::seconds(5));
                    state->made = state->peer->isValid();
                } else {
                    state->made = QFile::link(outside, path);
                }
                // The clock starts at the swap; the upload must end well before the five seconds
                // given to the peer.
                state->clock.start();
                state->done = true;
            }
            // The open itself is still answered by the file store, so the first file uploads
            // normally.
            module->fileStore().handle(request, out);
        });

        button("uploadFilesPB")->click();
        QVERIFY(state->done);
        QVERIFY(state->made);
        QVERIFY2(state->clock.elapsed() < 1000, qPrintable(QString("%1 ms").arg(state->clock.elapsed())));
        // The file written in full is the one the swap did not replace.
        const QString first = state->name == "two.bin" ? "a:/one.bin" : "a:/two.bin";
        QCOMPARE(withoutPings(operations(*sim)),
            QStringList({ "query 0", "query 1", "clear" }) + fileOperations(first, 10));
        // The failure names the host path of the swapped file and the reason for its row.
        const QString failure = QString("failed to open: %1 (%2)").arg(flash + '/' + state->name, reason);
        const QStringList log = logLines();
        QCOMPARE(log.value(1), failure);
        QCOMPARE(log.value(0), QStringLiteral("upload failed: 1 of 2 files uploaded"));
        QCOMPARE(warnings.value(0), QStringLiteral("Upload Failed"));
        QVERIFY2(warnings.value(1).contains(failure), qPrintable(warnings.value(1)));
        // Nothing of the swapped file may exist in the module's store.
        QVERIFY(!QFileInfo::exists(sim->fileStore().hostPath("a:/" + state->name)));
        QVERIFY(window->isEnabled());
        QVERIFY(!frame->isBusy());
    }

    // The ping test asks for the version while an upload waits: the version request follows
    // once the upload is over, instead of being refused or cutting in.
    void versionRequestWaitsForUpload()
    {
        QVERIFY(writeFile(flash + "/one.bin", pattern(300, 1)));
        // A 300 ms reply delay keeps the ping test running when Upload is pressed.
        sim->setReplyDelay(300);
        selectPort();
        connectButton()->click();
        button("uploadFilesPB")->click();
        QTRY_COMPARE_WITH_TIMEOUT(version()->text(), sim->versionText(), 15000);
        // Only pings are removed, so the version line stays: it must come last, once, after the
        // upload's first query.
        QStringList ops = operations(*sim);
        ops.removeAll("ping");
        QCOMPARE(ops.last(), QStringLiteral("version"));
        QCOMPARE(ops.filter("version").size(), 1);
        QCOMPARE(ops.first(), QStringLiteral("query 0"));
        QVERIFY(warnings.isEmpty());
    }

    void uploadWithoutCapacityOrConfirmation()
    {
        QVERIFY(writeFile(flash + "/one.bin", "data"));
        // With no folder behind drive B, the query for drive 1 gives an invalid info.
        sim->fileStore().setDriveFolder(SimFileStore::DriveB, QString());
        QVERIFY(connectToModule());
        sim->clearReceived();
        // The user declines: no clear or file operation may follow the two queries, and no warning
        // is shown.
        confirmAnswer = false;
        button("uploadFilesPB")->click();
        QCOMPARE(confirmed.size(), 2);
        QVERIFY(confirmed[0].valid);
        QVERIFY(!confirmed[1].valid);
        QCOMPARE(withoutPings(operations(*sim)), QStringList({ "query 0", "query 1" }));
        QVERIFY(warnings.isEmpty());
    }

    // While a request waits for its reply the event loop runs; an Upload or Send pressed then
    // is refused instead of starting a second job on the line.
    void refusedWhileWaiting_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("version request") << "version";
        QTest::newRow("storage query") << "query";
        QTest::newRow("clear display") << "clear";
        QTest::newRow("file write") << "write";
    }
    void refusedWhileWaiting()
    {
        QFETCH(QString, wait);
        QVERIFY(writeFile(flash + "/one.bin", pattern(200, 1)));
        // A handler that swallows requests, so the matching request waits with no reply.
        auto ignore = [](const SimFrame &, QList<QByteArray> &) {};
        if (wait == "version")
            sim->setHandler(1, ignore);
        // Only storage queries (leading 7) go unanswered; opens, writes and closes are still
        // handled.
        if (wait == "query") {
            SimModule *module = sim.get();
            sim->setHandler(0x27, [module](const SimFrame &request, QList<QByteArray> &out) {
                if (!request.data.startsWith(char(7)))
                    module->fileStore().handle(request, out);
            });
        }
        if (wait == "clear")
            sim->setHandler(6, ignore);
        // For the write case, every write goes unanswered from the first one on.
        if (wait == "write")
            sim->fileStore().setFault(SimFileStore::Write, 0, SimFileStore::NoReply);

        int refusals = 0;
        QTimer presser;
        presser.setInterval(250);
        // Every 250 ms while the frame is busy, calls both job slots as a press would. Each busy
        // tick counts as one refusal attempt.
        connect(&presser, &QTimer::timeout, this, [&] {
            if (!frame->isBusy())
                return;
            ++refusals;
            QMetaObject::invokeMethod(frame, "on_uploadFilesPB_clicked");
            QMetaObject::invokeMethod(frame, "on_sendCommandsPB_clicked");
        });
        presser.start();

        selectPort();
        connectButton()->click();
        // Waits until the version request has gone and the frame is idle. In the "version" case,
        // that wait itself is the one the presser hits.
        QTRY_VERIFY_WITH_TIMEOUT(sim->frameCount(1) == 1 && !frame->isBusy(), 15000);
        // In the other cases the Upload click blocks while its request waits, and the presser
        // fires meanwhile.
        if (wait != "version")
            button("uploadFilesPB")->click();
        presser.stop();

        QVERIFY(refusals > 0);
        QCOMPARE(connectButton()->text(), QStringLiteral("Disconnect From Module"));
        // Exactly one "query 0" shows that no invoked Upload began a second job. In the version
        // case no Upload was clicked, and the invoked ones started nothing.
        QCOMPARE(withoutPings(operations(*sim)).filter("query 0").size(), wait == "version" ? 0 : 1);
        QVERIFY(!frame->isBusy());
        connectButton()->click();
        QCOMPARE(connectButton()->text(), QStringLiteral("Connect To Module"));
    }

    void viewCommands_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("comments");
        QTest::newRow("raw") << 0 << false;
        QTest::newRow("raw with comments") << 0 << true;
        QTest::newRow("decimal") << 1 << false;
        QTest::newRow("hexadecimal with comments") << 2 << true;
    }
    void viewCommands()
    {
        QFETCH(int, format);
        QFETCH(bool, comments);
        QVERIFY(objects->addObject(15));
        // By the row names, index 0 is raw, 1 decimal and 2 hexadecimal.
        frame->findChild<QComboBox *>("dataFormatGB")->setCurrentIndex(format);
        frame->findChild<QCheckBox *>("commandCommentsCB")->setChecked(comments);
        button("goB")->click();
        // A generator built separately over the same objects gives the text and bytes that the
        // view must match.
        const QList<CommandSetEntry> entries = CommandSetGenerator(objects).buildCommandSet();
        if (format == 0) {
            QCOMPARE(output.first, CommandSetGenerator::formatRawText(entries, comments));
            QCOMPARE(output.second, CommandSetGenerator::rawCommandBytes(entries));
        } else {
            QCOMPARE(output.first, CommandSetGenerator::formatCommandText(entries, format == 2, comments));
            // Only the raw format hands bytes to the output hook.
            QVERIFY(output.second.isEmpty());
        }
        QVERIFY(warnings.isEmpty());
    }

    void viewReportsWhatWasLeftOut()
    {
        const QString name = QString(117, 'f') + ".ttf"; // a 124-byte module path
        QVERIFY(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", flash + "/" + name));
        // Loads font slot 2 from the long module path, and must succeed (return 0), so that the
        // object set refers to it.
        QCOMPARE(gfxttf_LoadSlot(2, 0, ("a:/" + name).toUtf8().constData()), uint32_t(0));
        button("goB")->click();
        // Unloaded straight after the view, so the slot does not carry into later tests.
        gfxttf_UnloadSlot(2);
        QCOMPARE(warnings.value(0), QStringLiteral("Command Set Incomplete"));
        QVERIFY2(warnings.value(1).contains("Font slot 2"), qPrintable(warnings.value(1)));
        // The rest of the command set is still generated despite the warning.
        QVERIFY(!CommandSetGenerator::rawCommandBytes(CommandSetGenerator(objects).buildCommandSet()).isEmpty());
    }

    // One packet per entry, each exactly as generated; failures are counted and told.
    void sendCommands_data()
    {
        QTest::addColumn<bool>("faults");
        QTest::newRow("all answered") << false;
        QTest::newRow("refused and unanswered entries") << true;
    }
    void sendCommands()
    {
        QFETCH(bool, faults);
        QVERIFY(objects->addObject(15));
        QVERIFY(connectToModule());
        sim->clearReceived();
        if (faults) {
            // Clear requests go unanswered. For command 0x28, data starting with 19 draws an error
            // frame and all else an empty 0x68 reply. The test counts on these two handlers making
            // exactly two entries fail.
            sim->setHandler(6, [](const SimFrame &, QList<QByteArray> &) {});
            sim->setHandler(0x28, [](const SimFrame &request, QList<QByteArray> &out) {
                out.append(request.data.startsWith(char(19)) ? SimModule::errorFrame(0x28, 19, SimErrorInvalidLength)
                                                             : SimModule::frame(0x68, QByteArray()));
            });
        }
        button("sendCommandsPB")->click();
        QVERIFY(!frame->isBusy());
        QVERIFY(window->isEnabled());

        const QList<CommandSetEntry> entries = CommandSetGenerator(objects).buildCommandSet();
        QList<SimFrame> frames = sim->receivedFrames();
        // Drops pings and version requests (codes 0 and 1), leaving only the command set's frames.
        frames.removeIf([](const SimFrame &f) { return f.command <= 1; });
        QCOMPARE(frames.size(), entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(frames[i].command, entries[i].command);
            QCOMPARE(frames[i].data, QByteArray(reinterpret_cast<const char *>(entries[i].data), entries[i].data_length));
        }
        // Without faults, the raw command bytes must appear unbroken in what the module received.
        QVERIFY(sim->receivedBytes().contains(CommandSetGenerator::rawCommandBytes(entries)) || faults);

        const QStringList log = logLines();
        if (!faults) {
            QCOMPARE(log.value(0), QString("send complete: %1 packets sent").arg(entries.size()));
            QVERIFY(warnings.isEmpty());
            return;
        }
        QCOMPARE(log.value(0), QString("send failed: 2 of %1 packets failed").arg(entries.size()));
        QCOMPARE(warnings.value(0), QStringLiteral("Send Failed"));
        QVERIFY(warnings.value(1).startsWith(QString("2 of %1 commands").arg(entries.size())));
    }

    // A send ends at once when the port fails or the user ends it, and after three requests in
    // a row without an answer; the log and the failure box say where it stopped and how many
    // commands were not sent.
    void sendEndsWhenTheLinkFails_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultAt"); // the entry whose answer goes wrong; 0: before the send
        QTest::addColumn<int>("sentAfter"); // entries sent after that one
        QTest::addColumn<QString>("reason");
        // Three requests in a row without an answer end a send: the faulty one plus two more,
        // hence 2 sent after it. A hang-up or a user's stop ends it with nothing further sent.
        QTest::newRow("module gone before the send") << int(HangUp) << 0 << 0 << "the port failed: ";
        QTest::newRow("module hangs up") << int(HangUp) << 3 << 0 << "the port failed: ";
        QTest::newRow("module stops reading") << int(StopReading) << 3 << 2 << "the module answered none of the last 3 requests";
        QTest::newRow("module answers none") << int(AnswerNone) << 3 << 2 << "the module answered none of the last 3 requests";
        QTest::newRow("Disconnect pressed") << int(PressDisconnect) << 3 << 0 << "Disconnect was pressed";
        QTest::newRow("window closed") << int(CloseWindow) << 3 << 0 << "the window was closed";
    }
    void sendEndsWhenTheLinkFails()
    {
        QFETCH(int, fault);
        QFETCH(int, faultAt);
        QFETCH(int, sentAfter);
        QFETCH(QString, reason);
        for (int i = 0; i < 4; ++i)
            QVERIFY(objects->addObject(15));
        const QList<CommandSetEntry> entries = CommandSetGenerator(objects).buildCommandSet();
        QVERIFY(entries.size() > faultAt + 3);
        QVERIFY(connectToModule());
        sim->clearReceived();
        QSet<uint8_t> codes;
        for (const CommandSetEntry &entry : entries)
            codes.insert(entry.command);
        // No entry may use code 0 or 1, so these handlers leave the ping test alone and
        // entryFrames counts only entries.
        QVERIFY(!codes.contains(0) && !codes.contains(1));
        for (uint8_t code : codes) {
            // On the module's thread, answers counts every entry across all codes. At the
            // faultAt-th entry the fault is raised and no answer is given; every other entry gets
            // an empty reply with bit 0x40 set on its code.
            sim->setHandler(code, [this, code, faultAt](const SimFrame &, QList<QByteArray> &out) {
                if (++answers == faultAt) {
                    faultReached(LinkFault(currentFault.load()));
                    return;
                }
                out.append(SimModule::frame(uint8_t(code | 0x40), QByteArray()));
            });
        }
        QStringList logBefore;
        runWithFault(LinkFault(fault), faultAt, [&] {
            logBefore = logLines();
            button("sendCommandsPB")->click();
        });

        // For example, faultAt 3 with sentAfter 2 gives 5 entries on the line.
        const int sent = faultAt + sentAfter;
        // QTRY gives the module's thread time to take in the last frames, including those sent
        // while it was held by StopReading.
        QTRY_COMPARE(entryFrames(), sent);
        QVERIFY(!frame->isBusy());
        QVERIFY(window->isEnabled());
        QVERIFY(button("goB")->isEnabled());
        const QString stop = QString("The send stopped after %1 of %2 commands: %3").arg(sent).arg(entries.size()).arg(reason);
        // Closing the window ends the send without a box.
        if (fault == CloseWindow) {
            QVERIFY(warnings.isEmpty());
        } else {
            QCOMPARE(warnings.value(0), QStringLiteral("Send Failed"));
            QVERIFY2(warnings.value(1).startsWith(stop), qPrintable(warnings.value(1)));
            QVERIFY2(warnings.value(1).contains(QString("\n%1 commands were not sent").arg(entries.size() - sent)),
                     qPrintable(warnings.value(1)));
        }
        // A user's stop also disconnects and deletes the packet log dialog.
        if (fault == PressDisconnect || fault == CloseWindow) {
            QTRY_COMPARE(connectButton()->text(), QStringLiteral("Connect To Module"));
            QVERIFY(!frame->findChild<PacketLogDialog *>());
            return;
        }
        QCOMPARE(connectButton()->text(), QStringLiteral("Disconnect From Module"));
        const QStringList log = logLines();
        const QString line = QString("send stopped after %1 of %2 packets, %3 not sent: %4")
                                 .arg(sent)
                                 .arg(entries.size())
                                 .arg(entries.size() - sent)
                                 .arg(reason);
        QVERIFY2(log.value(0).startsWith(line), qPrintable(log.value(0)));
        // Only a hang-up adds a "port error: " line.
        QCOMPARE(log.filter("port error: ").size(), fault == HangUp ? 1 : 0);
    }

    // The upload ends at once when the port fails or the user ends it; the module file that
    // was being written is left alone then, and the box tells how many files were not sent.
    void uploadEndsWhenTheLinkFails_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultAt"); // the write whose answer goes wrong; 0: before the upload
        QTest::addColumn<QStringList>("after"); // what the module receives after it
        QTest::addColumn<QString>("failure");
        QTest::newRow("module gone before the upload") << int(HangUp) << 0 << QStringList()
                                                       << "before the first file: the port failed: ";
        QTest::newRow("module hangs up") << int(HangUp) << 4 << QStringList() << "(the port failed: ";
        QTest::newRow("module stops reading") << int(StopReading) << 4 << QStringList { "close" } << "write failed: a:/";
        QTest::newRow("module answers none") << int(AnswerNone) << 4 << QStringList { "close" } << "write failed: a:/";
        QTest::newRow("Disconnect pressed") << int(PressDisconnect) << 4 << QStringList() << "(Disconnect was pressed)";
        QTest::newRow("window closed") << int(CloseWindow) << 4 << QStringList() << "";
    }
    void uploadEndsWhenTheLinkFails()
    {
        QFETCH(int, fault);
        QFETCH(int, faultAt);
        QFETCH(QStringList, after);
        QFETCH(QString, failure);
        // Three 300-byte files take three writes each, so the fourth write is the second file's
        // first.
        for (int i = 0; i < 3; ++i)
            QVERIFY(writeFile(flash + QString("/file%1.bin").arg(i), pattern(300, i)));
        QVERIFY(writeFile(card + "/card.txt", pattern(10, 3)));
        QVERIFY(connectToModule());
        sim->clearReceived();
        SimModule *module = sim.get();
        // Counts write requests (leading 3) only. At the faultAt-th write the fault is raised and
        // the module gives no answer.
        sim->setHandler(0x27, [this, module, faultAt](const SimFrame &request, QList<QByteArray> &out) {
            if (request.data.startsWith(char(3)) && ++answers == faultAt) {
                faultReached(LinkFault(currentFault.load()));
                return;
            }
            module->fileStore().handle(request, out);
        });
        runWithFault(LinkFault(fault), faultAt, [&] { button("uploadFilesPB")->click(); });

        // The writes up to the faulty one, one file done and the second one's first write.
        QStringList ops = withoutPings(operations(*sim));
        if (faultAt > 0) {
            // With faultAt 4: three opening lines, then open, three writes and close of the first
            // file, then the second file's open and first write, then the row's after.
            QTRY_COMPARE(withoutPings(operations(*sim)).size(), 3 + 5 + 2 + after.size());
            ops = withoutPings(operations(*sim));
            // The two opens sit at indexes 3 and 8, after the three opening lines and the first
            // file's five.
            QVERIFY2(ops.value(3).startsWith("open a:/") && ops.value(8).startsWith("open a:/"), qPrintable(ops.join(", ")));
            QCOMPARE(ops.mid(4, 4), QStringList({ "write 123", "write 123", "write 54", "close" }));
            QCOMPARE(ops.value(9), QStringLiteral("write 123"));
            QCOMPARE(ops.mid(10), after);
        } else {
            // With the module gone before the upload, nothing reaches it.
            QVERIFY(ops.isEmpty());
        }
        QVERIFY(!frame->isBusy());
        QVERIFY(window->isEnabled());
        QVERIFY(button("goB")->isEnabled());
        // The fourth write falls in the second file, so one file is complete when faultAt is 4.
        const int uploaded = faultAt > 0 ? 1 : 0;
        if (fault == CloseWindow) {
            QVERIFY(warnings.isEmpty());
        } else {
            QCOMPARE(warnings.value(0), QStringLiteral("Upload Failed"));
            QVERIFY2(warnings.value(1).startsWith(QString("%1 of 4 files were uploaded, %2 not").arg(uploaded).arg(4 - uploaded)),
                     qPrintable(warnings.value(1)));
            QVERIFY2(warnings.value(1).contains(failure), qPrintable(warnings.value(1)));
        }
        if (fault == PressDisconnect || fault == CloseWindow) {
            QTRY_COMPARE(connectButton()->text(), QStringLiteral("Connect To Module"));
            return;
        }
        // Not reached for a user's stop, which returns above once disconnected.
        QCOMPARE(logLines().value(0), QString("upload failed: %1 of 4 files uploaded").arg(uploaded));
        QVERIFY2(logLines().value(1).contains(failure), qPrintable(logLines().value(1)));
    }

    // Disconnect ends a request that waits, a version request or a storage query included,
    // and the frame disconnects once it is over.
    void disconnectEndsTheWait_data()
    {
        QTest::addColumn<uint8_t>("command");
        QTest::newRow("version request") << uint8_t(1);
        QTest::newRow("storage query") << uint8_t(0x27);
    }
    void disconnectEndsTheWait()
    {
        QFETCH(uint8_t, command);
        QVERIFY(writeFile(flash + "/one.bin", pattern(10, 1)));
        QVERIFY(connectToModule());
        sim->clearReceived();
        // The module swallows this command, so the request waits for a reply that never comes.
        sim->setHandler(command, [](const SimFrame &, QList<QByteArray> &) {});
        QTimer presser;
        // Every 10 ms, presses Disconnect once the request is out and the frame is busy waiting on
        // it.
        connect(&presser, &QTimer::timeout, this, [&] {
            if (frame->isBusy() && sim->frameCount(command) > 0)
                connectButton()->click();
        });
        presser.start(10);
        // The version request comes from refreshModuleInfo, and the storage query from an upload.
        if (command == 1)
            frame->refreshModuleInfo();
        else
            button("uploadFilesPB")->click();
        presser.stop();
        QTRY_COMPARE(connectButton()->text(), QStringLiteral("Connect To Module"));
        // One request was sent, and no second try followed the stop.
        QCOMPARE(sim->frameCount(command), 1);
        // For the query, only "query 0" was sent: no second query and no confirmation.
        QCOMPARE(withoutPings(operations(*sim)).size(), command == 1 ? 0 : 1);
        QVERIFY(confirmed.isEmpty());
        // The label turns to "N/A" only when the version request was the one cut short.
        QCOMPARE(version()->text() == QLatin1String("N/A"), command == 1);
    }

    // The application quitting while a request waits outside a send or upload (the window
    // closed then) ends the wait at once, and nothing more goes to the module.
    void quitEndsTheWait_data()
    {
        QTest::addColumn<uint8_t>("command");
        QTest::newRow("version request") << uint8_t(1);
        QTest::newRow("storage query") << uint8_t(0x27);
    }
    void quitEndsTheWait()
    {
        QFETCH(uint8_t, command);
        QVERIFY(writeFile(flash + "/one.bin", pattern(10, 1)));
        QVERIFY(connectToModule());
        sim->clearReceived();
        sim->setHandler(command, [](const SimFrame &, QList<QByteArray> &) {});
        QTimer quitter;
        // Quits while the frame waits on the swallowed request.
        connect(&quitter, &QTimer::timeout, this, [&] {
            if (frame->isBusy() && sim->frameCount(command) > 0)
                QCoreApplication::exit();
        });
        quitter.start(10);
        qint64 cpuNs = -1;
        // Runs the job inside the exec below and measures its thread's CPU time. A wait that kept
        // spinning after the quit would go past MaxQuitCpuNs.
        QTimer::singleShot(0, frame, [&] {
            const qint64 start = threadCpuNs();
            if (command == 1)
                frame->refreshModuleInfo();
            else
                button("uploadFilesPB")->click();
            cpuNs = threadCpuNs() - start;
        });
        // As the application's own loop: its end leaves the event loops of later tests working.
        QCoreApplication::exec();
        quitter.stop();

        // cpuNs stays -1 if the job never returned.
        QVERIFY2(cpuNs >= 0 && cpuNs < MaxQuitCpuNs, qPrintable(QString::number(cpuNs)));
        QVERIFY(!frame->isBusy());
        QCOMPARE(sim->frameCount(command), 1);
        QCOMPARE(withoutPings(operations(*sim)).size(), command == 1 ? 0 : 1);
        QVERIFY(confirmed.isEmpty());
        QCOMPARE(version()->text() == QLatin1String("N/A"), command == 1);
    }

    // Links in the drive folders are not followed: neither the bytes of a file they point to
    // nor those of a folder reach the module; each is named in the log.
    void uploadSkipsLinks()
    {
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath("secret.bin"), "outside file bytes"));
        QVERIFY(QDir().mkpath(outside.filePath("folder")));
        QVERIFY(writeFile(outside.filePath("folder/deep.bin"), "outside folder bytes"));
        QVERIFY(writeFile(flash + "/own.bin", "own bytes"));
        // A link to a file, a link to a folder, and on the card a link whose target does not
        // exist.
        QVERIFY(QFile::link(outside.filePath("secret.bin"), flash + "/secret.bin"));
        QVERIFY(QFile::link(outside.filePath("folder"), flash + "/folder"));
        QVERIFY(QFile::link(outside.filePath("gone.bin"), card + "/dangling.bin"));
        QVERIFY(connectToModule());
        sim->clearReceived();

        button("uploadFilesPB")->click();

        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        // Only own.bin, 9 bytes in one write, reaches the module.
        QCOMPARE(withoutPings(operations(*sim)), QStringList({ "query 0", "query 1", "clear" }) + fileOperations("a:/own.bin", 9));
        // None of the linked bytes, all of which contain "outside", may appear on the line.
        QVERIFY(!sim->receivedBytes().contains("outside"));
        const QStringList log = logLines();
        QCOMPARE(log.value(0), QStringLiteral("upload complete: 1 files uploaded"));
        for (const QString &link : { flash + "/secret.bin", flash + "/folder", card + "/dangling.bin" })
            QVERIFY2(log.contains("skipped link: " + link), qPrintable(log.join('\n')));
    }

private:
    // Runs the job with the fault set up: at the module's faultAt-th answer (or before the
    // job, when faultAt is 0) the fault happens, on the module's thread or, for what needs the
    // GUI or ends the module, from a timer here.
    void runWithFault(LinkFault fault, int faultAt, const std::function<void()> &job)
    {
        // Stored before the job, so the module-thread handlers see this fault.
        currentFault = fault;
        answers = 0;
        // The flags are reset, so nothing from an earlier test fires the watcher or releases a
        // held thread early.
        faultSeen = false;
        releasePeer = false;
        QTimer watcher;
        // Fires every 5 ms on this thread while the job's nested event loop runs. exchange takes
        // each fault report exactly once.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (!faultSeen.exchange(false))
                return;
            if (fault == HangUp)
                sim->vanish();
            if (fault == PressDisconnect) {
                // Checks the busy state: Disconnect stays pressable while Send and View are off.
                QVERIFY(!saveScreenshot(frame, "designer_commandsetframe_busy").isEmpty());
                QVERIFY(connectButton()->isEnabled());
                QVERIFY(!button("sendCommandsPB")->isEnabled());
                QVERIFY(!button("goB")->isEnabled());
                connectButton()->click();
            }
            if (fault == CloseWindow)
                window->close();
        });
        watcher.start(5);
        // With faultAt 0 the fault happens before the job. Waiting for the frame's "port error: "
        // line makes sure the job starts on a link already known to be broken.
        if (faultAt == 0) {
            faultReached(fault);
            QTRY_VERIFY_WITH_TIMEOUT(!logLines().filter("port error: ").isEmpty(), 10000);
        }
        job();
        watcher.stop();
        // Lets a module thread held in faultReached go on, once the job is over.
        releasePeer = true;
    }
    // On the module's thread: the module stops reading or answering here; the rest is done
    // by the watcher.
    void faultReached(LinkFault fault)
    {
        // Runs on whichever thread raises the fault: the module's thread, or this one when faultAt
        // is 0.
        if (fault == AnswerNone)
            sim->setSilent(true);
        faultSeen = true;
        // Holds the module's thread until runWithFault or cleanup sets releasePeer, checking every
        // 5 ms.
        if (fault == StopReading) {
            while (!releasePeer)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Frames of the command set the module received (all but pings and version requests).
    int entryFrames() const
    {
        int n = 0;
        // Codes 0 and 1 are pings and version requests; everything above them is an entry.
        for (const SimFrame &f : sim->receivedFrames())
            n += f.command > 1;
        return n;
    }

    // Every widget is found by its object name, on each call.
    QComboBox *ports() { return frame->findChild<QComboBox *>("portCB"); }
    QPushButton *button(const char *name) { return frame->findChild<QPushButton *>(name); }
    QPushButton *connectButton() { return button("portConnectPB"); }
    QLabel *version() { return frame->findChild<QLabel *>("moduleVersionL"); }

    void selectPort()
    {
        frame->updatePortList();
        ports()->setCurrentIndex(ports()->findData(portPath));
    }

    // Connects and waits until the ping test and the version request are over.
    bool connectToModule()
    {
        selectPort();
        connectButton()->click();
        // A failed open leaves the button text unchanged, and the wait is skipped.
        if (connectButton()->text() != QLatin1String("Disconnect From Module"))
            return false;
        // Waits up to 15 s for the version request to go out and the frame to become idle.
        return QTest::qWaitFor([this] { return sim->frameCount(1) == 1 && !frame->isBusy(); }, 15000);
    }

    // The information lines of the packet log, newest first.
    QStringList logLines()
    {
        QStringList lines;
        auto *table = frame->findChild<PacketLogDialog *>()->findChild<QTableWidget *>("packetFlowTW");
        for (int row = 0; row < table->rowCount(); ++row) {
            // Information lines span columns; packet rows do not.
            if (table->columnSpan(row, 0) > 1)
                lines << table->item(row, 0)->text();
        }
        return lines;
    }

    std::unique_ptr<SimModule> sim;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<QWidget> window;
    HVGfxObjects *objects = nullptr;
    CommandSetCreationFrame *frame = nullptr;
    // The text and raw bytes of the last output the frame showed.
    QPair<QString, QByteArray> output;
    QString portPath;
    QString flash;
    QString card;
    bool confirmAnswer = true;
    QList<StorageInfo> confirmed;
    QStringList warnings;
    // Counted by the handlers on the module's thread and reset by runWithFault.
    std::atomic<int> answers { 0 };
    // The fault as an int, stored by runWithFault and read on the module's thread.
    std::atomic<int> currentFault { HangUp };
    // Set on the module's thread by faultReached and taken by the watcher.
    std::atomic<bool> faultSeen { false };
    // True except while runWithFault's job runs, so a StopReading hold ends once the job is over.
    std::atomic<bool> releasePeer { true };
};

// Creates the application the widgets need and runs every private slot as a test.
QTEST_MAIN(TestCommandSetFrame)
#include "tst_commandsetframe.moc"
