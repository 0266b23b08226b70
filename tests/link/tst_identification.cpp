/*
 * Tests the parsing of identification replies of the form
 * "HVX<model>:h<major>.<minor>,f<major>.<minor>" into a ModuleVersion. It checks the model mask
 * and maximum data length derived from the model and firmware, and a Designer mode with its own
 * mask. A failed parse must leave the record reset even if it held a valid result before, and
 * random replies must keep the accepted fields in range. The remaining slots check the lookups for
 * error-code text and interface-type names.
 */
#include <QtTest>

#include <cstring>
#include <random>

#include "errortables.h"
#include "moduleversion.h"

// The reset state: not valid, model 0, all four version fields -1 and mask 0.
static bool isReset(const ModuleVersion &v)
{
    return !v.valid && v.model == 0 && v.hwMajor == -1 && v.hwMinor == -1 && v.fwMajor == -1
        && v.fwMinor == -1 && v.modelMask == 0;
}

class TestIdentification : public QObject
{
    Q_OBJECT

private slots:
    void validVersions_data()
    {
        // By these cases, model 761 maps to 0x40 up to firmware 2.0 and to 0x80 from 2.1. Model
        // 913 maps to 0x400 at 1.4, 0x800 at 1.5 and 0x200 otherwise, including 2.0. Models 284 to
        // 761 allow 22 data bytes, and the others 124.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<int>>("versions");
        QTest::addColumn<uint>("mask");
        QTest::addColumn<uint>("designerMask");
        QTest::addColumn<int>("maxLength");
        const QList<int> v1520 { 1, 5, 2, 0 };
        QTest::newRow("284") << "HVX284:h1.0,f1.0" << 284 << QList<int> { 1, 0, 1, 0 } << 0x8u << 0x8u << 22;
        QTest::newRow("741") << "HVX741:h1.1,f0.9" << 741 << QList<int> { 1, 1, 0, 9 } << 0x10u << 0x10u
                             << 22;
        QTest::newRow("743") << "HVX743:h2.0,f1.3" << 743 << QList<int> { 2, 0, 1, 3 } << 0x20u << 0x20u
                             << 22;
        QTest::newRow("761 fw 2.0") << "HVX761:h1.5,f2.0" << 761 << v1520 << 0x40u << 0x40u << 22;
        QTest::newRow("761 fw 1.9") << "HVX761:h1.5,f1.9" << 761 << QList<int> { 1, 5, 1, 9 } << 0x40u
                                    << 0x40u << 22;
        QTest::newRow("761 fw 2.1") << "HVX761:h1.5,f2.1" << 761 << QList<int> { 1, 5, 2, 1 } << 0x80u
                                    << 0x80u << 22;
        QTest::newRow("761 fw 3.0") << "HVX761:h1.5,f3.0" << 761 << QList<int> { 1, 5, 3, 0 } << 0x80u
                                    << 0x80u << 22;
        // Each version field is one hex character in either case: "hA.F,fB.e" gives 10, 15, 11,
        // 14, and firmware 11.14 of model 761 gets 0x80.
        QTest::newRow("761 hex digits")
            << "HVX761:hA.F,fB.e" << 761 << QList<int> { 10, 15, 11, 14 } << 0x80u << 0x80u << 22;
        QTest::newRow("769") << "HVX769:h1.0,f1.1" << 769 << QList<int> { 1, 0, 1, 1 } << 0x100u << 0x100u
                             << 124;
        QTest::newRow("913 fw 0.9") << "HVX913:h1.0,f0.9" << 913 << QList<int> { 1, 0, 0, 9 } << 0x200u
                                    << 0x200u << 124;
        QTest::newRow("913 fw 1.3") << "HVX913:h1.0,f1.3" << 913 << QList<int> { 1, 0, 1, 3 } << 0x200u
                                    << 0x200u << 124;
        QTest::newRow("913 fw 1.4") << "HVX913:h1.0,f1.4" << 913 << QList<int> { 1, 0, 1, 4 } << 0x400u
                                    << 0x400u << 124;
        QTest::newRow("913 fw 1.5") << "HVX913:h1.0,f1.5" << 913 << QList<int> { 1, 0, 1, 5 } << 0x800u
                                    << 0x800u << 124;
        QTest::newRow("913 fw 2.0") << "HVX913:h1.0,f2.0" << 913 << QList<int> { 1, 0, 2, 0 } << 0x200u
                                    << 0x200u << 124;
        QTest::newRow("759") << "HVX759:h1.0,f1.0" << 759 << QList<int> { 1, 0, 1, 0 } << 0x1000u << 0x1000u
                             << 124;
        // The prefix "HVX071D5" yields model 71. At firmware 1.1 the normal mask is 0x4000, but
        // Designer mode gives 0x2000.
        QTest::newRow("71 fw 1.1") << "HVX071D5:h1.0,f1.1" << 71 << QList<int> { 1, 0, 1, 1 } << 0x4000u
                                   << 0x2000u << 124;
        QTest::newRow("71 fw 0.5") << "HVX071D5:h1.0,f0.5" << 71 << QList<int> { 1, 0, 0, 5 } << 0x2000u
                                   << 0x2000u << 124;
        QTest::newRow("71 fw 2.0") << "HVX071D5:h1.0,f2.0" << 71 << QList<int> { 1, 0, 2, 0 } << 0x2000u
                                   << 0x2000u << 124;
        // An unlisted model still parses as valid, with mask 0 and the 124-byte limit.
        QTest::newRow("unlisted model")
            << "HVX500:h1.0,f1.0" << 500 << QList<int> { 1, 0, 1, 0 } << 0u << 0u << 124;
        QTest::newRow("trailing text ignored")
            << "HVX761:h1.5,f2.0 extra" << 761 << v1520 << 0x40u << 0x40u << 22;
    }
    void validVersions()
    {
        QFETCH(QString, text);
        QFETCH(int, model);
        QFETCH(QList<int>, versions);
        QFETCH(uint, mask);
        QFETCH(uint, designerMask);
        QFETCH(int, maxLength);

        ModuleVersion v;
        QVERIFY(parseModuleVersion(&v, text));
        QVERIFY(v.valid);
        QCOMPARE(v.model, model);
        QCOMPARE(QList<int>({ v.hwMajor, v.hwMinor, v.fwMajor, v.fwMinor }), versions);
        QCOMPARE(v.modelMask, mask);
        QCOMPARE(maxDataLength(&v), maxLength);

        ModuleVersion designer;
        // Among these cases, Designer mode changes the mask only for 71 at firmware 1.1.
        QVERIFY(parseModuleVersion(&designer, text, ModuleVersion::Designer));
        QCOMPARE(designer.modelMask, designerMask);
    }

    void rejectedVersions_data()
    {
        // Each text must fail: wrong case or shifted prefix, missing or early colon, truncated
        // firmware, model 0 or non-numeric, a digit beyond F, or a non-ASCII character.
        QTest::addColumn<QString>("text");
        QTest::newRow("letter G") << "HVX761:h1.5,f2.G";
        QTest::newRow("lower case prefix") << "hvx761:h1.5,f2.1";
        QTest::newRow("no colon") << "HVX761 h1.5,f2.1";
        QTest::newRow("colon too early") << "HVX7:h1.5,f2.1";
        QTest::newRow("prefix shifted") << "abHVX761:h1.5,f2.1";
        QTest::newRow("text ends early") << "HVX761:h1.5,f2";
        QTest::newRow("model zero") << "HVX000:h1.5,f2.1";
        QTest::newRow("model not a number") << "HVXabc:h1.5,f2.1";
        QTest::newRow("empty") << "";
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("HVX761:h\xc3\xa4.5,f2.1");
    }
    void rejectedVersions()
    {
        QFETCH(QString, text);
        ModuleVersion v;
        // A valid 913 parse first fills the record, so the failed parse must clear a populated
        // record; a reset record still gets 124 as its data length.
        QVERIFY(parseModuleVersion(&v, QStringLiteral("HVX913:h1.0,f1.4")));
        QVERIFY(!parseModuleVersion(&v, text));
        QVERIFY(isReset(v));
        QCOMPARE(maxDataLength(&v), 124);
    }

    void versionDigit_data()
    {
        QTest::addColumn<QString>("digit");
        QTest::addColumn<int>("value");
        // Letters map by lowercase code minus 87, with no range check: 'a' gives 10, 'g' gives 16,
        // and '.' (46) gives -41; an empty text gives -1.
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("9") << "9" << 9;
        QTest::newRow("a") << "a" << 10;
        QTest::newRow("F") << "F" << 15;
        QTest::newRow("g") << "g" << 16;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("dot") << "." << int('.') - 87;
    }
    void versionDigit()
    {
        QFETCH(QString, digit);
        QFETCH(int, value);
        QCOMPARE(parseVersionDigit(digit), value);
    }

    // Random and mutated replies: the result always matches the record, a valid record keeps
    // its ranges, and a rejected one is reset.
    void fuzzVersionText()
    {
        // The fixed seed makes runs repeatable. Each round applies zero to three random inserts,
        // deletions or overwrites to one of the seed replies. Every fifth round instead uses up to
        // 23 random bytes.
        std::mt19937 random(20261214);
        const QByteArray seeds[] = { "HVX761:h1.5,f2.1", "HVX071D5:h1.0,f1.1", "HVX913:h1.0,f1.4" };
        for (int round = 0; round < 20000; ++round) {
            QByteArray bytes = seeds[random() % 3];
            const int edits = int(random() % 4);
            for (int i = 0; i < edits; ++i) {
                const int at = int(random() % (bytes.size() + 1));
                switch (random() % 3) {
                case 0:
                    bytes.insert(at, char(random()));
                    break;
                case 1:
                    if (at < bytes.size())
                        bytes.remove(at, 1);
                    break;
                default:
                    if (at < bytes.size())
                        bytes[at] = char(random());
                }
            }
            if (round % 5 == 0) {
                bytes.resize(int(random() % 24));
                for (char &c : bytes)
                    c = char(random());
            }
            ModuleVersion v;
            const bool ok = parseModuleVersion(&v, QString::fromUtf8(bytes));
            // The return value must equal v.valid. When accepted, the model lies in 1 to 1000,
            // each version field in 0 to 15, and the mask has at most one bit set, since m & (m -
            // 1) is 0 only for zero or a power of two. When rejected, the record must be reset.
            QCOMPARE(ok, v.valid);
            if (ok) {
                QVERIFY(v.model >= 1 && v.model <= 1000);
                for (int n : { v.hwMajor, v.hwMinor, v.fwMajor, v.fwMinor })
                    QVERIFY(n >= 0 && n <= 15);
                QVERIFY((v.modelMask & (v.modelMask - 1)) == 0);
            } else {
                QVERIFY(isReset(v));
            }
        }
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Codes without a table row, codes above 39 and negative codes all give "Unknown error",
        // which is also the text of code 1.
        QTest::newRow("0") << 0 << "Ok";
        QTest::newRow("1") << 1 << "Unknown error";
        QTest::newRow("3") << 3 << "Invalid command length/options";
        QTest::newRow("26") << 26 << "Storage is full";
        QTest::newRow("30") << 30 << "Out of memory";
        QTest::newRow("35") << 35 << "Graphics ID not correct type";
        QTest::newRow("39") << 39 << "Font slot already in use";
        QTest::newRow("27 has no row") << 27 << "Unknown error";
        QTest::newRow("36 has no row") << 36 << "Unknown error";
        QTest::newRow("40") << 40 << "Unknown error";
        QTest::newRow("255") << 255 << "Unknown error";
        QTest::newRow("negative") << -1 << "Unknown error";
    }
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        const char *found = errorCodeText(code);
        // A pointer is returned in every case, so a caller can print it without a null check.
        QVERIFY(found);
        QCOMPARE(QString::fromLatin1(found), text);
    }

    void errorTableIsWellFormed()
    {
        // Each fixed-size text must hold a NUL within its bounds, and codes must strictly ascend;
        // the listed gaps fall back to "Unknown error".
        for (int i = 0; i < HV_ERROR_CODE_COUNT; ++i) {
            QVERIFY(memchr(errorCodeTable[i].text, 0, sizeof errorCodeTable[i].text));
            if (i > 0)
                QVERIFY(errorCodeTable[i].code > errorCodeTable[i - 1].code);
        }
        for (uint32_t missing : { 27u, 28u, 29u, 34u, 36u })
            QCOMPARE(QString::fromLatin1(errorCodeText(int(missing))), QStringLiteral("Unknown error"));
    }

    void interfaceNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        // Only ids 0 to 4 have names; the null QString marks ids that must return a null pointer.
        QTest::newRow("0") << 0 << "Serial";
        QTest::newRow("1") << 1 << "USB";
        QTest::newRow("2") << 2 << "SPI";
        QTest::newRow("3") << 3 << "I2C";
        QTest::newRow("4") << 4 << "CANBus";
        QTest::newRow("5") << 5 << QString();
        QTest::newRow("0xFE") << 0xFE << QString();
        QTest::newRow("0xFF") << 0xFF << QString();
        QTest::newRow("negative") << -1 << QString();
    }
    void interfaceNames()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        const char *found = interfaceTypeName(id);
        // Comparing nullness keeps a returned empty string from passing as no name for ids 5 and
        // above.
        QCOMPARE(found == nullptr, name.isNull());
        if (found)
            QCOMPARE(QString::fromLatin1(found), name);
    }
};

// Runs the slots without an application object; the moc include supplies the meta-object code for
// this class.
QTEST_APPLESS_MAIN(TestIdentification)
#include "tst_identification.moc"
