/*
 * Turns the worker's log lines into CSV rows and writes them to a test's own file. testLogRow
 * builds each row, using csvField for the two text fields. createTestLog picks a free name for the
 * test's start time and opens it. appendTestLogRows then writes batches of rows, and after a
 * failed write it trims the file back to the last whole row.
 */
#include "floodgate/testlog.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace floodgate {

const char TestLogHeader[] = "Timestamp,SequenceID,Event,DataSize,Latency(ms),Details";
const char TestLogSecondsFormat[] = "yyyy-MM-dd HH:mm:ss";

// Tries at most this many suffixes before giving up on a name.
static constexpr int MaxNameTries = 1000;

QString csvField(const QString &text)
{
    // A field with no comma, quote or line break is returned as it is.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled and the whole field is wrapped, so a"b,c becomes "a""b,c".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString testLogRow(const QString &time, const LogLine &line)
{
    // A negative value leaves its field empty, so a line with sequence -1 gives two commas side by
    // side.
    auto number = [](qint64 value) { return value < 0 ? QString() : QString::number(value); };
    return QStringList{time, number(line.sequence), csvField(line.type), number(line.dataSize), number(line.latencyMs),
                       csvField(line.msg)}
        .join(QLatin1Char(','));
}

bool createTestLog(QFile *file, const QString &dir, const QDateTime &start)
{
    const QString stem = QStringLiteral("PacketTest_") + start.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (int n = 1; n <= MaxNameTries; ++n) {
        // The first try is the plain stem with .csv, and later ones add _2, _3 and so on.
        const QString name = n == 1 ? stem + QStringLiteral(".csv") : QStringLiteral("%1_%2.csv").arg(stem).arg(n);
        file->setFileName(QDir(dir).filePath(name));
        // NewOnly makes taking the name atomic: a file that appeared meanwhile is never reused.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text | QIODevice::Unbuffered))
            return true;
        // If the open failed but nothing stands at the name, the cause was not a taken name, and
        // other suffixes would fail the same way.
        if (!file->exists())
            return false;
    }
    return false;
}

bool appendTestLogRows(QFile *file, const QList<QByteArray> &rows, QString *error)
{
    QByteArray bytes;
    QList<qsizetype> rowEnds;
    rowEnds.reserve(rows.size());
    for (const QByteArray &row : rows) {
        bytes += row;
        bytes += '\n';
        // rowEnds holds the offset just past each row, in rising order: rows "ab" and "c" give 3
        // and 5.
        rowEnds << bytes.size();
    }
    const qint64 start = file->pos();
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A write cut short is continued: the next one fails with the system's reason.
        const qint64 put = file->write(bytes.constData() + written, bytes.size() - written);
        if (put <= 0) {
            *error = file->errorString();
            // The last row end not past written marks the last whole row. With ends 3 and 5,
            // written 4 cuts the file to start+3, and written 2 cuts it back to start.
            const auto past = std::upper_bound(rowEnds.cbegin(), rowEnds.cend(), written);
            file->resize(start + (past == rowEnds.cbegin() ? 0 : *(past - 1)));
            return false;
        }
        written += put;
    }
    return true;
}

} // namespace floodgate
