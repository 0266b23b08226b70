/*
 * Tests the INI settings store against real host folders. It covers typed values, sections and
 * escaped bytes written and read back, the parsing of numbers and escapes, the rules for names,
 * and how a write is committed at close. A write goes to a temporary file, named after the
 * settings file plus "~", which at close takes the settings file's name or is removed on failure.
 * Before each test, init sets the two drive roots to folders inside one temporary directory; files
 * on drive a: are found in m_flash, where hostFile and writeHost read and write them directly.
 * Every store is used in the order: open for writing or reading, then section and key calls, then
 * iniClose, where the tests expect write errors to surface.
 */
#include "gfxfile.h"
#include "gfxini.h"
#include "backgroundloop.h"
#include "filesizelimit.h"
#include "gfxobject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cfloat>
#include <csignal>
#include <cstring>
#include <memory>
#include <utility>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>

namespace {

// Reads key "v" with a typed reader and widens what it read.
template <typename T>
uint32_t readAs(IniStore *store, uint32_t (*reader)(IniStore *, const char *, T *), double *got)
{
    // Value-initialised, so a reader that fails without storing anything still leaves a defined
    // value to widen.
    T value{};
    // Reads key "v" from whatever section is current; numbers() always puts it in section "n".
    const uint32_t status = reader(store, "v", &value);
    *got = double(value);
    // The status is passed through untouched so the caller can compare it with the row's expected
    // status.
    return status;
}

} // namespace

// Each private slot is one Qt Test case. init runs before every case, and the case pairs with a
// _data suffix feed their namesakes one row at a time.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so the drive roots are set again each time, even if a test changed
    // what they point to.
    void init();
    void everyTypeRoundTrips();
    void writtenText();
    void escapedBytes();
    void readingEscapes_data();
    void readingEscapes();
    void numbers_data();
    void numbers();
    void sectionsAndKeys();
    void names();
    void failedWriteKeepsTheEarlierFile();
    void folderSwappedForALinkBeforeClose_data();
    void folderSwappedForALinkBeforeClose();
    void temporarySwappedForALinkBeforeClose();
    void foldersExchangedWhileOpening();
    void touchSettings();
    void closedStore();

private:
    // Gives the raw bytes of a file under the a: root, or the text "<missing>" when it cannot be
    // opened, so a comparison against expected contents fails instead of matching an empty file.
    QByteArray hostFile(const char *name) const;
    // Replaces the file under the a: root with the given bytes; true only if every byte was
    // written.
    bool writeHost(const char *name, const QByteArray &bytes);

    // One directory for the whole test object, so files stay between tests; that is why each test
    // uses file names of its own.
    QTemporaryDir m_dir;
    // UTF-8 host path of the folder that holds drive a:.
    QByteArray m_flash;
};

void TestSettingsStore::init()
{
    // mkpath succeeds when the folder already exists, so repeating these steps before each test is
    // harmless.
    QVERIFY(m_dir.isValid());
    m_flash = (m_dir.path() + QStringLiteral("/flash")).toUtf8();
    const QByteArray sd = (m_dir.path() + QStringLiteral("/sd")).toUtf8();
    QDir().mkpath(QString::fromUtf8(m_flash));
    QDir().mkpath(QString::fromUtf8(sd));
    // The first path becomes the root of drive a:, which every hostFile and writeHost call relies
    // on.
    QCOMPARE(setDriveRoots(m_flash.constData(), sd.constData()), uint32_t(GFX_OK));
}

QByteArray TestSettingsStore::hostFile(const char *name) const
{
    QFile file(QString::fromUtf8(m_flash) + QLatin1Char('/') + QLatin1String(name));
    // WriteOnly in writeHost truncates, so this reads exactly what was last written there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool TestSettingsStore::writeHost(const char *name, const QByteArray &bytes)
{
    QFile file(QString::fromUtf8(m_flash) + QLatin1Char('/') + QLatin1String(name));
    // Comparing the count catches a short write, which open alone would not.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes the extreme value of every typed writer and expects each to read back exactly.
void TestSettingsStore::everyTypeRoundTrips()
{
    IniStore store;
    QCOMPARE(iniOpenWrite("a:/settings.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(iniWriteSection(&store, "limits"), uint32_t(GFX_OK));
    // Each value sits at the edge of its type's range, e.g. 255 for u8 and INT16_MIN for i16, so
    // any narrowing or sign loss in the text shows up on reading.
    QCOMPARE(iniWriteU8(&store, "u8", 255), uint32_t(GFX_OK));
    QCOMPARE(iniWriteU16(&store, "u16", 65535), uint32_t(GFX_OK));
    QCOMPARE(iniWriteU32(&store, "u32", 4294967295u), uint32_t(GFX_OK));
    QCOMPARE(iniWriteU64(&store, "u64", UINT64_MAX), uint32_t(GFX_OK));
    QCOMPARE(iniWriteI16(&store, "i16", INT16_MIN), uint32_t(GFX_OK));
    QCOMPARE(iniWriteI32(&store, "i32", INT32_MIN), uint32_t(GFX_OK));
    QCOMPARE(iniWriteBool(&store, "on", true), uint32_t(GFX_OK));
    QCOMPARE(iniWriteBool(&store, "off", false), uint32_t(GFX_OK));
    // -FLT_MAX and -DBL_MAX must read back bit for bit, so the written text has to carry enough
    // digits to round-trip.
    QCOMPARE(iniWriteFloat(&store, "float", -FLT_MAX), uint32_t(GFX_OK));
    QCOMPARE(iniWriteDouble(&store, "double", -DBL_MAX), uint32_t(GFX_OK));
    QCOMPARE(iniWriteDouble(&store, "fraction", 0.125), uint32_t(GFX_OK));
    QCOMPARE(iniWriteFloat(&store, "floatfraction", 2.5f), uint32_t(GFX_OK));
    // The second section reuses the key names "u64" and "i32" with other values, to check that a
    // read finds the key of the current section only.
    QCOMPARE(iniWriteSection(&store, "plain"), uint32_t(GFX_OK));
    QCOMPARE(iniWriteU64(&store, "u64", 12345678901234567890ull), uint32_t(GFX_OK));
    QCOMPARE(iniWriteI32(&store, "i32", INT32_MAX), uint32_t(GFX_OK));
    // The last argument is the most bytes taken from the string; this one is shorter.
    QCOMPARE(iniWriteString(&store, "name", "b:/fonts/title.ttf", 128), uint32_t(GFX_OK));
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));

    // Opens by a path whose case differs from the one written, expecting both to name the same
    // file.
    QCOMPARE(iniOpenRead("A:/Settings.INI", &store), uint32_t(GFX_OK));
    // Reads that follow search only this section until another iniFindSection call.
    QCOMPARE(iniFindSection(&store, "limits"), uint32_t(GFX_OK));
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    // off starts true so that reading back false is visible.
    bool on = false, off = true;
    float f = 0;
    double d = 0;
    QCOMPARE(iniReadU8(&store, "u8", &u8), uint32_t(GFX_OK));
    QCOMPARE(u8, uint8_t(255));
    QCOMPARE(iniReadU16(&store, "u16", &u16), uint32_t(GFX_OK));
    QCOMPARE(u16, uint16_t(65535));
    QCOMPARE(iniReadU32(&store, "u32", &u32), uint32_t(GFX_OK));
    QCOMPARE(u32, 4294967295u);
    QCOMPARE(iniReadU64(&store, "u64", &u64), uint32_t(GFX_OK));
    QCOMPARE(u64, UINT64_MAX);
    QCOMPARE(iniReadI16(&store, "i16", &i16), uint32_t(GFX_OK));
    QCOMPARE(i16, int16_t(INT16_MIN));
    QCOMPARE(iniReadI32(&store, "i32", &i32), uint32_t(GFX_OK));
    QCOMPARE(i32, int32_t(INT32_MIN));
    QCOMPARE(iniReadBool(&store, "on", &on), uint32_t(GFX_OK));
    QCOMPARE(iniReadBool(&store, "off", &off), uint32_t(GFX_OK));
    QVERIFY(on && !off);
    QCOMPARE(iniReadFloat(&store, "float", &f), uint32_t(GFX_OK));
    QCOMPARE(f, -FLT_MAX);
    QCOMPARE(iniReadDouble(&store, "double", &d), uint32_t(GFX_OK));
    QCOMPARE(d, -DBL_MAX);
    QCOMPARE(iniReadDouble(&store, "fraction", &d), uint32_t(GFX_OK));
    QCOMPARE(d, 0.125);
    QCOMPARE(iniReadFloat(&store, "floatfraction", &f), uint32_t(GFX_OK));
    QCOMPARE(f, 2.5f);

    // This u64 differs from the one in "limits"; getting 12345678901234567890 proves the key was
    // looked up under "plain".
    QCOMPARE(iniFindSection(&store, "plain"), uint32_t(GFX_OK));
    QCOMPARE(iniReadU64(&store, "u64", &u64), uint32_t(GFX_OK));
    QCOMPARE(u64, 12345678901234567890ull);
    QCOMPARE(iniReadI32(&store, "i32", &i32), uint32_t(GFX_OK));
    QCOMPARE(i32, INT32_MAX);
    // 128 bytes of text plus one for the NUL the reader puts after them.
    char name[129];
    QCOMPARE(iniReadString(&store, "name", name, 128), uint32_t(GFX_OK));
    QCOMPARE(QByteArray(name), QByteArray("b:/fonts/title.ttf"));
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
    // A successful close leaves no temporary beside the settings file.
    QVERIFY(!QFile::exists(QString::fromUtf8(m_flash) + QStringLiteral("/settings.ini~")));
}

void TestSettingsStore::writtenText()
{
    // The file as other tools of the module family read it.
    IniStore store;
    // Checks the exact text format, byte for byte.
    QCOMPARE(iniOpenWrite("a:/format.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(iniWriteSection(&store, "gfxttf-font.01"), uint32_t(GFX_OK));
    // The string is cut at its embedded NUL, so only "a:/f.ttf" is written though the length
    // allows 16 bytes.
    QCOMPARE(iniWriteString(&store, "filename", "a:/f.ttf\0ignored", 16), uint32_t(GFX_OK));
    QCOMPARE(iniWriteU8(&store, "options", 1), uint32_t(GFX_OK));
    QCOMPARE(iniWriteI16(&store, "offset", -7), uint32_t(GFX_OK));
    // Doubles are written with six decimals (1.5 becomes 1.500000) and bools as 1 or 0.
    QCOMPARE(iniWriteDouble(&store, "scale", 1.5), uint32_t(GFX_OK));
    QCOMPARE(iniWriteBool(&store, "on", true), uint32_t(GFX_OK));
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
    // No spaces around "=", headers in brackets, and every line, the last included, ends in a
    // newline.
    QCOMPARE(hostFile("format.ini"),
             QByteArray("[gfxttf-font.01]\nfilename=a:/f.ttf\noptions=1\noffset=-7\n"
                        "scale=1.500000\non=1\n"));
}

// Every byte value from 0 to 255, three times over (768 bytes), must survive a write and a read
// through the escaping.
void TestSettingsStore::escapedBytes()
{
    QByteArray every(256, '\0');
    for (int i = 0; i < 256; ++i)
        every[i] = char(i);
    // 768 bytes, which fits the 1024-byte buffer used below.
    const QByteArray longText = every.repeated(3);
    IniStore store;
    QCOMPARE(iniOpenWrite("a:/bytes.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(iniWriteSection(&store, "text"), uint32_t(GFX_OK));
    // Four bytes: "a", a backslash, a newline and "b".
    QCOMPARE(iniWriteBytes(&store, "short", "a\\\nb", 4), uint32_t(GFX_OK));
    QCOMPARE(iniWriteBytes(&store, "every", longText.constData(), uint32_t(longText.size())), uint32_t(GFX_OK));
    // A string writer stops at the NUL, so "cd" never reaches the file.
    QCOMPARE(iniWriteString(&store, "upToNul", "ab\0cd", 5), uint32_t(GFX_OK));
    QCOMPARE(iniWriteU8(&store, "after", 9), uint32_t(GFX_OK));
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
    const QByteArray text = hostFile("bytes.ini");
    // A backslash is doubled, and the newline becomes a backslash and three decimal digits (10
    // gives \010), so the value stays on one line.
    QVERIFY(text.startsWith("[text]\nshort=a\\\\\\010b\n"));
    // "after" follows on the very next line, showing that nothing of "cd" was written.
    QVERIFY(text.contains("\nupToNul=ab\nafter=9\n"));

    QCOMPARE(iniOpenRead("a:/bytes.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(iniFindSection(&store, "text"), uint32_t(GFX_OK));
    uint8_t back[1024];
    uint32_t length = 0;
    // length receives the count of decoded bytes, here 4.
    QCOMPARE(iniReadBytes(&store, "short", back, sizeof(back), &length), uint32_t(GFX_OK));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(back), int(length)), QByteArray("a\\\nb", 4));
    QCOMPARE(iniReadBytes(&store, "every", back, sizeof(back), &length), uint32_t(GFX_OK));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(back), int(length)), longText);

    // A reader stops at its buffer's size; a string gets its NUL in the byte after it.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[10]);
    // Only 10 of the 768 bytes fit, and the read still reports success with length 10.
    QCOMPARE(iniReadBytes(&store, "every", exact.get(), 10, &length), uint32_t(GFX_OK));
    QCOMPARE(length, 10u);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(exact.get()), 10), longText.left(10));
    // Room for 2 characters plus the NUL.
    std::unique_ptr<char[]> string(new char[3]);
    // With a limit of 2, "short" yields its first two bytes, "a" and a backslash, and the NUL goes
    // in the third byte.
    QCOMPARE(iniReadString(&store, "short", string.get(), 2), uint32_t(GFX_OK));
    QCOMPARE(QByteArray(string.get()), QByteArray("a\\"));
    QCOMPARE(iniReadString(&store, "upToNul", string.get(), 2), uint32_t(GFX_OK));
    QCOMPARE(QByteArray(string.get()), QByteArray("ab"));
    // A string ends at a NUL, written escaped or not.
    QCOMPARE(iniReadString(&store, "every", string.get(), 2), uint32_t(GFX_OK));
    // "every" begins with byte 0, so the string read is empty.
    QCOMPARE(QByteArray(string.get()), QByteArray());
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
}

void TestSettingsStore::readingEscapes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<uint>("status");
    QTest::addColumn<QByteArray>("bytes");
    // A doubled backslash decodes to one backslash.
    QTest::newRow("backslash pair") << QByteArray("a\\\\b") << uint(GFX_OK) << QByteArray("a\\b");
    // Three digits are read as a decimal byte value: 065 gives "A", 255 gives byte 0xFF.
    QTest::newRow("three digits") << QByteArray("\\065\\255") << uint(GFX_OK) << QByteArray("A\xFF");
    // A backslash before any other character yields that character, so an escaped "=" is taken as
    // data.
    QTest::newRow("other character") << QByteArray("\\q\\=") << uint(GFX_OK) << QByteArray("q=");
    // With fewer than three digits the backslash is dropped and the digits are kept as text.
    QTest::newRow("two digits") << QByteArray("\\12x") << uint(GFX_OK) << QByteArray("12x");
    QTest::newRow("one digit then escape") << QByteArray("\\1\\\\") << uint(GFX_OK) << QByteArray("1\\");
    // A trailing backslash ends the value; the next line is not joined to it.
    QTest::newRow("backslash ends the line") << QByteArray("ab\\\nnext=1") << uint(GFX_OK) << QByteArray("ab");
    QTest::newRow("backslash ends the file") << QByteArray("ab\\") << uint(GFX_OK) << QByteArray("ab");
    QTest::newRow("digits end the file") << QByteArray("\\04") << uint(GFX_OK) << QByteArray("04");
    // 256 does not fit in a byte, so the read fails and is expected to report a length of 0.
    QTest::newRow("no byte above 255") << QByteArray("\\256") << uint(GFX_ERR_UNKNOWN) << QByteArray();
    // An empty value reads successfully as zero bytes.
    QTest::newRow("empty") << QByteArray("") << uint(GFX_OK) << QByteArray();
}

void TestSettingsStore::readingEscapes()
{
    QFETCH(QByteArray, value);
    QFETCH(uint, status);
    QFETCH(QByteArray, bytes);
    // No newline follows the value, so some rows end exactly at the end of the file.
    QVERIFY(writeHost("escapes.ini", "[s]\nkey=" + value));
    IniStore store;
    QCOMPARE(iniOpenRead("a:/escapes.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(iniFindSection(&store, "s"), uint32_t(GFX_OK));
    uint8_t back[64];
    // Starts at 99 so the test sees the reader set the length, including to 0 on the failing row.
    uint32_t length = 99;
    QCOMPARE(iniReadBytes(&store, "key", back, sizeof(back), &length), uint32_t(status));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(back), int(length)), bytes);
    iniClose(&store);
}

void TestSettingsStore::numbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<uint>("status");
    QTest::addColumn<double>("value");
    // Each row names the text after "v=", the reader used, the expected status and, on success,
    // the value.
    const uint ok = GFX_OK, bad = GFX_ERR_UNKNOWN;
    // Letters after the digits are ignored, while the "-" in "1-2" makes the read fail.
    QTest::newRow("cut before letters") << QByteArray("12abc") << QByteArray("u8") << ok << 12.0;
    QTest::newRow("stops inside") << QByteArray("1-2") << QByteArray("u8") << bad << 0.0;
    QTest::newRow("hexadecimal") << QByteArray("0x1F") << QByteArray("u8") << ok << 31.0;
    QTest::newRow("hexadecimal upper") << QByteArray("0XaB;") << QByteArray("u16") << ok << 171.0;
    QTest::newRow("negative hexadecimal") << QByteArray("-0x1f") << QByteArray("i32") << ok << -31.0;
    // Without "0x", "1F" reads as 1 and stops at the letter.
    QTest::newRow("hex digits need 0x") << QByteArray("1F") << QByteArray("u8") << ok << 1.0;
    // A leading 0 selects octal: "010" is 8, and "09" fails because 9 is no octal digit.
    QTest::newRow("octal") << QByteArray("010") << QByteArray("u8") << ok << 8.0;
    QTest::newRow("not octal") << QByteArray("09") << QByteArray("u8") << bad << 0.0;
    // Each range row is one past the type's limit, e.g. 256 for u8.
    QTest::newRow("u8 range") << QByteArray("256") << QByteArray("u8") << bad << 0.0;
    QTest::newRow("u16 range") << QByteArray("65536") << QByteArray("u16") << bad << 0.0;
    QTest::newRow("u32 range") << QByteArray("4294967296") << QByteArray("u32") << bad << 0.0;
    QTest::newRow("u64 range") << QByteArray("18446744073709551616") << QByteArray("u64") << bad << 0.0;
    QTest::newRow("negative unsigned") << QByteArray("-1") << QByteArray("u32") << bad << 0.0;
    QTest::newRow("i16 range") << QByteArray("-32769") << QByteArray("i16") << bad << 0.0;
    QTest::newRow("i32 range") << QByteArray("2147483648") << QByteArray("i32") << bad << 0.0;
    QTest::newRow("plus sign") << QByteArray("+7") << QByteArray("i16") << ok << 7.0;
    QTest::newRow("nothing numeric") << QByteArray("abc") << QByteArray("u8") << bad << 0.0;
    QTest::newRow("empty") << QByteArray("") << QByteArray("i32") << bad << 0.0;
    QTest::newRow("exponent") << QByteArray("-2.5e3") << QByteArray("double") << ok << -2500.0;
    QTest::newRow("double overflow") << QByteArray("1e999") << QByteArray("double") << bad << 0.0;
    QTest::newRow("float range") << QByteArray("1e39") << QByteArray("float") << bad << 0.0;
    QTest::newRow("float") << QByteArray("0.25") << QByteArray("float") << ok << 0.25;
    // A bool is true for any number above 0; zero and negatives give false.
    QTest::newRow("bool above 0") << QByteArray("0.5") << QByteArray("bool") << ok << 1.0;
    QTest::newRow("bool negative") << QByteArray("-3") << QByteArray("bool") << ok << 0.0;
    // INI_NUMBER_TEXT_MAX characters are accepted; one more fails even though every character is a
    // digit.
    QTest::newRow("longest text") << QByteArray(int(INI_NUMBER_TEXT_MAX), '0') << QByteArray("double") << ok << 0.0;
    QTest::newRow("longer than written") << QByteArray(int(INI_NUMBER_TEXT_MAX) + 1, '0') << QByteArray("double") << bad << 0.0;
}

void TestSettingsStore::numbers()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, type);
    QFETCH(uint, status);
    QFETCH(double, value);
    // A key follows v, so v's value ends at a newline rather than at the end of the file.
    QVERIFY(writeHost("numbers.ini", "[n]\nv=" + text + "\nw=5\n"));
    IniStore store;
    QCOMPARE(iniOpenRead("a:/numbers.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(iniFindSection(&store, "n"), uint32_t(GFX_OK));
    double got = 0;
    // Starts as a failure so that an unmatched type could not pass.
    uint32_t result = GFX_ERR_UNKNOWN;
    if (type == "u8")
        result = readAs(&store, iniReadU8, &got);
    else if (type == "u16")
        result = readAs(&store, iniReadU16, &got);
    else if (type == "u32")
        result = readAs(&store, iniReadU32, &got);
    else if (type == "u64")
        result = readAs(&store, iniReadU64, &got);
    else if (type == "i16")
        result = readAs(&store, iniReadI16, &got);
    else if (type == "i32")
        result = readAs(&store, iniReadI32, &got);
    else if (type == "bool")
        result = readAs(&store, iniReadBool, &got);
    else if (type == "float")
        result = readAs(&store, iniReadFloat, &got);
    else
        result = iniReadDouble(&store, "v", &got);
    QCOMPARE(result, uint32_t(status));
    // The value is compared only on success; a failed read may leave any value.
    if (status == GFX_OK)
        QCOMPARE(got, value);
    iniClose(&store);
}

void TestSettingsStore::sectionsAndKeys()
{
    // A 300-character comment line sits before "shared", which must still be found after it.
    const QByteArray longLine(300, 'z');
    QVERIFY(writeHost("layout.ini",
                      "top=1\n"
                      "[touch]\n"
                      "\n"
                      "TouchReporting=2\n"
                      "text=a\n"
                      "textlength=5\n"
                      "\n"
                      "[first]\n"
                      "only=1\n"
                      "[second]\n"
                      "; " + longLine + "\n"
                      "shared=2\n"
                      "[nothing]\n"
                      "[third]\n"
                      "\n"
                      "later=3\n"
                      "[empty]"));
    IniStore store;
    // No section is current right after opening.
    QCOMPARE(iniOpenRead("a:/layout.ini", &store), uint32_t(GFX_OK));
    uint8_t v = 0;
    // Nothing before the first header belongs to a section.
    QCOMPARE(iniReadU8(&store, "top", &v), uint32_t(GFX_ERR_UNKNOWN));

    // Names match without regard to case; a blank line hides nothing after it.
    QCOMPARE(iniFindSection(&store, "TOUCH"), uint32_t(GFX_OK));
    // Key names also match regardless of case.
    QCOMPARE(iniReadU8(&store, "touchreporting", &v), uint32_t(GFX_OK));
    QCOMPARE(v, uint8_t(2));
    // A key is not found as the prefix of a longer one, nor a longer one as its prefix.
    QCOMPARE(iniReadU8(&store, "textlength", &v), uint32_t(GFX_OK));
    QCOMPARE(v, uint8_t(5));
    // "textlen" is a prefix of "textlength" and must not match it.
    QCOMPARE(iniReadU8(&store, "textlen", &v), uint32_t(GFX_ERR_UNKNOWN));

    // A key search ends at the next section.
    QCOMPARE(iniFindSection(&store, "first"), uint32_t(GFX_OK));
    // "shared" belongs to [second], so the search from [first] stops at that header.
    QCOMPARE(iniReadU8(&store, "shared", &v), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(iniFindSection(&store, "second"), uint32_t(GFX_OK));
    QCOMPARE(iniReadU8(&store, "only", &v), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(iniReadU8(&store, "shared", &v), uint32_t(GFX_OK));
    QCOMPARE(v, uint8_t(2));

    // The header after a skipped header, and the line after a blank line, are found.
    QCOMPARE(iniFindSection(&store, "third"), uint32_t(GFX_OK));
    QCOMPARE(iniReadU8(&store, "later", &v), uint32_t(GFX_OK));
    QCOMPARE(v, uint8_t(3));
    // [empty] is the file's last line and has no newline after it.
    QCOMPARE(iniFindSection(&store, "empty"), uint32_t(GFX_OK));
    QCOMPARE(iniReadU8(&store, "later", &v), uint32_t(GFX_ERR_UNKNOWN));

    // A missing section leaves none current.
    QCOMPARE(iniFindSection(&store, "missing"), uint32_t(GFX_ERR_UNKNOWN));
    // With no section current, even a key that exists elsewhere is not found.
    QCOMPARE(iniReadU8(&store, "later", &v), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
}

void TestSettingsStore::names()
{
    // INI_NAME_MAX characters is the longest accepted name, so one more must be refused.
    const QByteArray longest(int(INI_NAME_MAX), 'S');
    const QByteArray tooLong(int(INI_NAME_MAX) + 1, 'S');
    // Begins with lowercase "k" so that upper-casing it below changes the name.
    const QByteArray longestKey = "k" + QByteArray(int(INI_NAME_MAX) - 1, 'K');
    IniStore store;
    QCOMPARE(iniOpenWrite("a:/names.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(iniWriteSection(&store, longest.constData()), uint32_t(GFX_OK));
    QCOMPARE(iniWriteU8(&store, longestKey.constData(), 4), uint32_t(GFX_OK));
    // Names that would not read back are refused and write nothing.
    const char *badNames[] = {"", "with space", "a]b", "a=b", "line\nfeed", tooLong.constData()};
    // Each bad name is tried as a section, as a number key and as a string key.
    for (const char *name : badNames) {
        QCOMPARE(iniWriteSection(&store, name), uint32_t(GFX_ERR_UNKNOWN));
        QCOMPARE(iniWriteU8(&store, name, 1), uint32_t(GFX_ERR_UNKNOWN));
        QCOMPARE(iniWriteString(&store, name, "x", 1), uint32_t(GFX_ERR_UNKNOWN));
    }
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
    // Only the two valid lines were written; the refused calls left no trace.
    QCOMPARE(hostFile("names.ini"), "[" + longest + "]\n" + longestKey + "=4\n");

    QCOMPARE(iniOpenRead("a:/names.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(iniFindSection(&store, longest.toLower().constData()), uint32_t(GFX_OK));
    // The store keeps the name as passed to iniFindSection, here lowercase, not the text found in
    // the file.
    QCOMPARE(QByteArray(store.section), longest.toLower());
    uint8_t v = 0;
    QCOMPARE(iniReadU8(&store, longestKey.toUpper().constData(), &v), uint32_t(GFX_OK));
    QCOMPARE(v, uint8_t(4));
    // Lookup refuses a name that is too long, as writing does.
    QCOMPARE(iniFindSection(&store, tooLong.constData()), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
}

void TestSettingsStore::failedWriteKeepsTheEarlierFile()
{
    const QByteArray earlier("[touch]\ntouchreporting=1\n");
    QVERIFY(writeHost("keep.ini", earlier));
    // The temporary's path: the settings file name with "~" appended.
    const QString temp = QString::fromUtf8(m_flash) + QStringLiteral("/keep.ini~");

    // The disk fills up under the writer: the file size limit stands in for a full disk.
    IniStore store;
    QCOMPARE(iniOpenWrite("a:/keep.ini", &store), uint32_t(GFX_OK));
    // The limit is saved so it can be put back once the close has run.
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past the limit makes the write fail with an error instead of
    // stopping the process.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 64 bytes is less than one 200-byte string value.
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QByteArray text(200, 'x');
    QCOMPARE(iniWriteSection(&store, "touch"), uint32_t(GFX_OK));
    uint32_t written = GFX_OK;
    // Stops at the first failure; calls may also succeed here, which is why the status is taken
    // from the close.
    for (int i = 0; i < 4 && written == GFX_OK; ++i)
        written = iniWriteString(&store, "text", text.constData(), uint32_t(text.size()));
    // Closes while the limit still holds, since the close is expected to report the failed write.
    const uint32_t closed = iniClose(&store);
    // Restored before any QCOMPARE, because a failing compare returns from the test and would
    // leave the limit in place.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    signal(SIGXFSZ, oldHandler);
    QCOMPARE(closed, uint32_t(GFX_ERR_FILE_WRITE));
    QCOMPARE(hostFile("keep.ini"), earlier);
    QVERIFY(!QFile::exists(temp));

    // A file that cannot be created leaves the earlier one too.
    QVERIFY(QDir().mkpath(temp));
    QCOMPARE(iniOpenWrite("a:/keep.ini", &store), uint32_t(GFX_ERR_STORAGE));
    // A store whose open failed has no file.
    QVERIFY(!store.file);
    QCOMPARE(iniWriteU8(&store, "x", 1), uint32_t(GFX_ERR_UNKNOWN));
    // Closing a store that never opened still reports success.
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
    // Removed so that later tests do not find a folder at this temporary's path.
    QVERIFY(QDir().rmdir(temp));
    QCOMPARE(hostFile("keep.ini"), earlier);

    // A store opened for reading writes nothing.
    QCOMPARE(iniOpenRead("a:/keep.ini", &store), uint32_t(GFX_OK));
    // Write calls on a store opened for reading are refused.
    QCOMPARE(iniWriteSection(&store, "more"), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
    QCOMPARE(hostFile("keep.ini"), earlier);

    // Paths that name no file are refused before anything is created.
    QCOMPARE(iniOpenWrite("a:/", &store), uint32_t(GFX_ERR_FILE_NOT_FOUND));
    // A file name of 124 characters is refused in the same way as a missing one.
    QCOMPARE(iniOpenWrite(QByteArray("a:/" + QByteArray(124, 'q')).constData(), &store),
             uint32_t(GFX_ERR_FILE_NOT_FOUND));
    // Neither refused path may have left a file starting with "qqq" or a temporary ending in "~".
    const QStringList files = QDir(QString::fromUtf8(m_flash)).entryList(QDir::Files);
    for (const QString &name : files)
        QVERIFY2(!name.startsWith(QLatin1String("qqq")) && !name.endsWith(QLatin1Char('~')), qPrintable(name));
}

void TestSettingsStore::folderSwappedForALinkBeforeClose_data()
{
    QTest::addColumn<bool>("writeFails");
    QTest::newRow("replaced") << false;
    QTest::newRow("write fails") << true;
}

// The folder the write began in is the one the close renames and removes in, even when its name
// now leads, through a link, to a folder outside the drive.
void TestSettingsStore::folderSwappedForALinkBeforeClose()
{
    QFETCH(bool, writeFails);
    // Each row has folders of its own: the drive folder outlives the row.
    const QString folder = QStringLiteral("swapped%1").arg(int(writeFails));
    const QString sub = QString::fromUtf8(m_flash) + QLatin1Char('/') + folder;
    const QString moved = sub + QStringLiteral(".moved");
    // A folder outside the drive, which the link will point to.
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString other = outside.path();
    QVERIFY(QDir().mkpath(sub));
    const QByteArray earlier("[touch]\ntouchreporting=1\n");
    const QByteArray otherSettings("[touch]\ntouchreporting=7\n");
    const QByteArray otherTemp("[touch]\ntouchreporting=9\n");
    QVERIFY(writeHost(qPrintable(folder + QStringLiteral("/s.ini")), earlier));
    // The outside folder gets files named like the settings file and its temporary, so that any
    // rename or remove reaching it would change them.
    for (const auto &[name, bytes] : {std::pair{"/s.ini", otherSettings}, std::pair{"/s.ini~", otherTemp}}) {
        QFile file(other + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    IniStore store;
    // Opened before the swap, so the store began its write in the real folder.
    QCOMPARE(iniOpenWrite(qPrintable(QStringLiteral("a:/%1/s.ini").arg(folder)), &store), uint32_t(GFX_OK));
    // The real folder is renamed aside, and a link with its old name then points outside.
    QVERIFY(QDir().rename(sub, moved));
    QVERIFY(QFile::link(other, sub));
    gfxTouchReporting = 5;
    QCOMPARE(gfxSaveTouchSettings(&store), uint32_t(GFX_OK));
    // The written bytes reach the disk at the close: a file size limit there fails the write.
    uint32_t closed = GFX_OK;
    if (writeFails) {
        // The limit object lives only in this block, around the close; isSet confirms it took
        // effect.
        FileSizeLimit limit(8);
        QVERIFY(limit.isSet());
        closed = iniClose(&store);
    } else {
        closed = iniClose(&store);
    }

    // Without the limit the close succeeds; with it, the write fails and the close says so.
    QCOMPARE(closed, writeFails ? uint32_t(GFX_ERR_FILE_WRITE) : uint32_t(GFX_OK));
    QFile otherFile(other + QStringLiteral("/s.ini"));
    QVERIFY(otherFile.open(QIODevice::ReadOnly));
    QCOMPARE(otherFile.readAll(), otherSettings);
    QFile otherTempFile(other + QStringLiteral("/s.ini~"));
    QVERIFY(otherTempFile.open(QIODevice::ReadOnly));
    QCOMPARE(otherTempFile.readAll(), otherTemp);
    // Exactly the two files seeded earlier, hidden ones included: the close added none outside.
    QCOMPARE(QDir(other).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // The renamed real folder holds the new settings on success and the earlier ones on failure.
    QCOMPARE(hostFile(qPrintable(folder + QStringLiteral(".moved/s.ini"))),
             writeFails ? earlier : QByteArray("[touch]\ntouchreporting=5\n"));
    // No temporary is left in the real folder either way.
    QVERIFY(!QFile::exists(moved + QStringLiteral("/s.ini~")));
}

// Only the file the store wrote takes the settings file's name, never a link put in its place.
void TestSettingsStore::temporarySwappedForALinkBeforeClose()
{
    const QByteArray earlier("[touch]\ntouchreporting=1\n");
    QVERIFY(writeHost("taken.ini", earlier));
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    // A file outside the drive that the link will point to.
    const QString secret = outside.filePath(QStringLiteral("secret"));
    QFile secretFile(secret);
    QVERIFY(secretFile.open(QIODevice::WriteOnly) && secretFile.write("secret") == 6);
    secretFile.close();

    IniStore store;
    QCOMPARE(iniOpenWrite("a:/taken.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(gfxSaveTouchSettings(&store), uint32_t(GFX_OK));
    const QString temp = QString::fromUtf8(m_flash) + QStringLiteral("/taken.ini~");
    // The store's temporary is removed and a link to the secret file takes its name before the
    // close.
    QVERIFY(QFile::remove(temp));
    QVERIFY(QFile::link(secret, temp));
    // The close is expected to refuse the link and report a write failure.
    QCOMPARE(iniClose(&store), uint32_t(GFX_ERR_FILE_WRITE));

    // The settings file is still a regular file, not the link moved into its place.
    QVERIFY(!QFileInfo(QString::fromUtf8(m_flash) + QStringLiteral("/taken.ini")).isSymLink());
    QCOMPARE(hostFile("taken.ini"), earlier);
    // The link is left where it was put, and the secret file's contents are unchanged.
    QVERIFY(QFileInfo(temp).isSymLink());
    QVERIFY(secretFile.open(QIODevice::ReadOnly));
    QCOMPARE(secretFile.readAll(), QByteArray("secret"));
}

// Another process keeps exchanging the folder that holds the settings with another folder while
// settings are written: every write lands whole in one of the two, and no temporary is left in
// either, wherever an exchange falls between opening the folder and making the temporary.
void TestSettingsStore::foldersExchangedWhileOpening()
{
    // Enough writes for the exchange to land between any two steps of an open many times over.
    constexpr int writes = 2000;
    // Two folders whose names the background loop keeps swapping.
    const QString flash = QString::fromUtf8(m_flash);
    QVERIFY(QDir().mkpath(flash + QStringLiteral("/held")));
    QVERIFY(QDir().mkpath(flash + QStringLiteral("/other")));
    const QByteArray held = m_flash + "/held";
    const QByteArray other = m_flash + "/other";
    // renameat2 with RENAME_EXCHANGE swaps the two names in one step; its result is ignored, so a
    // failed swap is skipped.
    BackgroundLoop exchanger(
        [&] { ::renameat2(AT_FDCWD, held.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE); });

    for (int i = 0; i < writes; ++i) {
        IniStore store;
        // A value that changes each round, so consecutive writes differ.
        gfxTouchReporting = uint8_t(i % 4);
        QCOMPARE(iniOpenWrite("a:/held/s.ini", &store), uint32_t(GFX_OK));
        QCOMPARE(gfxSaveTouchSettings(&store), uint32_t(GFX_OK));
        // The round number is printed on failure so a failing interleaving can be found.
        QVERIFY2(iniClose(&store) == GFX_OK, qPrintable(QString::number(i)));
        // After a swap the temporary could sit under either name, so both are checked.
        for (const char *folder : {"/held/s.ini~", "/other/s.ini~"})
            QVERIFY2(!QFile::exists(flash + QLatin1String(folder)), qPrintable(QString::number(i)));
    }
}

void TestSettingsStore::touchSettings()
{
    IniStore store;
    // Saved to drive b:, so the touch settings work outside the a: folder too.
    gfxTouchReporting = 3;
    QCOMPARE(iniOpenWrite("b:/touch.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(gfxSaveTouchSettings(&store), uint32_t(GFX_OK));
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
    // Reset to 0 first, so the value 3 afterwards can only have come from the load.
    gfxResetTouchSettings();
    QCOMPARE(gfxTouchReporting, uint8_t(0));
    QCOMPARE(iniOpenRead("b:/touch.ini", &store), uint32_t(GFX_OK));
    QCOMPARE(gfxLoadTouchSettings(&store), uint32_t(GFX_OK));
    QCOMPARE(gfxTouchReporting, uint8_t(3));
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));

    // A missing file fails to open, with a status other than the one a missing path gives.
    QCOMPARE(iniOpenRead("b:/missing.ini", &store), uint32_t(GFX_ERR_STORAGE));
    // Loading from that unopened store fails and leaves the current value of 3 as it was.
    QCOMPARE(gfxLoadTouchSettings(&store), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(gfxTouchReporting, uint8_t(3));
}

void TestSettingsStore::closedStore()
{
    // Zero-initialised and never opened; every call below must refuse it without touching a file.
    IniStore store = {};
    uint32_t position = 0;
    char out[4];
    QCOMPARE(iniFindSection(&store, "touch"), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(iniFindKey(&store, "key", &position), uint32_t(GFX_ERR_UNKNOWN));
    // Even on failure the string reader puts a NUL in the first byte of out.
    QCOMPARE(iniReadString(&store, "key", out, 3), uint32_t(GFX_ERR_UNKNOWN));
    QCOMPARE(out[0], '\0');
    QCOMPARE(iniWriteSection(&store, "touch"), uint32_t(GFX_ERR_UNKNOWN));
    // Closing a store that was never opened reports success, as after a failed open.
    QCOMPARE(iniClose(&store), uint32_t(GFX_OK));
}

// Builds main without a GUI application object and runs every slot of the class.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
