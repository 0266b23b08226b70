/* testlog.h - the CSV file that floodgate writes for every test.

   One header line and one row per worker message, each row holding exactly the header's six
   fields, quoted where a field holds a comma, a quote or a line break. A new test never
   overwrites an earlier test's file. The file is written unbuffered, every write checked, and
   holds whole rows only: a disk that takes only part of a write leaves it at its last whole
   row. */
#ifndef FLOODGATE_TESTLOG_H
#define FLOODGATE_TESTLOG_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "floodgate/surgetestworker.h"

class QFile;

namespace floodgate {

extern const char TestLogHeader[];
// The rows' time down to the second; a LogTime adds the milliseconds.
extern const char TestLogSecondsFormat[];

QString csvField(const QString &text);

// A row under TestLogHeader for a line made at `time`; a sequence, size or latency below 0
// leaves its field empty.
QString testLogRow(const QString &time, const LogLine &line);

// Creates "PacketTest_<start>.csv" in dir, or, when a file of that name exists, the first free
// "PacketTest_<start>_<n>.csv", and opens it for unbuffered writing. False when none could be
// created.
bool createTestLog(QFile *file, const QString &dir, const QDateTime &start);

// Writes rows (each without its line end) at the end of the test log. False when the disk took
// only part of them, with the system's reason in error; the file is then cut back to the last
// row it holds whole.
bool appendTestLogRows(QFile *file, const QList<QByteArray> &rows, QString *error);

} // namespace floodgate

#endif
