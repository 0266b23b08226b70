/* floodframes.h - a flood of packets that floodgate never asked for, each told apart by the
   line it makes in the log, for floodgate's tests.

   Frame i is, by turns, a ping reply with a sequence number that was never sent, a report and
   a packet of an unexpected command; floodLine(i) is the log line it should make ("TYPE: msg").
   The same line may come back only 64 frames later, so a lost or reordered line shows. */
#ifndef FLOODFRAMES_H
#define FLOODFRAMES_H

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include "simmodule.h"

// Far above any sequence number a test's pings reach.
constexpr quint64 FloodSequenceBase = 1000000000;

inline QByteArray floodFrame(qint64 i)
{
    const int turn = int(i / 3 % 64);
    switch (i % 3) {
    case 0: {
        QByteArray sequence(8, Qt::Uninitialized);
        qToLittleEndian(FloodSequenceBase + quint64(i), sequence.data());
        return SimModule::frame(0x40, sequence);
    }
    case 1:
        return SimModule::frame(uint8_t(0x80 + turn), QByteArray(1, char(turn)));
    default:
        return SimModule::frame(uint8_t(0x01 + turn % 0x3F), QByteArray());
    }
}

inline QString floodLine(qint64 i)
{
    const int turn = int(i / 3 % 64);
    switch (i % 3) {
    case 0:
        return QStringLiteral("WARNING: Received reply for unknown sequence ID: %1").arg(FloodSequenceBase + quint64(i));
    case 1:
        return QStringLiteral("INFO: Device report: 0x%1").arg(0x80 + turn, 2, 16, QLatin1Char('0'));
    default:
        return QStringLiteral("WARNING: Received unexpected packet with command: 0x%1")
            .arg(0x01 + turn % 0x3F, 2, 16, QLatin1Char('0'));
    }
}

// Whether a log line ("TYPE: msg") is one that a flood frame makes.
inline bool isFloodLine(const QString &line)
{
    return line.startsWith(QLatin1String("INFO: Device report: "))
        || line.startsWith(QLatin1String("WARNING: Received unexpected packet with command: "))
        || (line.startsWith(QLatin1String("WARNING: Received reply for unknown sequence ID: "))
            && line.section(QLatin1Char(' '), -1).toULongLong() >= FloodSequenceBase);
}

#endif
