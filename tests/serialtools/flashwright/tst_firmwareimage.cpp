/*
 * Exercises the firmware image parsers: the file header, packet headers, version texts and the
 * bootloader, hardware and firmware info blocks. Each table case builds an image with the
 * blfgenerator helpers, then patches one 32-bit field or truncates the image, and passes an
 * exact-size copy to the parser. The test then checks the returned status and the parsed fields.
 * Two seeded fuzz loops push random and mutated input through the same calls. They check that
 * every status is a known one and that an accepted header only describes packets lying inside the
 * file.
 */
#include <QtTest>

#include <cstring>
#include <random>
#include <vector>

#include "blfgenerator.h"
#include "flashwright/bootloaderblocks.h"
#include "flashwright/firmwareimage.h"

namespace {

// An exact-size heap copy, so that the sanitizers see any read past the end.
std::vector<uint8_t> exact(const QByteArray &bytes)
{
    // The vector is built from the byte range alone, so its data ends exactly where the input
    // ends.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Hands the parser at most blf::HeaderSize bytes, fewer when the file is shorter, together with
// the size of the whole file. A file cut inside its header therefore arrives as a short buffer. A
// file cut inside its packets arrives with a complete header but a smaller file size, and packet
// bounds can only be checked against that size.
int readHeader(const QByteArray &file, FirmwareHeader *header)
{
    const std::vector<uint8_t> bytes = exact(file.left(blf::HeaderSize));
    return firmwareHeaderRead(bytes.data(), bytes.size(), quint64(file.size()), header);
}

// Takes the image by value, so each row gets its own patched copy and the shared image is left
// intact.
QByteArray withU32(QByteArray image, int offset, quint32 value)
{
    blf::putU32(&image, offset, value);
    return image;
}

} // namespace

class TestFirmwareImage : public QObject
{
    Q_OBJECT

private slots:
    void header_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");

        BlfLayout layout;
        const QByteArray image = blf::makeImage(layout);
        // Bytes per packet in the file: a packet header plus a full data field. With it, a cut at
        // HeaderSize + 3 * stride + 20 lands 20 bytes into the header of packet 3.
        const int stride = blf::PacketHeaderSize + int(layout.packetDataSize);
        QTest::newRow("valid") << image << int(FIRMWARE_OK);
        BlfLayout none = layout;
        none.packetCount = 0;
        // With no packets there is no extent to check against the file size, so the header alone
        // is enough.
        QTest::newRow("no packets") << blf::makeImage(none) << int(FIRMWARE_OK);
        // Extra bytes after the last packet are accepted: the check is that the packets fit, not
        // that the file ends exactly where they do.
        QTest::newRow("trailing bytes after the packets") << image + QByteArray(100, 'x') << int(FIRMWARE_OK);

        // A start marker one away from the value the fuzz test plants at offset 0.
        QTest::newRow("bad start marker") << withU32(image, 0, 0xDABDAB05u) << int(FIRMWARE_BAD_MARKER);
        QTest::newRow("bad end marker") << withU32(image, blf::EndMarkerOffset, 0) << int(FIRMWARE_BAD_MARKER);
        // 4096 bytes is longer than a header, so this fails on the marker rather than on length.
        QTest::newRow("not an image") << QByteArray(4096, 'A') << int(FIRMWARE_BAD_MARKER);

        // Cut inside each field of the header, then inside the packets.
        const struct { const char *section; int length; } cuts[] = {
            {"empty", 0}, {"start marker", 3}, {"header length", 6}, {"unread bytes", 12},
            {"manufacturer", 50}, {"model", 200}, {"version", 400}, {"packet header size", 522},
            {"packet data size", 526}, {"packet count", 530}, {"encrypted", 540}, {"end marker", 550},
            {"last header byte", 551}};
        // Every cut length is below the 552-byte header, from 0 up to 551, which is one byte
        // short. So each row yields FIRMWARE_SHORT_HEADER, whichever field the cut falls in.
        for (const auto &cut : cuts)
            QTest::addRow("truncated in %s", cut.section) << image.left(cut.length) << int(FIRMWARE_SHORT_HEADER);
        // The header is whole here, so a cut in the first packet is found from the file size and
        // reported as packets beyond the file, not as a bad packet header.
        QTest::newRow("truncated in first packet header")
            << image.left(blf::HeaderSize + 30) << int(FIRMWARE_PACKETS_BEYOND_FILE);
        QTest::newRow("truncated in first packet data")
            << image.left(blf::HeaderSize + blf::PacketHeaderSize + 10) << int(FIRMWARE_PACKETS_BEYOND_FILE);
        QTest::newRow("truncated in last packet header")
            << image.left(blf::HeaderSize + 3 * stride + 20) << int(FIRMWARE_PACKETS_BEYOND_FILE);
        // Dropping only the final byte fails. The check therefore counts every packet, the last
        // included, at its full stride, even though the last packet's data is only partly filled.
        QTest::newRow("last byte missing") << image.left(image.size() - 1) << int(FIRMWARE_PACKETS_BEYOND_FILE);

        // Only a header length of exactly 552 is accepted; the values on either side of it, zero
        // and the 32-bit maximum are all refused.
        QTest::newRow("header length 551") << withU32(image, blf::HeaderLengthOffset, 551) << int(FIRMWARE_BAD_HEADER_LENGTH);
        QTest::newRow("header length 553") << withU32(image, blf::HeaderLengthOffset, 553) << int(FIRMWARE_BAD_HEADER_LENGTH);
        QTest::newRow("header length 0") << withU32(image, blf::HeaderLengthOffset, 0) << int(FIRMWARE_BAD_HEADER_LENGTH);
        QTest::newRow("header length huge")
            << withU32(image, blf::HeaderLengthOffset, 0xFFFFFFFFu) << int(FIRMWARE_BAD_HEADER_LENGTH);
        // The packet header size must be 60; 59, 0 and the maximum are refused.
        QTest::newRow("packet header size 59")
            << withU32(image, blf::PacketHeaderSizeOffset, 59) << int(FIRMWARE_BAD_PACKET_HEADER_SIZE);
        QTest::newRow("packet header size 0")
            << withU32(image, blf::PacketHeaderSizeOffset, 0) << int(FIRMWARE_BAD_PACKET_HEADER_SIZE);
        QTest::newRow("packet header size huge")
            << withU32(image, blf::PacketHeaderSizeOffset, 0xFFFFFFFFu) << int(FIRMWARE_BAD_PACKET_HEADER_SIZE);
        // One extra data byte per packet moves the last packet's end packetCount bytes past the
        // file. That is reported as an extent error, not as a bad field.
        QTest::newRow("packet data size one too many")
            << withU32(image, blf::PacketDataSizeOffset, layout.packetDataSize + 1) << int(FIRMWARE_PACKETS_BEYOND_FILE);
        QTest::newRow("packet data size huge")
            << withU32(image, blf::PacketDataSizeOffset, 0xFFFFFFFFu) << int(FIRMWARE_PACKETS_BEYOND_FILE);
        // 60 + 0xFFFFFFC4 is 2^32: a 32-bit stride would wrap to 0 and let any count through.
        QTest::newRow("packet stride wraps in 32 bits")
            << withU32(image, blf::PacketDataSizeOffset, 0xFFFFFFC4u) << int(FIRMWARE_PACKETS_BEYOND_FILE);
        QTest::newRow("packet count one too many")
            << withU32(image, blf::PacketCountOffset, layout.packetCount + 1) << int(FIRMWARE_PACKETS_BEYOND_FILE);
        // With 0xFFFFFFFF packets the offset arithmetic must be done in 64 bits, or the product
        // would wrap back inside the file.
        QTest::newRow("packet count huge")
            << withU32(image, blf::PacketCountOffset, 0xFFFFFFFFu) << int(FIRMWARE_PACKETS_BEYOND_FILE);
    }
    // For a failing row only the status and a non-empty status text are checked. For an accepted
    // file, raw must hold the first 552 bytes unchanged.
    void header()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        FirmwareHeader parsed;
        QCOMPARE(readHeader(file, &parsed), status);
        if (status != FIRMWARE_OK) {
            QVERIFY(strlen(firmwareStatusText(status)) > 0);
            return;
        }
        QCOMPARE(parsed.headerLength, 552u);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(parsed.raw), blf::HeaderSize), file.left(blf::HeaderSize));
    }

    // Every header field set from the layout must come back as written, and packet offsets follow
    // from the header length and the stride.
    void headerFields()
    {
        BlfLayout layout;
        layout.manufacturer = "Halvane";
        layout.model = "HV071D5";
        layout.version = "1.10";
        layout.packetDataSize = 1024;
        layout.packetCount = 100;
        layout.encrypted = 1;
        FirmwareHeader parsed;
        QCOMPARE(readHeader(blf::makeImage(layout), &parsed), int(FIRMWARE_OK));
        QCOMPARE(QByteArray(parsed.Manufacturer), layout.manufacturer);
        QCOMPARE(QByteArray(parsed.HardwareModelShort), layout.model);
        QCOMPARE(QByteArray(parsed.FirmwareVersion), layout.version);
        QCOMPARE(parsed.packetDataSize, 1024u);
        QCOMPARE(parsed.packetCount, 100u);
        QCOMPARE(int(parsed.encrypted), 1);
        // Packet n starts at 552 + n * (60 + packetDataSize); for packet 99 with 1024-byte data
        // that is 552 + 99 * 1084 = 107868.
        QCOMPARE(firmwarePacketOffset(&parsed, 99), quint64(552 + 99 * (60 + 1024)));
    }

    // Texts end at their first NUL, or at the end of their field when they fill it.
    void headerTexts()
    {
        BlfLayout layout;
        // 80, 176 and 248 are the widths of the three text fields, the same bounds the fuzz test
        // checks with strlen. Filling each field leaves no NUL inside it, so the parser must stop
        // at the field's end.
        layout.manufacturer = QByteArray(80, 'M');
        layout.model = QByteArray(176, 'H');
        layout.version = QByteArray(248, '9');
        QByteArray image = blf::makeImage(layout);
        FirmwareHeader parsed;
        QCOMPARE(readHeader(image, &parsed), int(FIRMWARE_OK));
        QCOMPARE(QByteArray(parsed.Manufacturer), layout.manufacturer);
        QCOMPARE(QByteArray(parsed.HardwareModelShort), layout.model);
        QCOMPARE(QByteArray(parsed.FirmwareVersion), layout.version);

        // The manufacturer field begins at byte 16, so a NUL at byte 19 cuts it to three
        // characters.
        image[16 + 3] = '\0';
        QCOMPARE(readHeader(image, &parsed), int(FIRMWARE_OK));
        QCOMPARE(QByteArray(parsed.Manufacturer), QByteArray("MMM"));
    }

    void packetHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("status");
        BlfLayout layout;
        const QByteArray image = blf::makeImage(layout);
        // The header of packet 1, with which the rows below check the number, the markers and the
        // data length one at a time.
        const QByteArray second = blf::packet(image, layout, 1).left(blf::PacketHeaderSize);
        QTest::newRow("valid") << second << 1 << int(FIRMWARE_OK);
        // Packet 3 is the last one in the default layout. Its data length is below the full size,
        // and it is still accepted.
        QTest::newRow("last, partly filled")
            << blf::packet(image, layout, 3).left(blf::PacketHeaderSize) << 3 << int(FIRMWARE_OK);
        QTest::newRow("other number") << second << 2 << int(FIRMWARE_BAD_PACKET_HEADER);
        QTest::newRow("bad start marker") << withU32(second, 0, 0) << 1 << int(FIRMWARE_BAD_PACKET_HEADER);
        // A marker at offset 56 one away from the value the fuzz test writes at 0 and 56.
        QTest::newRow("bad end marker") << withU32(second, 56, 0xFACADA03u) << 1 << int(FIRMWARE_BAD_PACKET_HEADER);
        // The data length at offset 12 may equal the limit but not exceed it.
        QTest::newRow("data length at the limit") << withU32(second, 12, layout.packetDataSize) << 1 << int(FIRMWARE_OK);
        QTest::newRow("data length above the limit")
            << withU32(second, 12, layout.packetDataSize + 1) << 1 << int(FIRMWARE_BAD_PACKET_HEADER);
        // One byte short of the 60-byte packet header is reported as a bad packet header; there is
        // no separate short status here.
        QTest::newRow("short") << second.left(59) << 1 << int(FIRMWARE_BAD_PACKET_HEADER);
    }
    void packetHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, number);
        QFETCH(int, status);
        const std::vector<uint8_t> copy = exact(bytes);
        FirmwarePacketHeader parsed;
        // The limit passed is the default layout's data size, which is the layout the rows were
        // built from.
        QCOMPARE(firmwarePacketHeaderRead(copy.data(), copy.size(), uint32_t(number), BlfLayout().packetDataSize, &parsed),
                 status);
    }

    void version_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        // Either a point or a comma separates the parts. Surrounding white space is skipped, and a
        // missing minor, as in "7" or "1.", reads as 0.
        QTest::newRow("plain") << QByteArray("2.0") << true << 2 << 0;
        QTest::newRow("two-digit minor") << QByteArray("1.10") << true << 1 << 10;
        QTest::newRow("two-digit major") << QByteArray("10.3") << true << 10 << 3;
        QTest::newRow("comma") << QByteArray("2,1") << true << 2 << 1;
        QTest::newRow("white space") << QByteArray("  3.4 \r\n") << true << 3 << 4;
        QTest::newRow("major only") << QByteArray("7") << true << 7 << 0;
        // Empty text, letters, a third part, a sign or a part above 32 bits make the parse fail.
        QTest::newRow("empty") << QByteArray("") << false << 0 << 0;
        QTest::newRow("placeholder") << QByteArray("X.X") << false << 0 << 0;
        QTest::newRow("no minor after point") << QByteArray("1.") << true << 1 << 0;
        QTest::newRow("letter after point") << QByteArray("1.x") << false << 0 << 0;
        QTest::newRow("three parts") << QByteArray("1.2.3") << false << 0 << 0;
        QTest::newRow("negative") << QByteArray("-1.0") << false << 0 << 0;
        QTest::newRow("beyond 32 bits") << QByteArray("4294967296.1") << false << 0 << 0;
        // -1 converted to uint32_t is 4294967295, so both parts may reach the 32-bit maximum.
        QTest::newRow("largest") << QByteArray("4294967295.4294967295") << true << -1 << -1;
    }
    void version()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(int, major);
        QFETCH(int, minor);
        // The sentinel shows that a failed parse leaves the output as it was.
        FirmwareVersionNumber parsed = {12345, 12345};
        QCOMPARE(firmwareVersionParse(text.constData(), &parsed), valid);
        if (valid) {
            QCOMPARE(parsed.major, uint32_t(major));
            QCOMPARE(parsed.minor, uint32_t(minor));
        } else {
            QCOMPARE(parsed.major, 12345u);
        }
    }

    // Parts compare as numbers, not as text, so "1.10" is newer than "1.9", and "2" equals "2.0".
    void versionOrder_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("1.10 is newer than 1.9") << QByteArray("1.10") << QByteArray("1.9") << 1;
        QTest::newRow("10.0 is newer than 9.9") << QByteArray("10.0") << QByteArray("9.9") << 1;
        QTest::newRow("2.1 is newer than 2.0") << QByteArray("2.1") << QByteArray("2.0") << 1;
        QTest::newRow("comma equals point") << QByteArray("2,1") << QByteArray("2.1") << 0;
        QTest::newRow("2 equals 2.0") << QByteArray("2") << QByteArray("2.0") << 0;
        QTest::newRow("1.2 is older than 1.10") << QByteArray("1.2") << QByteArray("1.10") << -1;
    }
    void versionOrder()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, order);
        FirmwareVersionNumber va, vb;
        QVERIFY(firmwareVersionParse(a.constData(), &va));
        QVERIFY(firmwareVersionParse(b.constData(), &vb));
        QCOMPARE(firmwareVersionCompare(&va, &vb), order);
        // Swapping the arguments must negate the result.
        QCOMPARE(firmwareVersionCompare(&vb, &va), -order);
    }

    // which picks the bootloader block (0) or the hardware block (1). After a valid block is
    // built, one 32-bit field at offset is overwritten with value. The valid rows write the value
    // the field already holds, and several bad rows write the other block's start marker or kind.
    void bootloaderBlocks_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("offset");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("bootloader valid") << 0 << 0 << 0xDEADBEEFu << true;
        QTest::newRow("bootloader bad start") << 0 << 0 << 0xDEADBEEEu << false;
        QTest::newRow("bootloader bad kind") << 0 << 4 << 0x102u << false;
        QTest::newRow("bootloader bad end") << 0 << 252 << 0u << false;
        QTest::newRow("hardware valid") << 1 << 4 << 0x102u << true;
        QTest::newRow("hardware bad start") << 1 << 0 << 0xDEADBEEFu << false;
        QTest::newRow("hardware bad kind") << 1 << 4 << 2u << false;
        QTest::newRow("hardware bad end") << 1 << 252 << 0xBEEFDEAEu << false;
    }
    void bootloaderBlocks()
    {
        QFETCH(int, which);
        QFETCH(int, offset);
        QFETCH(quint32, value);
        QFETCH(bool, valid);
        // Layout: a marker at 0, a kind at 4, the marker again at 252, and text in bytes 8 to 251.
        QByteArray block(BOOTLOADER_BLOCK_SIZE, '\0');
        const quint32 marker = which == 0 ? BOOTLOADER_INFO_MARKER : HARDWARE_INFO_MARKER;
        blf::putU32(&block, 0, marker);
        blf::putU32(&block, 4, which == 0 ? BOOTLOADER_INFO_KIND : HARDWARE_INFO_KIND);
        blf::putU32(&block, 252, marker);
        // Texts that fill their fields: each must stop where the next field begins.
        block.replace(8, 244, QByteArray(244, 'v'));
        if (which == 1) {
            // Hardware texts: manufacturer in bytes 8 to 87, model in 88 to 135, hardware version
            // in 136 to 251, together the same 244 bytes.
            block.replace(8, 80, QByteArray(80, 'm'));
            block.replace(88, 48, QByteArray(48, 'h'));
            block.replace(136, 116, QByteArray(116, 'r'));
        }
        // Applied after the texts, so a bad end marker at 252 overwrites nothing the texts need.
        blf::putU32(&block, offset, value);
        const std::vector<uint8_t> bytes = exact(block);
        if (which == 0) {
            BootloaderInfo info;
            QCOMPARE(bootloaderInfoRead(bytes.data(), &info), valid);
            if (valid)
                QCOMPARE(QByteArray(info.version), QByteArray(244, 'v'));
        } else {
            HardwareInfo info;
            QCOMPARE(hardwareInfoRead(bytes.data(), &info), valid);
            // The hardware texts are compared even on rows whose markers fail, so the reader is
            // expected to fill them either way.
            QCOMPARE(QByteArray(info.manufacturer), QByteArray(80, 'm'));
            QCOMPARE(QByteArray(info.model), QByteArray(48, 'h'));
            QCOMPARE(QByteArray(info.hardwareVersion), QByteArray(116, 'r'));
        }
    }

    // The byte after the major digit always reads as the separating point, whatever the
    // module put there; the text still ends at its first NUL and at the end of its field.
    void firmwareBlock_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("point") << QByteArray("2.1") << QByteArray("2.1");
        QTest::newRow("comma") << QByteArray("2,1") << QByteArray("2.1");
        QTest::newRow("letter") << QByteArray("2x1") << QByteArray("2.1");
        QTest::newRow("digit") << QByteArray("201") << QByteArray("2.1");
        // Byte 1 is replaced by a point whatever it held: "10.2" becomes "1..2".
        QTest::newRow("two-digit major") << QByteArray("10.2") << QByteArray("1..2");
        QTest::newRow("major only") << QByteArray("2") << QByteArray("2.");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // 248 'v' become "v." plus 246 'v', still 248 characters, ending at the field's end.
        QTest::newRow("fills its field") << QByteArray(248, 'v') << QByteArray("v.") + QByteArray(246, 'v');
    }
    void firmwareBlock()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, version);
        // 0x7f outside the 248-byte field from byte 8 means that any read past the field would
        // show up as extra characters.
        QByteArray block(BOOTLOADER_BLOCK_SIZE, '\x7f');
        block.replace(8, 248, QByteArray(248, '\0'));
        block.replace(8, int(text.size()), text);
        const std::vector<uint8_t> bytes = exact(block);
        FirmwareInfo info;
        // Its return value is not checked; only the text it produces is.
        firmwareInfoRead(bytes.data(), &info);
        QCOMPARE(QByteArray(info.version), version);
    }

    // Random and mutated headers: no crash, no read past the bytes given, and an accepted
    // header always describes packets that lie inside the file.
    void fuzzHeader()
    {
        // A fixed seed makes every failing round repeat.
        std::mt19937 random(20261214);
        BlfLayout layout;
        layout.packetCount = 3;
        layout.packetDataSize = 64;
        const QByteArray valid = blf::makeImage(layout);
        int accepted = 0;
        for (int round = 0; round < 20000; ++round) {
            QByteArray file;
            // One round in four is random bytes, 0 to 1199 long. Half of those long enough for a
            // header get the marker at 0 and 548, so they reach the checks beyond the markers.
            if (round % 4 == 0) {
                file.resize(int(random() % 1200));
                for (char &c : file)
                    c = char(random());
                if (file.size() >= 552 && random() % 2) {
                    blf::putU32(&file, 0, 0xDABDAB04u);
                    blf::putU32(&file, 548, 0xDABDAB04u);
                }
            } else {
                file = valid;
                // Otherwise the valid image gets 1 to 4 edits. An edit can truncate it, or put a
                // random value shifted right by 0 to 31 bits into one of the three fields starting
                // at PacketHeaderSizeOffset. It can also set the header length to 551, 552 or 553,
                // or change one random byte. Choices 3 and 4, and any field edit on a file under
                // 552 bytes, fall to the byte change.
                const int edits = 1 + int(random() % 4);
                for (int e = 0; e < edits; ++e) {
                    const int field = int(random() % 5);
                    if (field == 0)
                        file = file.left(int(random() % (file.size() + 1)));
                    else if (field == 1 && file.size() >= 552)
                        blf::putU32(&file, blf::PacketHeaderSizeOffset + int(random() % 3) * 4, quint32(random()) >> (random() % 32));
                    else if (field == 2 && file.size() >= 552)
                        blf::putU32(&file, 4, 552 + int(random() % 3) - 1);
                    else if (!file.isEmpty())
                        file[int(random() % file.size())] = char(random());
                }
            }
            FirmwareHeader parsed;
            const int status = readHeader(file, &parsed);
            // The range check relies on the statuses running from FIRMWARE_OK to
            // FIRMWARE_BAD_PACKET_HEADER.
            QVERIFY(status >= FIRMWARE_OK && status <= FIRMWARE_BAD_PACKET_HEADER);
            if (status != FIRMWARE_OK)
                continue;
            ++accepted;
            QCOMPARE(parsed.headerLength, 552u);
            QCOMPARE(parsed.packetHeaderSize, 60u);
            QVERIFY(strlen(parsed.Manufacturer) <= 80 && strlen(parsed.HardwareModelShort) <= 176
                    && strlen(parsed.FirmwareVersion) <= 248);
            if (parsed.packetCount > 0) {
                // The end of the last packet, computed in 64 bits, with its data slot counted at
                // full size.
                const quint64 end = firmwarePacketOffset(&parsed, parsed.packetCount - 1) + 60 + parsed.packetDataSize;
                QVERIFY(end <= quint64(file.size()));
            }
        }
        // At least 100 accepted rounds, so the checks above were actually reached.
        QVERIFY(accepted > 100);
    }

    void fuzzPacketHeaderBlocksAndVersion()
    {
        std::mt19937 random(7);
        for (int round = 0; round < 20000; ++round) {
            QByteArray bytes(int(random() % 70), '\0');
            for (char &c : bytes)
                c = char(random() % 4 == 0 ? "0123456789., \t"[random() % 14] : random());
            // Half of the buffers of 60 bytes or more get packet markers at 0 and 56 and can pass
            // the marker check.
            if (bytes.size() >= 60 && random() % 2) {
                blf::putU32(&bytes, 0, 0xFACADA02u);
                blf::putU32(&bytes, 56, 0xFACADA02u);
            }
            const std::vector<uint8_t> copy = exact(bytes);
            FirmwarePacketHeader packet;
            const uint32_t number = random() % 4;
            if (firmwarePacketHeaderRead(copy.data(), copy.size(), number, 256, &packet) == FIRMWARE_OK)
                QVERIFY(packet.packetNumber == number && packet.dataLength <= 256);

            QByteArray block(BOOTLOADER_BLOCK_SIZE, '\0');
            for (char &c : block)
                c = char(random() % 8 == 0 ? 0 : random());
            const std::vector<uint8_t> blockCopy = exact(block);
            BootloaderInfo bootloader;
            HardwareInfo hardware;
            FirmwareInfo firmware;
            bootloaderInfoRead(blockCopy.data(), &bootloader);
            hardwareInfoRead(blockCopy.data(), &hardware);
            firmwareInfoRead(blockCopy.data(), &firmware);
            QVERIFY(strlen(bootloader.version) <= 244 && strlen(hardware.manufacturer) <= 80
                    && strlen(hardware.model) <= 48 && strlen(hardware.hardwareVersion) <= 116
                    && strlen(firmware.version) <= 248);

            // The text runs up to the first NUL, or the whole buffer when there is none.
            const QByteArray text = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
            FirmwareVersionNumber version;
            if (firmwareVersionParse(text.constData(), &version)) {
                // Writing a parsed version back as "major.minor" and parsing it again must give an
                // equal version.
                const QByteArray again = QByteArray::number(version.major) + '.' + QByteArray::number(version.minor);
                FirmwareVersionNumber reparsed;
                QVERIFY(firmwareVersionParse(again.constData(), &reparsed));
                QCOMPARE(firmwareVersionCompare(&version, &reparsed), 0);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFirmwareImage)
#include "tst_firmwareimage.moc"
