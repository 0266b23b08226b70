#include "floodgate/logtime.h"

#include <QDateTime>

namespace floodgate {

LogTime::LogTime(const QString &secondsFormat)
    : format(secondsFormat)
{
}

QString LogTime::text(qint64 msecsSinceEpoch)
{
    // Rounded down, so that times before the epoch keep their milliseconds positive.
    const qint64 lineSecond = msecsSinceEpoch >= 0 ? msecsSinceEpoch / 1000 : (msecsSinceEpoch - 999) / 1000;
    if (lineSecond != second) {
        second = lineSecond;
        secondText = QDateTime::fromMSecsSinceEpoch(second * 1000).toString(format) + QLatin1Char('.');
    }
    const int millis = int(msecsSinceEpoch - second * 1000);
    return secondText + QStringLiteral("%1").arg(millis, 3, 10, QLatin1Char('0'));
}

} // namespace floodgate
