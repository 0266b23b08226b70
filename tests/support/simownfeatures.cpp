/*
 * Simulates the character module's own features: contrast, brightness, display rows, key
 * reporting, fans, and 1-Wire devices with temperatures and transactions. Every handler and test
 * call shares one State through shared_ptr copies held by the lambdas, guarded by its mutex.
 * Setting the fan or temperature reporting mask starts or stops a periodic stream on the module's
 * reports through followMask(), and the destructor stops any stream still running. pressKey()
 * sends a key frame only when the key's bit is set in the press or release mask last set by 0x17.
 */
#include "simownfeatures.h"

#include <mutex>
#include <optional>

#include "bytesof.h"
#include "simfanspeed.h"
#include "simmodule.h"

struct SimOwnFeatures::State
{
    struct Device
    {
        bool present = false;
        QByteArray rom;
        int sixteenths = 0;
        QByteArray memory; // what the last transaction wrote
    };

    mutable std::mutex lock;
    // This is kept in the State because followMask() and the generators receive only the State.
    SimModule *module = nullptr;
    int reportPeriodMs = 200;
    int brightness = 70;
    int contrast = 128;
    int power[FanCount] = {};
    int glitch[FanCount] = { 1, 1, 1, 1 };
    std::optional<SimFanSpeed> fixedSpeed[FanCount];
    int fanMask = 0;
    // The stream ids stay 0 while no stream runs.
    int fanStream = 0;
    uint32_t temperatureMask = 0;
    int temperatureStream = 0;
    uint8_t keyPressMask = 0;
    uint8_t keyReleaseMask = 0;
    Device devices[DeviceCount];
    QByteArray rows[DisplayRows];
};

namespace {

using State = SimOwnFeatures::State;

uint8_t at(const SimFrame &request, int i)
{
    // A missing byte reads as 0, so handlers can read fields before they check the length.
    return i < request.data.size() ? uint8_t(request.data[i]) : 0;
}

QByteArray invalidLength(uint8_t command)
{
    return SimModule::errorFrame(command, -1, SimErrorInvalidLength);
}

// This runs as a report generator. It sends one 0x81 frame {fan, tach, ticks low, ticks high} per
// fan whose mask bit is set, so a mask of 0x05 reports fans 0 and 2.
QList<QByteArray> fanReports(const std::shared_ptr<State> &s)
{
    std::lock_guard<std::mutex> guard(s->lock);
    QList<QByteArray> out;
    for (int k = 0; k < SimOwnFeatures::FanCount; ++k)
        if (s->fanMask & (1 << k)) {
            const SimFanSpeed speed = s->fixedSpeed[k].value_or(simFanSpeedAt(s->power[k]));
            out.append(SimModule::frame(0x81, bytesOf({ k, speed.tach, speed.ticks & 0xFF, speed.ticks >> 8 })));
        }
    return out;
}

QList<QByteArray> temperatureReports(const std::shared_ptr<State> &s)
{
    std::lock_guard<std::mutex> guard(s->lock);
    QList<QByteArray> out;
    for (int i = 0; i < SimOwnFeatures::DeviceCount; ++i) {
        const State::Device &d = s->devices[i];
        if ((s->temperatureMask & (1u << i)) && d.present) {
            // sixteenths becomes 16-bit two's complement, so -8 is sent as 0xFFF8. A set bit for
            // an absent device sends nothing, and only the low 16 bits of the mask are scanned.
            const uint16_t raw = uint16_t(int16_t(d.sixteenths));
            out.append(SimModule::frame(0x82, bytesOf({ i, raw & 0xFF, raw >> 8 })));
        }
    }
    return out;
}

// Starts or stops a report stream as its reporting mask turns on or off. Called without the
// state's lock: stopping waits for a generator, which takes that lock.
void followMask(const std::shared_ptr<State> &s, bool on, int State::*stream,
    QList<QByteArray> (*generator)(const std::shared_ptr<State> &))
{
    int running;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        running = s.get()->*stream;
        // Nothing changes when `on` already matches whether a stream runs. A mask going from 0x01
        // to 0x03 keeps its stream, because the generator rereads the mask on each report.
        if (on == (running != 0))
            return;
        // The id is cleared under the lock before the stream stops, so a concurrent call sees no
        // stream running.
        s.get()->*stream = 0;
    }
    if (!on) {
        // reports().stop() runs without the lock because it waits for a generator that takes the
        // lock.
        s->module->reports().stop(running);
        return;
    }
    // The generator holds its own copy of `s`, so the State outlives the feature object while the
    // stream runs.
    const int id = s->module->reports().start(s->reportPeriodMs, [s, generator](int) { return generator(s); });
    std::lock_guard<std::mutex> guard(s->lock);
    s.get()->*stream = id;
}

} // namespace

SimOwnFeatures::SimOwnFeatures(SimModule &module, int reportPeriodMs)
    : module(module)
    , state(std::make_shared<State>())
{
    const std::shared_ptr<State> s = state;
    s->module = &module;
    s->reportPeriodMs = reportPeriodMs;
    // Rows start as 20 spaces, so later writes replace text in place and rows keep their width.
    for (QByteArray &row : s->rows)
        row = QByteArray(20, ' ');

    module.setHandler(0x0D, [s](const SimFrame &request, QList<QByteArray> &out) {
        std::lock_guard<std::mutex> guard(s->lock);
        // An empty request reads the value back; otherwise the first byte sets it.
        if (request.data.isEmpty()) {
            out.append(SimModule::frame(0x4D, bytesOf({ s->contrast })));
            return;
        }
        s->contrast = at(request, 0);
        out.append(SimModule::frame(0x4D, QByteArray()));
    });
    module.setHandler(0x0E, [s](const SimFrame &request, QList<QByteArray> &out) {
        std::lock_guard<std::mutex> guard(s->lock);
        if (request.data.isEmpty()) {
            out.append(SimModule::frame(0x4E, bytesOf({ s->brightness, 0 })));
            return;
        }
        s->brightness = at(request, 0);
        out.append(SimModule::frame(0x4E, QByteArray()));
    });
    module.setHandler(0x1F, [s](const SimFrame &request, QList<QByteArray> &out) {
        // Missing bytes read as 0 before the size check rejects the request. A row or column out
        // of range gets the same length error.
        const int column = at(request, 0);
        const int row = at(request, 1);
        if (request.data.size() < 2 || row >= DisplayRows || column >= 20) {
            out.append(invalidLength(0x1F));
            return;
        }
        std::lock_guard<std::mutex> guard(s->lock);
        // The text is cut to fit the row, so at column 15 at most 5 bytes are written and the row
        // stays 20 wide.
        const QByteArray text = request.data.mid(2, 20 - column);
        s->rows[row].replace(column, int(text.size()), text);
        out.append(SimModule::frame(0x5F, QByteArray()));
    });
    for (uint8_t command : { uint8_t(0x07), uint8_t(0x08) })
        module.setHandler(command, [s, command](const SimFrame &request, QList<QByteArray> &out) {
            if (request.data.size() != 16) {
                out.append(invalidLength(command));
                return;
            }
            std::lock_guard<std::mutex> guard(s->lock);
            // 0x07 writes row 0 and 0x08 writes row 1, always the first 16 columns.
            s->rows[command - 0x07].replace(0, 16, request.data);
            out.append(SimModule::frame(uint8_t(command | 0x40), QByteArray()));
        });
    module.setHandler(0x17, [s](const SimFrame &request, QList<QByteArray> &out) {
        std::lock_guard<std::mutex> guard(s->lock);
        // No length is checked; a missing byte sets its mask to 0.
        s->keyPressMask = at(request, 0);
        s->keyReleaseMask = at(request, 1);
        out.append(SimModule::frame(0x57, QByteArray()));
    });

    // Fan power (0x11) and glitch filters (0x1A): one byte a fan.
    for (const auto &[command, values] : { std::pair { uint8_t(0x11), &State::power }, { uint8_t(0x1A), &State::glitch } })
        module.setHandler(command, [s, command = command, values = values](const SimFrame &request, QList<QByteArray> &out) {
            if (request.data.size() != FanCount) {
                out.append(invalidLength(command));
                return;
            }
            std::lock_guard<std::mutex> guard(s->lock);
            for (int k = 0; k < FanCount; ++k)
                (s.get()->*values)[k] = at(request, k);
            out.append(SimModule::frame(uint8_t(command | 0x40), QByteArray()));
        });
    module.setHandler(0x1B, [s](const SimFrame &, QList<QByteArray> &out) {
        std::lock_guard<std::mutex> guard(s->lock);
        out.append(SimModule::frame(0x5B, bytesOf({ s->power[0], s->power[1], s->power[2], s->power[3] })));
    });
    module.setHandler(0x1E, [s](const SimFrame &, QList<QByteArray> &out) {
        std::lock_guard<std::mutex> guard(s->lock);
        // The status reply is 15 bytes: byte 0 the fan mask, bytes 9 to 12 the glitch values, 13
        // contrast, 14 brightness, and the rest zero.
        QByteArray status(15, 0);
        status[0] = char(s->fanMask);
        for (int k = 0; k < FanCount; ++k)
            status[9 + k] = char(s->glitch[k]);
        status[13] = char(s->contrast);
        status[14] = char(s->brightness);
        out.append(SimModule::frame(0x5E, status));
    });
    module.setHandler(0x10, [s](const SimFrame &request, QList<QByteArray> &out) {
        {
            std::lock_guard<std::mutex> guard(s->lock);
            // The mask is stored before followMask() runs, so the first report already uses it.
            // followMask() is called after the lock is released, because it takes the lock itself.
            s->fanMask = at(request, 0) & 0x0F;
        }
        followMask(s, at(request, 0) & 0x0F, &State::fanStream, fanReports);
        out.append(SimModule::frame(0x50, QByteArray()));
    });

    module.setHandler(0x12, [s](const SimFrame &request, QList<QByteArray> &out) {
        const int index = at(request, 0);
        // Only a one-byte request naming one of the 16 devices is valid.
        if (request.data.size() != 1 || index >= DeviceCount) {
            out.append(invalidLength(0x12));
            return;
        }
        std::lock_guard<std::mutex> guard(s->lock);
        const State::Device &d = s->devices[index];
        out.append(SimModule::frame(0x52, bytesOf({ index }) + (d.present ? d.rom : QByteArray(8, 0))));
    });
    module.setHandler(0x13, [s](const SimFrame &request, QList<QByteArray> &out) {
        if (request.data.size() != 4) {
            out.append(invalidLength(0x13));
            return;
        }
        // The four bytes form a 32-bit mask, low byte first.
        const uint32_t mask = uint32_t(at(request, 0)) | uint32_t(at(request, 1)) << 8
            | uint32_t(at(request, 2)) << 16 | uint32_t(at(request, 3)) << 24;
        {
            std::lock_guard<std::mutex> guard(s->lock);
            s->temperatureMask = mask;
        }
        followMask(s, mask != 0, &State::temperatureStream, temperatureReports);
        out.append(SimModule::frame(0x53, QByteArray()));
    });
    // A transaction writes the bytes given into the device and reads back what it holds, then a
    // status byte.
    module.setHandler(0x14, [s](const SimFrame &request, QList<QByteArray> &out) {
        const int index = at(request, 0);
        if (request.data.size() < 2 || index >= DeviceCount) {
            out.append(invalidLength(0x14));
            return;
        }
        std::lock_guard<std::mutex> guard(s->lock);
        State::Device &d = s->devices[index];
        // Only bytes after the index and count replace the memory, so a two-byte request reads
        // back what an earlier transaction wrote.
        if (request.data.size() > 2)
            d.memory = request.data.mid(2);
        const int count = at(request, 1);
        QByteArray reply = bytesOf({ index }) + d.memory.left(count);
        // Missing bytes are padded with 0xFF and a status 0 is appended. With 3 bytes of memory
        // and a count of 5, the reply is {index, m0, m1, m2, FF, FF, 0}.
        reply.append(QByteArray(count - int(qMin<qsizetype>(count, d.memory.size())), char(0xFF)));
        reply.append(char(0));
        out.append(SimModule::frame(0x54, reply));
    });
}

SimOwnFeatures::~SimOwnFeatures()
{
    // The ids are taken and zeroed under the lock and stopped outside it, for the same reason as
    // in followMask().
    int streams[2];
    {
        std::lock_guard<std::mutex> guard(state->lock);
        streams[0] = state->fanStream;
        streams[1] = state->temperatureStream;
        state->fanStream = state->temperatureStream = 0;
    }
    for (int id : streams)
        if (id)
            module.reports().stop(id);
}

void SimOwnFeatures::addDevice(int index, const QByteArray &rom, int sixteenths)
{
    std::lock_guard<std::mutex> guard(state->lock);
    State::Device &d = state->devices[index];
    d.present = true;
    d.rom = rom.left(8).leftJustified(8, 0);
    d.sixteenths = sixteenths;
}

void SimOwnFeatures::removeDevice(int index)
{
    std::lock_guard<std::mutex> guard(state->lock);
    // This resets the device to a default Device: absent, with an empty ROM and memory.
    state->devices[index] = State::Device();
}

void SimOwnFeatures::setTemperature(int index, int sixteenths)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->devices[index].sixteenths = sixteenths;
}

void SimOwnFeatures::setFanSpeed(int fan, int tach, int ticks)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->fixedSpeed[fan] = SimFanSpeed { tach, ticks };
}

void SimOwnFeatures::setBrightnessContrast(int brightness, int contrast)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->brightness = brightness;
    state->contrast = contrast;
}

void SimOwnFeatures::pressKey(int code)
{
    bool reported;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        // Codes 1 to 6 and 13 to 16 are presses, and 7 to 12 and 17 to 20 are releases. Code 8
        // maps to key (8-1)%6 = 1 and code 18 to key (18-13)%4 = 1, and that key's bit is then
        // checked in the release mask.
        const bool release = (code >= 7 && code <= 12) || (code >= 17 && code <= 20);
        const int key = code <= 12 ? (code - 1) % 6 : (code - 13) % 4;
        reported = (release ? state->keyReleaseMask : state->keyPressMask) & (1 << key);
    }
    if (reported)
        module.sendRaw(SimModule::frame(0x80, bytesOf({ code })));
}

int SimOwnFeatures::brightness() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return state->brightness;
}

int SimOwnFeatures::contrast() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return state->contrast;
}

QList<int> SimOwnFeatures::fanPower() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    // Returns a copy of the fan powers, so the caller's list does not follow later changes.
    return QList<int>(state->power, state->power + FanCount);
}

QList<int> SimOwnFeatures::glitchFilters() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return QList<int>(state->glitch, state->glitch + FanCount);
}

int SimOwnFeatures::fanReportingMask() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return state->fanMask;
}

QStringList SimOwnFeatures::displayRows() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    QStringList rows;
    // Rows are converted from Latin-1, one byte per character.
    for (const QByteArray &row : state->rows)
        rows.append(QString::fromLatin1(row));
    return rows;
}
