/* writecount.h - the write calls the system has counted for this process (/proc/self/io), so that
   a test can tell how many pieces its bytes reached the file in. Every thread's writes count. */
#ifndef WRITECOUNT_H
#define WRITECOUNT_H

#include <QFile>
#include <QRegularExpression>

// The count so far, or -1 where the system keeps none.
inline qint64 writeCalls()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("syscw: (\\d+)")).match(QString::fromLatin1(io.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

#endif
