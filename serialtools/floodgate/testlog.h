/* testlog.h - the CSV file that floodgate writes for every test.

   One header line and one row per worker message, each row holding exactly the header's six
   fields, quoted where a field holds a comma, a quote or a line break. A new test never
   overwrites an earlier test's file. */
#ifndef FLOODGATE_TESTLOG_H
#define FLOODGATE_TESTLOG_H

#include <QDateTime>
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
// "PacketTest_<start>_<n>.csv", and opens it for writing. False when none could be created.
bool createTestLog(QFile *file, const QString &dir, const QDateTime &start);

} // namespace floodgate

#endif
