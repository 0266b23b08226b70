#ifndef PACKETLOGFRAME_H
#define PACKETLOGFRAME_H

#include <functional>
#include <memory>

#include <QFile>
#include <QFrame>
#include <QTableWidgetItem>
#include <QTimer>

#include "hvpacket.h"

struct PacketLogRow;

namespace Ui {
class PacketLogFrame;
}

// The packet log: one table row per packet sent or received, newest first, at most 10000
// rows, with an optional semicolon-separated file that receives every packet.
class PacketLogFrame : public QFrame
{
    Q_OBJECT

public:
    // The designer's edition shows "since last" in whole milliseconds and seconds.
    enum Edition
    {
        Console,
        Designer
    };

    static constexpr int MaxRows = 10000;
    static constexpr int RowHeight = 18;
    // At the cap a new row moves the spans of at most this many information rows itself; with
    // more, the view moves them while it walks its rows.
    static constexpr int MaxMovedSpans = 16;

    explicit PacketLogFrame(QWidget *parent = nullptr, Edition edition = Console);
    ~PacketLogFrame() override;

    // Seams for tests: the information box and the save-file dialog (an empty result is a
    // cancel).
    std::function<void(const QString &text)> showInformation;
    std::function<QString()> askSaveFileName;
    // Seam for tests: the wall clock, in nanoseconds since the epoch.
    std::function<qint64()> wallClockNs;

    // Logs a packet that was sent or received at sentOrReceivedNs on the packet clock
    // (packetClockNs), however much later the row is made; the slots log at the current time.
    void logPacket(bool incoming, hvPacket_t *packet, bool sendError, qint64 sentOrReceivedNs);

public slots:
    void clearLog();
    void logPacket(bool incoming, hvPacket_t *packet, bool sendError);
    void logPacket(bool incoming, hvPacket_t *packet);
    void logPacketRawData(int size);
    void logInformation(QString string);

private slots:
    void on_fileLogEnableCB_clicked(bool checked);
    void on_fileLogSelectPB_clicked();

private:
    void addLogRow(bool incoming, const hvPacket_t *packet, bool sendError, qint64 clockNs, int timeOfDayMs);
    void addItemRow(std::shared_ptr<const PacketLogRow> row);
    void writeLogLine(bool incoming, const hvPacket_t *packet, bool sendError, int timeOfDayMs);
    bool rowWanted(bool incoming, uint8_t code) const;
    // The clock difference to the packet before: nanoseconds, whole milliseconds in the
    // designer's edition.
    qint64 sinceLast(qint64 clockNs);
    // Takes the wall clock's offset anew when the wall clock has moved away from it.
    void followWallClock();
    void beginRow();
    void finishRow();
    void setFileLogOff();
    // The information box for a file that cannot be written, with the system's reason when
    // there is one.
    void reportFileError(const QString &reason);

    Ui::PacketLogFrame *ui;
    Edition edition;
    // The packet clock's reading when the log was cleared.
    qint64 clearedNs = 0;
    // The wall clock minus the packet clock, in nanoseconds: every time of day is the packet's
    // reading plus this one offset, so rows whose packets came later never show earlier times.
    // Taken anew, for the table and the file alike, when the wall clock is set forward or back
    // or the machine has slept.
    qint64 wallOffsetNs = 0;
    QFile logFile;
    qint64 previousReading = 0;
    // A packet row was made since the clear: before it, the previous reading is the clear's.
    bool packetSinceClear = false;
    bool headerPending = false;
    // Rows added since the log was cleared, and the numbers (in that count) of the information
    // rows still in the table, oldest first.
    qint64 rowsAdded = 0;
    QList<qint64> informationRows;

    QTableWidgetItem informationTemplate;
    // Repaints of a busy table are gathered into one every interval.
    QTimer repaintTimer;
    // Rows were added without the view laying them out.
    bool layoutPending = false;
};

#endif
