/*
 * Writes test firmware images: a 552-byte header of little-endian fields, texts and markers, then
 * packetCount packets, each a 60-byte header followed by packetDataSize bytes of data. Every
 * filler byte comes from a Mersenne Twister seeded with layout.seed, so one layout always gives
 * the same image. With the default layout the image is 552 + 4 × (60 + 256) = 1816 bytes.
 */
#include "blfgenerator.h"

#include <QFile>

#include <random>

namespace blf {

namespace {

const quint32 HeaderMarker = 0xDABDAB04u;
const quint32 PacketMarker = 0xFACADA02u;

void putText(QByteArray *bytes, int offset, int size, const QByteArray &text)
{
    // Writes at most size bytes; replacing n bytes with n bytes keeps the array's length, and a
    // shorter text leaves the rest of its zeroed field as it was.
    bytes->replace(offset, qMin<int>(int(text.size()), size), text.left(size));
}

} // namespace

// Reads four bytes at offset as a little-endian value; offset + 3 must lie inside bytes.
quint32 u32(const QByteArray &bytes, int offset)
{
    return quint32(quint8(bytes[offset])) | quint32(quint8(bytes[offset + 1])) << 8
        | quint32(quint8(bytes[offset + 2])) << 16 | quint32(quint8(bytes[offset + 3])) << 24;
}

// Little-endian writer; the four bytes must already exist, since it overwrites and never grows the
// array.
void putU32(QByteArray *bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[offset + i] = char((value >> (8 * i)) & 0xFF);
}

QByteArray makeImage(const BlfLayout &layout)
{
    // Draws happen in a fixed order, so moving any draw shifts every later random byte of the
    // image.
    std::mt19937 random(layout.seed);
    QByteArray image(HeaderSize, '\0');
    putU32(&image, 0, HeaderMarker);
    putU32(&image, HeaderLengthOffset, HeaderSize);
    // Bytes the reader leaves alone still travel to the bootloader; fill them to see that.
    for (int i = 8; i < 16; ++i)
        image[i] = char(random());
    // The three text fields lie end to end, 16 to 96, 96 to 272 and 272 to 520, where the packet
    // fields begin.
    putText(&image, 16, 80, layout.manufacturer);
    putText(&image, 96, 176, layout.model);
    putText(&image, 272, 248, layout.version);
    putU32(&image, PacketHeaderSizeOffset, PacketHeaderSize);
    putU32(&image, PacketDataSizeOffset, layout.packetDataSize);
    putU32(&image, PacketCountOffset, layout.packetCount);
    image[EncryptedOffset] = char(layout.encrypted);
    for (int i = EncryptedOffset + 1; i < EndMarkerOffset; ++i)
        image[i] = char(random());
    putU32(&image, EndMarkerOffset, HeaderMarker);

    for (quint32 n = 0; n < layout.packetCount; ++n) {
        QByteArray header(PacketHeaderSize, '\0');
        putU32(&header, 0, PacketMarker);
        putU32(&header, 4, n);
        putU32(&header, 8, quint32(random()));
        // The last packet is often partly filled; its data area is sent whole all the same.
        const quint32 used = n + 1 == layout.packetCount ? layout.packetDataSize / 2 : layout.packetDataSize;
        putU32(&header, 12, used);
        for (int i = 16; i < 56; ++i)
            header[i] = char(random());
        putU32(&header, 56, PacketMarker);
        image.append(header);
        QByteArray data(int(layout.packetDataSize), '\0');
        for (char &c : data)
            c = char(random());
        image.append(data);
    }
    return image;
}

QByteArray packet(const QByteArray &image, const BlfLayout &layout, quint32 n)
{
    const int stride = int(PacketHeaderSize + layout.packetDataSize);
    // Packet n starts after the header at n × stride; for n = 2 and 256-byte data that is 552 +
    // 632 = 1184, and 316 bytes are taken.
    return image.mid(HeaderSize + int(n) * stride, stride);
}

QString writeImage(const QString &folder, const QString &name, const QByteArray &image)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    // A path is returned only when the whole image was written; otherwise the empty string.
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return QString();
    return path;
}

} // namespace blf
