/* logtime.h - the local time of log lines as text.

   Lines come by the thousand within one second under a flood, so the date and time down to the
   second are formatted once per second and each line only adds its milliseconds. */
#ifndef FLOODGATE_LOGTIME_H
#define FLOODGATE_LOGTIME_H

#include <QString>

#include <limits>

namespace floodgate {

class LogTime
{
public:
    // secondsFormat: a QDateTime format that ends with the seconds, such as "hh:mm:ss".
    explicit LogTime(const QString &secondsFormat);

    // The local time of msecsSinceEpoch in secondsFormat, then a dot and three digits of
    // milliseconds (as the format's "zzz" would give them).
    QString text(qint64 msecsSinceEpoch);

private:
    QString format;
    qint64 second = std::numeric_limits<qint64>::min();
    QString secondText;
};

} // namespace floodgate

#endif
