// The process's resident memory, for the benchmarks' memory figures.
#ifndef RESIDENTMEMORY_H
#define RESIDENTMEMORY_H

#include <QFile>
#include <QList>

// Resident bytes now; 0 where /proc cannot be read.
inline double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096.0 : 0.0;
}

#endif
