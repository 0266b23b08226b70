/* testlog.h - the CSV file that floodgate writes for every test.

   One header line and one row per worker message, each row holding exactly the header's six
   fields, quoted where a field holds a comma, a quote or a line break. A new test never
   overwrites an earlier test's file. */
#ifndef FLOODGATE_TESTLOG_H
#define FLOODGATE_TESTLOG_H

#include <QDateTime>
#include <QString>

class QFile;

namespace floodgate {

extern const char TestLogHeader[];

QString csvField(const QString &text);

// A row under TestLogHeader; a sequence, size or latency below 0 leaves its field empty.
QString testLogRow(const QDateTime &time, const QString &type, const QString &msg, qint64 sequence, int dataSize,
                   qint64 latencyMs);

// Creates "PacketTest_<start>.csv" in dir, or, when a file of that name exists, the first free
// "PacketTest_<start>_<n>.csv", and opens it for writing. False when none could be created.
bool createTestLog(QFile *file, const QString &dir, const QDateTime &start);

} // namespace floodgate

#endif
