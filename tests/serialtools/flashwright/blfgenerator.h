// Builds firmware images (.blf) for the tests: valid ones from a few parameters, with distinct
// pseudo-random packet data, and helpers to corrupt them field by field.
#ifndef BLFGENERATOR_H
#define BLFGENERATOR_H

#include <QByteArray>
#include <QtGlobal>

struct BlfLayout
{
    QByteArray manufacturer = "Halvane";
    QByteArray model = "HV071D5";
    QByteArray version = "2.0";
    quint32 packetDataSize = 256;
    quint32 packetCount = 4;
    quint8 encrypted = 0;
    quint32 seed = 1;
};

namespace blf {

enum {
    HeaderLengthOffset = 4,
    EndMarkerOffset = 548,
    PacketHeaderSizeOffset = 520,
    PacketDataSizeOffset = 524,
    PacketCountOffset = 528,
    EncryptedOffset = 532,
    HeaderSize = 552,
    PacketHeaderSize = 60
};

QByteArray makeImage(const BlfLayout &layout = BlfLayout());
// Header and data of packet n (60 + packetDataSize bytes) as they lie in a valid image.
QByteArray packet(const QByteArray &image, const BlfLayout &layout, quint32 n);
quint32 u32(const QByteArray &bytes, int offset);
void putU32(QByteArray *bytes, int offset, quint32 value);
// Writes the image to a file under the given folder; returns its path.
QString writeImage(const QString &folder, const QString &name, const QByteArray &image);

} // namespace blf

#endif
