/* moduledisplay.h - the simulated module's four-line display, for floodgate's tests.

   Answers the clear-display and write-text commands the stress-test worker sends and keeps
   every line written, so that a test can read back what the module would show. */
#ifndef MODULEDISPLAY_H
#define MODULEDISPLAY_H

#include <QStringList>

#include <mutex>

#include "simmodule.h"

class ModuleDisplay
{
public:
    // With acknowledge off the module takes display commands silently, so that the reply
    // fault counters of the simulated module count ping replies alone.
    void attach(SimModule *sim, bool acknowledge = true)
    {
        sim->setHandler(0x06, [this, acknowledge](const SimFrame &, QList<QByteArray> &out) {
            std::lock_guard<std::mutex> guard(lock);
            for (QString &line : rows)
                line.clear();
            ++clears;
            if (acknowledge)
                out.append(SimModule::frame(0x46, QByteArray()));
        });
        sim->setHandler(0x1F, [this, acknowledge](const SimFrame &request, QList<QByteArray> &out) {
            if (request.data.size() < 2)
                return;
            std::lock_guard<std::mutex> guard(lock);
            const int row = uint8_t(request.data[1]);
            if (row < 4)
                rows[row] = QString::fromLocal8Bit(request.data.mid(2));
            history.append(QStringLiteral("%1:%2").arg(row).arg(QString::fromLocal8Bit(request.data.mid(2))));
            if (acknowledge)
                out.append(SimModule::frame(0x5F, QByteArray()));
        });
    }
    QString row(int index) const
    {
        std::lock_guard<std::mutex> guard(lock);
        return rows[index];
    }
    QStringList written() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return history;
    }
    int clearCount() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return clears;
    }

private:
    mutable std::mutex lock;
    QString rows[4];
    QStringList history;
    int clears = 0;
};

#endif
