/*
 * Registers sub-command 8 with the module's board dispatcher. The handler reads, stores or clears
 * one fan's five setting bytes in the board's SimFanControl record, then answers with the bytes as
 * stored.
 */
#include "simfancontrol.h"

#include "simmodule.h"

namespace {

void refuse(const SimFrame &request, QList<QByteArray> &out)
{
    out.append(SimModule::errorFrame(0x25, uint8_t(request.data[0]), SimErrorInvalidLength));
}

QByteArray settingsPayload(const SimFanControl &board, int fan)
{
    // The fan number followed by the five stored bytes, so the reply reads {8, board, fan, five
    // bytes}.
    return QByteArray(1, char(fan)) + QByteArray(reinterpret_cast<const char *>(board.settings[fan]), 5);
}

} // namespace

void installSimFanControl(SimModule &module)
{
    module.board().setSubHandler(8, [](SimBoard &boards, const SimFrame &r, QList<QByteArray> &out) {
        SimBoardState *state = boards.stateOf(r);
        const int fan = r.data.size() >= 3 ? uint8_t(r.data[2]) : -1;
        const int length = int(r.data.size());
        if (!state || fan < 0 || fan >= SimFanControl::FanCount
            || (length != 3 && length != 8 && !(length == 4 && r.data[3] == 0))) {
            refuse(r, out);
            return;
        }
        SimFanControl &board = state->part<SimFanControl>();
        if (length == 4) {
            // Switching off clears only the options byte and keeps sensor, target and limits; both
            // kinds of write count in settingsWrites.
            board.settings[fan][0] = 0;
            ++board.settingsWrites;
        } else if (length == 8) {
            for (int i = 0; i < 5; ++i)
                board.settings[fan][i] = uint8_t(r.data[3 + i]);
            ++board.settingsWrites;
        }
        out.append(SimBoard::reply(8, uint8_t(r.data[1]), settingsPayload(board, fan)));
    });
}
