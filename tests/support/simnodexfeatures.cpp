/*
 * Serves the fan and 1-Wire sub-commands of 0x25 on the simulated adapter boards. Each request is
 * {sub-command, board, ...}. SimBoard::stateOf() picks the board's state, and the handlers read
 * and write its SimNodexFans and SimNodexDevices records. The test helpers below change the same
 * records through board().access(), so requests and test calls see one consistent state. An
 * unknown board and a request of the wrong length get the same error reply.
 */
#include "simnodexfeatures.h"

#include "bytesof.h"
#include "simmodule.h"

namespace {

uint8_t at(const SimFrame &request, int i)
{
    // There is no bounds check, so each caller checks the request's length before reading past the
    // sub-command.
    return uint8_t(request.data[i]);
}

void fanSettings(SimBoard &boards, const SimFrame &request, QList<QByteArray> &out)
{
    SimBoardState *state = boards.stateOf(request);
    const int length = int(request.data.size());
    // Three lengths are valid: 2 reads the settings, 6 sets the power of the four fans, and 12
    // also sets the mask, the timeout and the four glitch values.
    if (!state || (length != 2 && length != 6 && length != 12)) {
        out.append(SimModule::errorFrame(0x25, 1, SimErrorInvalidLength));
        return;
    }
    SimNodexFans &fans = state->part<SimNodexFans>();
    const uint8_t board = at(request, 1);
    if (length == 2) {
        QByteArray payload;
        // The read reply is 10 bytes: four powers, the mask, the timeout, then four glitch values.
        for (int k = 0; k < SimNodexFans::FanCount; ++k)
            payload.append(char(fans.power[k]));
        payload.append(char(fans.failSafeMask));
        payload.append(char(fans.failSafeTimeout));
        for (int k = 0; k < SimNodexFans::FanCount; ++k)
            payload.append(char(fans.glitch[k]));
        out.append(SimBoard::reply(1, board, payload));
        return;
    }
    for (int k = 0; k < SimNodexFans::FanCount; ++k)
        fans.power[k] = at(request, 2 + k);
    // A six-byte write leaves the mask, timeout and glitch values as they were.
    if (length == 12) {
        fans.failSafeMask = at(request, 6);
        fans.failSafeTimeout = at(request, 7);
        for (int k = 0; k < SimNodexFans::FanCount; ++k)
            fans.glitch[k] = at(request, 8 + k);
    }
    out.append(SimBoard::reply(1, board));
}

void fanSpeeds(SimBoard &boards, const SimFrame &request, QList<QByteArray> &out)
{
    SimBoardState *state = boards.stateOf(request);
    if (!state || request.data.size() != 2) {
        out.append(SimModule::errorFrame(0x25, 2, SimErrorInvalidLength));
        return;
    }
    const SimNodexFans &fans = state->part<SimNodexFans>();
    QByteArray payload;
    for (int k = 0; k < SimNodexFans::FanCount; ++k) {
        // A speed fixed by setFanSpeed() takes precedence. Otherwise the speed is derived from the
        // fan's power. Each fan gives 3 bytes, ticks low byte first, so ticks 0x1234 is sent as
        // 0x34, 0x12.
        const SimFanSpeed speed = fans.fixedSpeed[k].value_or(simFanSpeedAt(fans.power[k]));
        payload += bytesOf({ speed.tach, speed.ticks & 0xFF, speed.ticks >> 8 });
    }
    out.append(SimBoard::reply(2, at(request, 1), payload));
}

// The device a request names, or null after an error reply.
const SimNodexDevices::Device *device(SimBoard &boards, const SimFrame &request, QList<QByteArray> &out)
{
    SimBoardState *state = boards.stateOf(request);
    // Short-circuiting reads the device index only after the size check. The error echoes the
    // request's own sub-command, 3 or 4.
    if (!state || request.data.size() != 3 || at(request, 2) >= SimNodexDevices::DeviceCount) {
        out.append(SimModule::errorFrame(0x25, at(request, 0), SimErrorInvalidLength));
        return nullptr;
    }
    return &state->part<SimNodexDevices>().devices[at(request, 2)];
}

void deviceInformation(SimBoard &boards, const SimFrame &request, QList<QByteArray> &out)
{
    if (const SimNodexDevices::Device *d = device(boards, request, out))
        out.append(SimBoard::reply(3, at(request, 1), bytesOf({ at(request, 2) }) + (d->present ? d->rom : QByteArray(8, 0))));
}

void temperature(SimBoard &boards, const SimFrame &request, QList<QByteArray> &out)
{
    const SimNodexDevices::Device *d = device(boards, request, out);
    if (!d)
        return;
    // An absent device reports status 2. A nonzero status fills the top two bits with no
    // temperature, so status 1 gives 0x4000. A valid reading keeps 12 bits, so -16 sixteenths
    // gives 0xFF0.
    const int status = d->present ? d->status : 2;
    const int raw = status ? status << 14 : d->sixteenths & 0x0FFF;
    out.append(SimBoard::reply(4, at(request, 1), bytesOf({ at(request, 2), raw & 0xFF, raw >> 8 })));
}

} // namespace

SimNodexFeatures::SimNodexFeatures(SimModule &module)
    : module(module)
{
    SimBoard &boards = module.board();
    boards.setSubHandler(1, fanSettings);
    boards.setSubHandler(2, fanSpeeds);
    boards.setSubHandler(3, deviceInformation);
    boards.setSubHandler(4, temperature);
    boards.setSubHandler(6, [](SimBoard &, const SimFrame &, QList<QByteArray> &out) {
        // Sub-command 6 is answered without a board lookup: an empty 0x65 reply that carries only
        // the sub-command.
        out.append(SimModule::frame(0x65, bytesOf({ 6 })));
    });
}

void SimNodexFeatures::addDevice(int board, int index, const QByteArray &rom, int sixteenths, int status)
{
    module.board().access([&](SimBoard &boards) {
        // Board and index are used unchecked. The ROM is cut or zero-padded to 8 bytes, so a
        // 2-byte ROM gets six zeros.
        SimNodexDevices::Device &d = boards.state(board)->part<SimNodexDevices>().devices[index];
        d.present = true;
        d.rom = rom.left(8).leftJustified(8, 0);
        d.sixteenths = sixteenths;
        d.status = status;
    });
}

void SimNodexFeatures::setFanSpeed(int board, int fan, int tach, int ticks)
{
    module.board().access([&](SimBoard &boards) {
        boards.state(board)->part<SimNodexFans>().fixedSpeed[fan] = SimFanSpeed { tach, ticks };
    });
}

void SimNodexFeatures::setFanSettings(
    int board, const QList<int> &power, const QList<int> &glitch, uint8_t failSafeMask, uint8_t failSafeTimeout)
{
    module.board().access([&](SimBoard &boards) {
        SimNodexFans &fans = boards.state(board)->part<SimNodexFans>();
        for (int k = 0; k < SimNodexFans::FanCount; ++k) {
            // QList::value() fills missing entries with 0 for power and 1 for glitch, so shorter
            // lists set the rest to defaults.
            fans.power[k] = power.value(k);
            fans.glitch[k] = glitch.value(k, 1);
        }
        fans.failSafeMask = failSafeMask;
        fans.failSafeTimeout = failSafeTimeout;
    });
}

SimNodexFans SimNodexFeatures::fans(int board)
{
    SimNodexFans copy;
    // The copy is taken inside access(), so the test gets one consistent snapshot of the fans.
    module.board().access([&](SimBoard &boards) { copy = boards.state(board)->part<SimNodexFans>(); });
    return copy;
}
