#ifndef PACKETLOGITEM_H
#define PACKETLOGITEM_H

#include <QTableWidgetItem>

#include <memory>

#include "hvpacket.h"

// What one packet or raw-data row of the packet log shows, kept as the packet and the readings
// of when it was sent or received.
struct PacketLogRow
{
    enum Kind
    {
        Packet,
        RawData
    };

    Kind kind = Packet;
    hvPacket_t packet;
    bool incoming = false;
    bool sendError = false;
    // The table's data format choice when the row was logged.
    int dataFormat = 0;
    // Wall-clock time of day in milliseconds when the packet was sent or received.
    int timeOfDayMs = 0;
    // The clock difference to the row before: nanoseconds, or whole milliseconds when sinceInMs.
    qint64 sinceLast = 0;
    bool sinceInMs = false;
    // Bytes of a raw-data row.
    int rawSize = 0;
};

// A cell of such a row. Its text and look are made when the view asks for them, not when the
// row is logged: a busy link logs far more rows than anybody looks at.
class PacketLogItem : public QTableWidgetItem
{
public:
    enum Column
    {
        TimeColumn,
        SinceColumn,
        DirectionColumn,
        TypeColumn,
        LengthColumn,
        CrcColumn,
        DataColumn,
        ColumnCount
    };

    PacketLogItem(std::shared_ptr<const PacketLogRow> row, int column);

    QVariant data(int role) const override;
    QTableWidgetItem *clone() const override;

private:
    QString cellText() const;
    QFont cellFont() const;
    const QBrush *cellBackground() const;

    std::shared_ptr<const PacketLogRow> row;
    int column;
};

// "hh:mm:ss.zzz" of a time of day in milliseconds.
QString timeOfDayText(int timeOfDayMs);

#endif
