// The console's data-only pieces: command-line options, the command list per model mask and the
// module functions per mask.
#include <QSet>
#include <QtTest>

#include "commandlist.h"
#include "commandtable.h"
#include "consoleoptions.h"
#include "modulefunctions.h"
#include "moduleversion.h"

// Each slot exercises a console function that takes plain values, such as argument lists, model
// masks and table rows, and needs no window, port or simulated module.
class TestConsoleLogic : public QObject
{
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void unidentifiedList();
    void commandList_data();
    void commandList();
    void allCommandsListsEveryCodeOnce();
    void moduleFunctions_data();
    void moduleFunctions();
};

// %1 stands for the option word, %2 for its first half.
void TestConsoleLogic::options_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<bool>("set");
    // The first six rows must be recognised: one or two leading hyphens or slashes in any mix, any
    // letter case, and one trailing character after the word.
    QTest::newRow("two hyphens") << "--%1" << false << true;
    QTest::newRow("one hyphen") << "-%1" << false << true;
    QTest::newRow("slash") << "/%1" << false << true;
    QTest::newRow("two slashes") << "//%1" << false << true;
    QTest::newRow("mixed, upper case") << "-/%1" << true << true;
    QTest::newRow("one extra character") << "--%1X" << false << true;
    // Three hyphens, no prefix, an attached value and a word cut at its first hyphen must all
    // leave the option unset.
    QTest::newRow("three hyphens") << "---%1" << false << false;
    QTest::newRow("no prefix") << "%1" << false << false;
    QTest::newRow("value attached") << "--%1=on" << false << false;
    QTest::newRow("word cut short") << "--%2" << false << false;
}

void TestConsoleLogic::options()
{
    QFETCH(QString, pattern);
    QFETCH(bool, upper);
    QFETCH(bool, set);
    // Each row runs against both option words, so a prefix rule that only holds for one of them
    // fails here.
    for (const QString &option : { QStringLiteral("legacy-com"), QStringLiteral("all-commands") }) {
        const QString word = upper ? option.toUpper() : option;
        // The pattern is copied before replace() because replace() changes its object in place.
        // Editing the fetched pattern itself would remove its %1 during the first word, and the
        // second word would then be tested with the first word's argument. %2 becomes "legacy" or
        // "all".
        const QString argument = QString(pattern)
                                     .replace(QLatin1String("%1"), word)
                                     .replace(QLatin1String("%2"), option.section('-', 0, 0));
        // The tested argument comes after the program path and another option, so the search has
        // to look past the first entries.
        const QStringList arguments { QStringLiteral("/usr/bin/quillon"), QStringLiteral("--other"),
            argument };
        QCOMPARE(hasConsoleOption(arguments, option), set);
    }
    // The option list holds only another option and no program path, and that option must not
    // count as this one.
    QVERIFY(!hasConsoleOption({ QStringLiteral("--all-commands") }, QStringLiteral("legacy-com")));
}

void TestConsoleLogic::unidentifiedList()
{
    // Without identification, asking for all commands yields one placeholder per code 0 to 63,
    // each described as "command N (0xNN)".
    const QList<CommandListEntry> entries = commandListEntries(HV_MASK_NOT_IDENTIFIED, true);
    QCOMPARE(entries.size(), 64);
    QCOMPARE(entries.at(5).text, QStringLiteral("command 5 (0x05)"));
    QCOMPARE(entries.at(63).text, QStringLiteral("command 63 (0x3F)"));
    for (int code = 0; code < 64; ++code) {
        // Unlisted codes store code + UnlistedCodeBase as item data, and commandForItemData() must
        // map that back to the code. For example, 63 + UnlistedCodeBase gives 63.
        QCOMPARE(entries.at(code).itemData, code + UnlistedCodeBase);
        QCOMPARE(commandForItemData(entries.at(code).itemData), uint8_t(code));
    }
}

void TestConsoleLogic::commandList_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("284") << "HVX284:h1.0,f1.0";
    QTest::newRow("741") << "HVX741:h1.0,f1.0";
    QTest::newRow("761 firmware 2.0") << "HVX761:h1.5,f2.0";
    QTest::newRow("761 firmware 2.1") << "HVX761:h1.5,f2.1";
    QTest::newRow("759") << "HVX759:h1.0,f1.0";
    QTest::newRow("913 firmware 1.4") << "HVX913:h1.0,f1.4";
    QTest::newRow("913 firmware 1.5") << "HVX913:h1.0,f1.5";
    QTest::newRow("071D5") << "HVX071D5:h1.0,f1.1";
    QTest::newRow("model without mask bit") << "HVX500:h1.0,f1.0";
}

// Checks the list against the catalogue rule itself: per code the first applicable row, a group
// with its applicable sub-command rows, nothing for codes without a row.
void TestConsoleLogic::commandList()
{
    QFETCH(QString, version);
    ModuleVersion record;
    QVERIFY(parseModuleVersion(&record, version));
    // Rows marked for every model apply too, so the mask used for matching rows has
    // HV_MASK_ALL_MODELS added.
    const uint32_t m = record.modelMask | HV_MASK_ALL_MODELS;
    const QList<CommandListEntry> entries = commandListEntries(record.modelMask, false);
    QVERIFY(!entries.isEmpty());

    int at = 0;
    for (int code = 0; code < 64; ++code) {
        int row = 0;
        // A code of 0xFF ends commandTable. The loop stops at the first row for this code whose
        // mask meets m, which is the same first-match rule the list is expected to follow.
        while (commandTable[row].code != 0xFF
            && !(commandTable[row].code == code && (commandTable[row].modelMask & m)))
            ++row;
        // A code with no matching row, or whose first match is a sub-command row (sub 0xFD or
        // below), gets no entry. A sub of 0xFF is a single command, and any other value above 0xFD
        // opens a group.
        if (commandTable[row].code == 0xFF || commandTable[row].sub <= 0xFD)
            continue;
        QVERIFY2(at < entries.size(), qPrintable(QStringLiteral("code %1 missing").arg(code)));
        // For listed commands the item data is the commandTable row index itself.
        QCOMPARE(entries.at(at).itemData, row);
        QCOMPARE(commandForItemData(entries.at(at).itemData), uint8_t(code));
        if (commandTable[row].sub == 0xFF) {
            // A single command reads "code = name", for example "12 = name" for code 12.
            QCOMPARE(entries.at(at).text, QStringLiteral("%1 = %2").arg(code).arg(commandTable[row].name));
            ++at;
            continue;
        }
        // A group's header shows only its name. Its sub-commands follow it in the table until the
        // next row whose sub is above 0xFD or the end marker.
        QCOMPARE(entries.at(at).text, commandTable[row].name);
        ++at;
        for (int sub = row + 1; commandTable[sub].code != 0xFF && commandTable[sub].sub <= 0xFD; ++sub) {
            // Sub-commands whose mask misses m are left out, but the scan continues past them to
            // the rest of the group.
            if (!(commandTable[sub].modelMask & m))
                continue;
            QCOMPARE(entries.at(at).itemData, sub);
            // A sub-command line reads "-- code,sub = name", for example "-- 12,3 = name".
            QCOMPARE(entries.at(at).text,
                QStringLiteral("-- %1,%2 = %3")
                    .arg(code)
                    .arg(commandTable[sub].sub)
                    .arg(commandTable[sub].name));
            ++at;
        }
    }
    // Every entry must have been matched in order, with nothing extra at the end.
    QCOMPARE(at, entries.size());
    // With unknown codes turned off, no entry may carry placeholder item data.
    for (const CommandListEntry &entry : entries)
        QVERIFY(entry.itemData < UnlistedCodeBase);
}

void TestConsoleLogic::allCommandsListsEveryCodeOnce()
{
    // The masks are four single model bits plus 0, which stands for an unidentified module.
    for (uint32_t mask : { 0x8u, 0x80u, 0x400u, 0x4000u, 0u }) {
        const QList<CommandListEntry> entries = commandListEntries(mask, true);
        QSet<int> codes;
        for (const CommandListEntry &entry : entries) {
            // Sub-command rows are skipped because they repeat their group's code. Placeholder
            // item data is tested first, so it is never used as a table index.
            const bool subRow = entry.itemData < UnlistedCodeBase && commandTable[entry.itemData].sub <= 0xFD;
            if (subRow)
                continue;
            const int code = commandForItemData(entry.itemData);
            // No code may appear twice, so a code that has both a table row and a placeholder
            // fails here.
            QVERIFY2(!codes.contains(code), qPrintable(entry.text));
            codes.insert(code);
            if (entry.itemData >= UnlistedCodeBase)
                QCOMPARE(entry.text, QStringLiteral("%1 = unknown command").arg(code));
        }
        // With unknown codes turned on, all 64 codes appear, either from the table or as "N =
        // unknown command".
        QCOMPARE(codes.size(), 64);
        // Without the option the unknown codes are simply missing.
        const QList<CommandListEntry> plain = commandListEntries(mask, false);
        int unknown = 0;
        for (const CommandListEntry &entry : entries)
            unknown += entry.itemData >= UnlistedCodeBase;
        // The list without the option must differ only by the placeholders.
        QCOMPARE(plain.size(), entries.size() - unknown);
    }
}

void TestConsoleLogic::moduleFunctions_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<QList<int>>("offered");
    const QList<int> base { KeypadFunction, DisplayFunction, TemperatureFunction, FanFunction, DOWFunction,
        IOFunction };
    // The base set is what an unidentified module (mask 0) offers, and most models keep it.
    QTest::newRow("not identified") << 0u << base;
    // The 284 drops the fan and DOW functions but adds the live display.
    QTest::newRow("284") << 0x8u
                         << QList<int> { KeypadFunction, DisplayFunction, TemperatureFunction, IOFunction,
                                LiveDisplayFunction };
    QTest::newRow("741") << 0x10u << base + QList<int> { LiveDisplayFunction };
    QTest::newRow("761 firmware 2.0") << 0x40u << base;
    QTest::newRow("761 firmware 2.1") << 0x80u << base + QList<int> { LiveDisplayFunction };
    QTest::newRow("769") << 0x100u << base;
    QTest::newRow("913 firmware 1.0")
        << 0x200u << base + QList<int> { FileUploadFunction, FileDownloadFunction };
    QTest::newRow("913 firmware 1.4")
        << 0x400u
        << base + QList<int> { LiveDisplayFunction, FileUploadFunction, FileDownloadFunction, AFCFunction };
    QTest::newRow("913 firmware 1.5")
        << 0x800u
        << base + QList<int> { LiveDisplayFunction, FileUploadFunction, FileDownloadFunction, AFCFunction };
    QTest::newRow("759") << 0x1000u << base;
    QTest::newRow("071 firmware 1.0")
        << 0x2000u << base + QList<int> { FileUploadFunction, FileDownloadFunction, AFCFunction };
    QTest::newRow("071 firmware 1.1")
        << 0x4000u << base + QList<int> { FileUploadFunction, FileDownloadFunction, AFCFunction };
}

void TestConsoleLogic::moduleFunctions()
{
    QFETCH(uint, mask);
    QFETCH(QList<int>, offered);
    unsigned expected = 0;
    // Each offered function sets the bit at its own number, so the order of the list does not
    // matter. A function offered by mistake also makes the comparison fail.
    for (int function : offered)
        expected |= 1u << function;
    QCOMPARE(moduleFunctionsForMask(mask), expected);
}

QTEST_GUILESS_MAIN(TestConsoleLogic)
#include "tst_consolelogic.moc"
