/*
 * Makes the cells of packet-log rows on demand: all cells of one row share a single PacketLogRow,
 * and each cell answers the view's role queries from it according to its column. Raw-data rows
 * show fixed placeholder texts, while packet rows format time, since-last, type, length, CRC and
 * data through the formatting helpers. Colours come from a set of shared brushes, and a cell with
 * none of them gets white.
 */
#include "packetlogitem.h"

#include <QCoreApplication>
#include <QFont>

#include "packetlogformat.h"

namespace {

const QBrush IncomingColour(QColor(255, 255, 210));
const QBrush OutgoingColour(QColor(210, 255, 255));
const QBrush AckColour(QColor(210, 255, 210));
const QBrush ErrorColour(QColor(255, 180, 180));
const QBrush ReportColour(QColor(240, 200, 255));
const QBrush DebugColour(QColor(220, 220, 220));
const QBrush White(Qt::white);
const QBrush Black(Qt::black);

QString tr(const char *text)
{
    return QCoreApplication::translate("PacketLogFrame", text);
}

} // namespace

QString timeOfDayText(int timeOfDayMs)
{
    // Written digit by digit: a format string is parsed anew on every call.
    const int fields[] = { timeOfDayMs / 3600000, timeOfDayMs / 60000 % 60, timeOfDayMs / 1000 % 60 };
    // The twelve slots hold "hh:mm:ss.zzz": each field fills two digits and a separator, so the
    // millisecond digits start at slot 9. For example, 45296789 ms gives 12, 34 and 56 with 789,
    // which reads "12:34:56.789".
    QChar text[12];
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = QChar(u'0' + fields[i] / 10);
        text[3 * i + 1] = QChar(u'0' + fields[i] % 10);
        text[3 * i + 2] = QChar(i < 2 ? u':' : u'.');
    }
    const int ms = timeOfDayMs % 1000;
    text[9] = QChar(u'0' + ms / 100);
    text[10] = QChar(u'0' + ms / 10 % 10);
    text[11] = QChar(u'0' + ms % 10);
    return QString(text, 12);
}

PacketLogItem::PacketLogItem(std::shared_ptr<const PacketLogRow> row, int column)
    : row(std::move(row))
    , column(column)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

QTableWidgetItem *PacketLogItem::clone() const
{
    // The copy keeps the same shared row and column, so a clone shows exactly what the original
    // shows.
    return new PacketLogItem(*this);
}

QVariant PacketLogItem::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText();
    case Qt::FontRole:
        return cellFont();
    case Qt::ForegroundRole:
        return Black;
    case Qt::BackgroundRole: {
        const QBrush *colour = cellBackground();
        // A null brush from cellBackground means the column has no colour of its own.
        return colour ? *colour : White;
    }
    case Qt::TextAlignmentRole:
        // The data column reads left to right, and every other column is centred.
        return column == DataColumn ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default:
        return QTableWidgetItem::data(role);
    }
}

QString PacketLogItem::cellText() const
{
    const hvPacket_t &packet = row->packet;
    if (row->kind == PacketLogRow::RawData) {
        switch (column) {
        case TimeColumn:
        case SinceColumn:
            return tr("(NA)");
        case DirectionColumn:
            return tr("outgoing");
        case TypeColumn:
            return tr("raw-data");
        case LengthColumn:
            return QString::number(row->rawSize);
        case CrcColumn:
            return tr("N/A");
        default:
            return tr("(image data)");
        }
    }
    switch (column) {
    case TimeColumn:
        return timeOfDayText(row->timeOfDayMs);
    case SinceColumn:
        // Rows with sinceInMs hold whole milliseconds, which fit the 32-bit formatter; other rows
        // hold nanoseconds.
        return row->sinceInMs ? sinceLastTextMs(qint32(row->sinceLast)) : sinceLastText(row->sinceLast);
    case DirectionColumn:
        return row->incoming ? tr("incoming") : tr("outgoing");
    case TypeColumn:
        return packetTypeText(row->incoming, packet.command);
    case LengthColumn:
        return QString::number(packet.data_length);
    case CrcColumn:
        return row->sendError ? tr("N/A") : packetCrcText(&packet);
    default:
        if (row->sendError)
            return tr("ERROR - DATA SEND FAILED!");
        // Commands from 0xC0 up also get the packet's error detail appended. The same threshold
        // gives them the error colour in cellBackground.
        if (packet.command >= 0xC0)
            return packetDataText(&packet, row->dataFormat) + packetErrorDetail(&packet);
        return packetDataText(&packet, row->dataFormat);
    }
}

QFont PacketLogItem::cellFont() const
{
    if (row->kind == PacketLogRow::RawData)
        return QFont(QStringLiteral("Courier New"));
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

const QBrush *PacketLogItem::cellBackground() const
{
    const uint8_t code = row->packet.command;
    const bool raw = row->kind == PacketLogRow::RawData;
    switch (column) {
    case DirectionColumn:
        return row->incoming ? &IncomingColour : &OutgoingColour;
    case TypeColumn:
        // Incoming types are coloured by command range. The debug report is grey, above 0xBF is
        // error, 0x80 to 0xBF is report, and below 0x80 is acknowledgement. For example, 0x85 gets
        // the report colour.
        if (raw || !row->incoming)
            return &OutgoingColour;
        if (code == HV_DEBUG_REPORT)
            return &DebugColour;
        if (code > 0xBF)
            return &ErrorColour;
        if (code >= 0x80)
            return &ReportColour;
        return &AckColour;
    case DataColumn:
        // Rows with a send error show no packet data, so they get no error colour here.
        return !raw && !row->sendError && code >= 0xC0 ? &ErrorColour : nullptr;
    default:
        return nullptr;
    }
}
