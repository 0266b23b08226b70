/*
 * Checks the static command table and the row filter offeredCommandRows against fixed
 * expectations. Small helpers render a table row as "code[/sub] name" text, so whole ordered lists
 * can be compared, and walk the rows that offeredCommandRows returns for a model mask. The slots
 * check the table's structure, the form of the help texts, the restart text built from
 * HV_RESTART_MODULE_REBOOT, the rows offered per mask, and which row's description a lookup meets
 * first. The last table entry is a sentinel, and every loop here stops one entry short of it.
 */
#include <QtTest>

#include "commandtable.h"
#include "moduleversion.h"

// Renders the code as two lowercase hex digits and adds "/sub" in decimal only for sub-command
// rows; for example code 0x2A with sub 3 gives "2a/3 Image Load From Host", while a group head
// gives "2a Image Command Group". The same text serves as the expected value and as the failure
// message.
static QString rowText(int index)
{
    const CommandInfo &row = commandTable[index];
    if (row.sub == HV_COMMAND_PLAIN || row.sub == HV_COMMAND_GROUP)
        return QStringLiteral("%1 %2").arg(row.code, 2, 16, QLatin1Char('0')).arg(row.name);
    return QStringLiteral("%1/%2 %3").arg(row.code, 2, 16, QLatin1Char('0')).arg(row.sub).arg(row.name);
}

// Keeps the order in which offeredCommandRows yields rows, so the expected lists in
// offeredRows_data also fix that order; an empty list means no row with this code is offered for
// the mask.
static QStringList offeredTexts(uint32_t mask, int code)
{
    QStringList texts;
    for (int index : offeredCommandRows(mask)) {
        if (commandTable[index].code == code)
            texts << rowText(index);
    }
    return texts;
}

// Returns the first offered index with the code, or -1; when several rows share a code for
// different masks, this is the row whose description a lookup meets first.
static int firstRow(uint32_t mask, int code)
{
    for (int index : offeredCommandRows(mask)) {
        if (commandTable[index].code == code)
            return index;
    }
    return -1;
}

// Builds the expected list for code 0x25: the group head, then one line per chosen sub-command.
// Each sub indexes names directly, so only 0 to 8 are valid; for example {0, 8} gives the head,
// "25/0 Read NODEX Information" and "25/8 Automatic Fan Control".
static QStringList nodexRows(std::initializer_list<int> subs)
{
    static const char *const names[] = { "Read NODEX Information", "Set/Read NODEX Fan Settings",
        "Read Fan RPM Speed", "Read DOW Device Information", "Read TK-SNS-P42 Temperature",
        "Set/Read GPIO Pin Configuration & Value", "NODEX Reset & Search",
        "Set/Read Live Fan or Temperature Display", "Automatic Fan Control" };
    QStringList texts { QStringLiteral("25 NODEX Group") };
    for (int sub : subs)
        texts << QStringLiteral("25/%1 %2").arg(sub).arg(QLatin1String(names[sub]));
    return texts;
}

class TestCommandTable : public QObject
{
    Q_OBJECT

private slots:
    void tableIsWellFormed()
    {
        // The sentinel has code and sub 0xFF, mask 0x4 and empty texts.
        const CommandInfo &last = commandTable[HV_COMMAND_TABLE_SIZE - 1];
        QCOMPARE(int(last.code), 0xFF);
        QCOMPARE(int(last.sub), 0xFF);
        QCOMPARE(last.modelMask, 0x4u);
        QVERIFY(last.name.isEmpty() && last.description.isEmpty());

        // groupHead holds the index of the current group head and lastSub the previous sub number
        // in that group; a plain row closes the group, so any sub-command row that follows it
        // fails the groupHead check.
        int groupHead = -1;
        int lastSub = -1;
        QSet<int> codesSeen;
        for (int i = 0; i < HV_COMMAND_TABLE_SIZE - 1; ++i) {
            const CommandInfo &row = commandTable[i];
            QVERIFY2(row.code <= 0x3F, qPrintable(rowText(i)));
            QVERIFY2(!row.name.isEmpty(), qPrintable(rowText(i)));
            QVERIFY2(row.modelMask != 0, qPrintable(rowText(i)));
            // Codes must never decrease, and a code that changes must not have appeared before, so
            // all rows of one code are contiguous: 05, 05, 06 passes, but 05, 06, 05 fails.
            if (i > 0) {
                QVERIFY2(row.code >= commandTable[i - 1].code, qPrintable(rowText(i)));
                if (row.code != commandTable[i - 1].code)
                    QVERIFY2(!codesSeen.contains(row.code), qPrintable(rowText(i)));
            }
            codesSeen.insert(row.code);

            if (row.sub == HV_COMMAND_GROUP) {
                QVERIFY2(row.description.isEmpty(), qPrintable(rowText(i)));
                groupHead = i;
                lastSub = -1;
            } else if (row.sub == HV_COMMAND_PLAIN) {
                groupHead = -1;
            } else {
                // A sub-command row must follow a head with the same code, and its mask must be a
                // subset of the head's mask. Sub numbers must not decrease, and a repeated number
                // needs a mask disjoint from the previous row's.
                QVERIFY2(groupHead >= 0, qPrintable(rowText(i)));
                const CommandInfo &head = commandTable[groupHead];
                QCOMPARE(row.code, head.code);
                QVERIFY2((row.modelMask & ~head.modelMask) == 0, qPrintable(rowText(i)));
                QVERIFY2(int(row.sub) >= lastSub, qPrintable(rowText(i)));
                // A repeated sub-command number is an alternative for other models.
                if (int(row.sub) == lastSub)
                    QVERIFY2((row.modelMask & commandTable[i - 1].modelMask) == 0, qPrintable(rowText(i)));
                lastSub = row.sub;
                // Outside code 0x34, a sub-command description must open with one of three
                // prefixes and must name its own sub number; for sub 3 it must contain "data[0]: 3
                // (subcommand number)".
                if (row.code != 0x34) {
                    QVERIFY2(row.description.startsWith(QLatin1String("data_length: "))
                            || row.description.startsWith(QLatin1String("Command Packet"))
                            || row.description.startsWith(QLatin1String("NOTE:")),
                        qPrintable(rowText(i)));
                    QVERIFY2(row.description.contains(
                                 QStringLiteral("data[0]: %1 (subcommand number)").arg(row.sub)),
                        qPrintable(rowText(i)));
                }
            }
        }
    }

    // Every non-empty text of an offered row follows the help-text form line by line.
    void helpTextsFollowTheForm()
    {
        // A line matches only if it is a data_length line, a data line indexed as [3], [0-2], []
        // or [4+], a tab- or three-space-indented line, a "Command Packet...:" heading, "NOTE:", a
        // "- " item, a parenthesised line, the fixed reload text, or empty. The empty alternative
        // lets the piece after a trailing newline pass.
        const QRegularExpression line(QStringLiteral(
            R"(^(data_length: .+|data(\[\d+\]|\[\d+-\d+\]|\[\]|\[\d+\+\]):.*|\t.*|Command Packet.*:|NOTE:|- .*|   .*|\(.*\)|Reload/Replace existing image data|)$)"));
        for (int i = 0; i < HV_COMMAND_TABLE_SIZE - 1; ++i) {
            const QString &text = commandTable[i].description;
            // Restart rows (code 0x05) are left out here and are checked separately below.
            if (text.isEmpty() || text == QLatin1String("TODO") || commandTable[i].code == 0x05)
                continue;
            for (const QString &l : text.split(QLatin1Char('\n')))
                QVERIFY2(line.match(l).hasMatch(), qPrintable(rowText(i) + QStringLiteral(": ") + l));
        }
    }

    void restartTextsCarryTheConfirmationBytes()
    {
        // The newer restart text must open with the data_length line, embed the three
        // HV_RESTART_MODULE_REBOOT bytes as comma-separated decimals, end with a newline and
        // contain exactly seven newlines.
        const int row = firstRow(0x6000, 0x05);
        QVERIFY(row >= 0);
        const QString &text = commandTable[row].description;
        QVERIFY(text.startsWith(QLatin1String("data_length: 3\nLoad Saved Settings:\tdata[0-2]: ")));
        QVERIFY(text.contains(QStringLiteral("Load Saved Settings:\tdata[0-2]: %1,%2,%3\n")
                                  .arg(HV_RESTART_MODULE_REBOOT[0])
                                  .arg(HV_RESTART_MODULE_REBOOT[1])
                                  .arg(HV_RESTART_MODULE_REBOOT[2])));
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        QCOMPARE(text.count(QLatin1Char('\n')), 7);
        // The row offered for mask 0x1000 keeps the older "Module Reboot" wording and has no
        // trailing newline.
        const QString &older = commandTable[firstRow(0x1000, 0x05)].description;
        QVERIFY(older.contains(QLatin1String("Module Reboot: data[0-2]: ")));
        QVERIFY(!older.endsWith(QLatin1Char('\n')));
    }

    void offeredRows_data()
    {
        // Each case gives a mask, a code, and the exact ordered texts expected; none expects that
        // no row is offered.
        QTest::addColumn<uint>("mask");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("rows");
        const QStringList none;
        QTest::newRow("761 new ping") << 0x80u << 0x00 << QStringList { "00 Ping" };
        QTest::newRow("913 ping") << 0x200u << 0x00 << QStringList { "00 Ping" };
        QTest::newRow("0x0B for 71") << 0x2000u << 0x0B << QStringList { "0b Legacy Cursor Position" };
        QTest::newRow("0x0B for 761") << 0x40u << 0x0B << QStringList { "0b Set LCD Cursor Position" };
        // A zero mask still gets the general 0x0B row, while mask 0x2000 gets the legacy row
        // instead.
        QTest::newRow("0x0B for unlisted") << 0u << 0x0B << QStringList { "0b Set LCD Cursor Position" };
        // The NODEX sets differ per mask: 0x200 stops at sub 6, 0x400 and 0x800 reach sub 8, and
        // both 71 masks skip sub 7.
        QTest::newRow("NODEX 913 early") << 0x200u << 0x25 << nodexRows({ 0, 1, 2, 3, 4, 5, 6 });
        QTest::newRow("NODEX 913 1.4") << 0x400u << 0x25 << nodexRows({ 0, 1, 2, 3, 4, 5, 6, 7, 8 });
        QTest::newRow("NODEX 913 late") << 0x800u << 0x25 << nodexRows({ 0, 1, 2, 3, 4, 5, 6, 7, 8 });
        QTest::newRow("NODEX 71") << 0x2000u << 0x25 << nodexRows({ 0, 1, 2, 3, 4, 5, 6, 8 });
        QTest::newRow("NODEX 71 late") << 0x4000u << 0x25 << nodexRows({ 0, 1, 2, 3, 4, 5, 6, 8 });
        QTest::newRow("NODEX 761") << 0x80u << 0x25 << none;
        QTest::newRow("image 71 early")
            << 0x2000u << 0x2A
            << QStringList { "2a Image Command Group", "2a/0 Image File Load Up / Options",
                   "2a/1 Button Image File Load (Down State)", "2a/2 Button Image File Load (Disabled State)",
                   "2a/3 Image Load From Host", "2a/4 Set/Read Image Button State" };
        // Sub 3 gets a different name for 0x4000 than for 0x2000, so repeated sub numbers resolve
        // by mask.
        QTest::newRow("image 71 late")
            << 0x4000u << 0x2A
            << QStringList { "2a Image Command Group", "2a/0 Image File Load Up / Options",
                   "2a/1 Button Image File Load (Down State)", "2a/2 Button Image File Load (Disabled State)",
                   "2a/3 Image Load/Reload From Host", "2a/4 Set/Read Image Button State" };
        QTest::newRow("histogram 71 late")
            << 0x4000u << 0x34
            << QStringList { "34 Histogram Command Group", "34/0 New Histogram", "34/1 Push Data",
                   "34/2 Clear Data", "34/3 Set Scale", "34/4 Set Labels" };
        QTest::newRow("histogram 71 early") << 0x2000u << 0x34 << none;
        // Sub 9 is not expected in this list.
        QTest::newRow("graphics 913")
            << 0x400u << 0x28
            << QStringList { "28 Display Graphics Group", "28/0 Set Graphics Options", "28/1 Buffer Flush",
                   "28/2 Send Image Data To LCD From Host", "28/3 Display Image File From MicroSD Card",
                   "28/4 Save Screenshot to MicroSD File", "28/5 Set/Read Pixel", "28/6 Draw Line",
                   "28/7 Draw Rectangle", "28/8 Draw Circle", "28/10 Load HRAW File",
                   "28/11 Display a HRAW Frame" };
        QTest::newRow("769 line 1") << 0x100u << 0x07 << none;
        QTest::newRow("769 live display") << 0x100u << 0x15 << none;
        QTest::newRow("741 line 1") << 0x10u << 0x07
                                    << QStringList { "07 Set LCD Contents - Line 1 (deprecated)" };
        QTest::newRow("restart 759") << 0x1000u << 0x05 << QStringList { "05 Restart" };
        QTest::newRow("fan speed row is for the unidentified marker") << 0x80u << 0x24 << none;
        QTest::newRow("bridge 913") << 0x200u << 0x24 << QStringList { "24 Read/Write Interface Bridge" };
    }
    void offeredRows()
    {
        QFETCH(uint, mask);
        QFETCH(int, code);
        QFETCH(QStringList, rows);
        QCOMPARE(offeredTexts(mask, code), rows);
    }

    void firstApplicableRowWins_data()
    {
        // Several rows share code 0x00; the expected description shows which data_length range
        // each mask meets first.
        QTest::addColumn<uint>("mask");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("description");
        QTest::newRow("761 ping") << 0x80u << 0x00 << "data_length: 0 to 16\ndata[]: arbitrary data";
        QTest::newRow("913 ping") << 0x800u << 0x00 << "data_length: 0 to 124\ndata[]: arbitrary data";
        QTest::newRow("71 ping") << 0x4000u << 0x00 << "data_length: 0 to 124\ndata[]: arbitrary data";
        QTest::newRow("769 ping") << 0x100u << 0x00 << "data_length: 0 to 255\ndata[]: arbitrary data";
        QTest::newRow("284 version") << 0x8u << 0x01 << "data_length: 0";
    }
    void firstApplicableRowWins()
    {
        QFETCH(uint, mask);
        QFETCH(int, code);
        QFETCH(QString, description);
        const int row = firstRow(mask, code);
        QVERIFY(row >= 0);
        QCOMPARE(commandTable[row].description, description);
    }

    void codesWithoutRowsAreNeverOffered()
    {
        const QList<int> missing { 0x0F, 0x16, 0x2D, 0x2E, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C,
            0x3D, 0x3F };
        // Walks each of the 16 single bits from 0x1 to 0x8000. Every offered index must come
        // before the sentinel, must not carry a listed code, and must pass commandApplies for that
        // bit.
        for (uint32_t bit = 1; bit <= 0x8000; bit <<= 1) {
            for (int index : offeredCommandRows(bit)) {
                QVERIFY(index >= 0 && index < HV_COMMAND_TABLE_SIZE - 1);
                QVERIFY(!missing.contains(commandTable[index].code));
                QVERIFY(commandApplies(&commandTable[index], bit));
            }
        }
    }

    void rowsOfTheUnidentifiedMarkerAreNotOfferedToModels()
    {
        // Only bits 0x8 through 0x4000 are checked; rows whose mask equals HV_MASK_NOT_IDENTIFIED
        // must not be offered to them.
        for (uint32_t bit = 0x8; bit <= 0x4000; bit <<= 1) {
            for (int index : offeredCommandRows(bit))
                QVERIFY2(commandTable[index].modelMask != HV_MASK_NOT_IDENTIFIED, qPrintable(rowText(index)));
        }
    }
};

// Runs the slots without an application object; the moc include supplies the meta-object code for
// the class declared in this file.
QTEST_APPLESS_MAIN(TestCommandTable)
#include "tst_commandtable.moc"
