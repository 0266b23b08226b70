// The escaped-data text: every escape form, the byte cap and random texts against overruns.
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

#include "escapedbytes.h"

class TestEscapedBytes : public QObject
{
    Q_OBJECT

private slots:
    void escapedBytes_data();
    void escapedBytes();
    void escapedBytesCaps();
    void escapedBytesFuzz();
};

// Escape rules these cases fix: a double backslash gives one backslash; a backslash followed by
// three decimal digits up to 255 gives that byte; \x needs two hex digits in either case; \b needs
// eight binary digits. Any incomplete or out-of-range escape is copied as literal text, backslash
// included.
void TestEscapedBytes::escapedBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QByteArray("AbC 1") << QByteArray("AbC 1");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("double backslash") << QByteArray("\\\\") << QByteArray("\\");
    QTest::newRow("trailing backslash") << QByteArray("a\\") << QByteArray("a\\");
    QTest::newRow("decimal 255") << QByteArray("\\255") << QByteArray("\xFF");
    QTest::newRow("decimal 000") << QByteArray("\\000x") << QByteArray("\0x", 2);
    QTest::newRow("decimal 256 is literal") << QByteArray("\\256") << QByteArray("\\256");
    // Exactly three digits are read: "065" becomes 'A', and the remaining '5' is a plain byte.
    QTest::newRow("decimal takes three digits") << QByteArray("\\0655") << QByteArray("A5");
    QTest::newRow("two digits are literal") << QByteArray("\\65") << QByteArray("\\65");
    QTest::newRow("hex upper") << QByteArray("\\x4F") << QByteArray("O");
    QTest::newRow("hex lower") << QByteArray("\\x4f") << QByteArray("O");
    QTest::newRow("hex bad digit") << QByteArray("\\x4G") << QByteArray("\\x4G");
    QTest::newRow("hex upper X is literal") << QByteArray("\\X4F") << QByteArray("\\X4F");
    QTest::newRow("hex cut by end") << QByteArray("\\x4") << QByteArray("\\x4");
    QTest::newRow("binary") << QByteArray("\\b10000001") << QByteArray("\x81");
    QTest::newRow("binary seven digits") << QByteArray("\\b1000000z") << QByteArray("\\b1000000z");
    QTest::newRow("binary bad digit") << QByteArray("\\b10000002") << QByteArray("\\b10000002");
    QTest::newRow("letter escape is literal") << QByteArray("\\n") << QByteArray("\\n");
    QTest::newRow("mixed") << QByteArray("a\\x00\\\\b\\001") << QByteArray("a\0\\b\1", 5);
}

void TestEscapedBytes::escapedBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    // The 300-byte buffer is larger than any expected output, so the cap never cuts these cases.
    uint8_t out[300];
    const int count = parseEscapedBytes(text.constData(), out, int(sizeof out));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), count), bytes);
}

void TestEscapedBytes::escapedBytesCaps()
{
    uint8_t out[8] = {};
    // A zero or negative cap, an empty text and a null text all return 0.
    QCOMPARE(parseEscapedBytes("abc", out, 0), 0);
    QCOMPARE(parseEscapedBytes("abc", out, -5), 0);
    QCOMPARE(parseEscapedBytes("", out, 8), 0);
    QCOMPARE(parseEscapedBytes(nullptr, out, 8), 0);

    // The cap counts bytes, not characters: four escapes stop after the second.
    uint8_t guarded[4] = { 0, 0, 0xEE, 0xEE };
    QCOMPARE(parseEscapedBytes("\\x41\\x42\\x43\\x44", guarded, 2), 2);
    QCOMPARE(guarded[0], uint8_t('A'));
    QCOMPARE(guarded[1], uint8_t('B'));
    // Guard byte 0xEE is unchanged, so nothing was written past the cap.
    QCOMPARE(guarded[2], uint8_t(0xEE));

    const QByteArray longText(600, 'z');
    uint8_t big[248];
    // 600 plain characters with a cap of 248 give exactly 248 bytes.
    QCOMPARE(parseEscapedBytes(longText.constData(), big, 248), 248);
}

void TestEscapedBytes::escapedBytesFuzz()
{
    // The fixed seed makes runs repeatable. Two characters in three come from an alphabet rich in
    // backslashes, escape letters and digits, so escapes occur often. The rest are bytes 1 to 255,
    // so no NUL ends the text early; the size minus one leaves out the alphabet's own terminator.
    QRandomGenerator random(7);
    const char alphabet[] = "\\\\\\xb0123456789abfgXB";
    for (int round = 0; round < 20000; ++round) {
        const int length = random.bounded(40);
        QByteArray text;
        for (int i = 0; i < length; ++i)
            text.append(random.bounded(3) ? alphabet[random.bounded(int(sizeof alphabet) - 1)]
                                          : char(random.bounded(1, 256)));
        // Caps run from -2 to 49. The output is prefilled with 0x5A, so any changed byte at or
        // past count is an overrun. Count never exceeds the text length, since each output byte
        // uses at least one input character.
        const int cap = random.bounded(-2, 50);
        QByteArray out(64, char(0x5A));
        const int count = parseEscapedBytes(text.constData(), reinterpret_cast<uint8_t *>(out.data()), cap);
        QVERIFY(count >= 0);
        QVERIFY(count <= qMax(cap, 0));
        QVERIFY(count <= text.size());
        for (int i = qMax(count, 0); i < out.size(); ++i)
            QCOMPARE(out.at(i), char(0x5A));
        // Without escapes every character is one byte.
        if (!text.contains('\\') && cap >= length)
            QCOMPARE(count, int(strlen(text.constData())));
    }
}

QTEST_MAIN(TestEscapedBytes)
#include "tst_escapedbytes.moc"
