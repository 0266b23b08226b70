/*
 * Dispatches the simulated module's 0x25 requests to handlers chosen by sub-command, and holds the
 * per-board state that the handlers share. handle(), setSubHandler() and access() all take the
 * same recursive lock, so a handler may call them again on its own thread.
 */
#include "simboard.h"

#include "simmodule.h"

void SimBoard::setSubHandler(uint8_t sub, SubHandler handler)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // An empty handler removes the sub-command, whose requests then get the unknown command error.
    if (handler)
        handlers[sub] = std::move(handler);
    else
        handlers.erase(sub);
}

SimBoardState *SimBoard::state(int board)
{
    return board >= 0 && board < BoardCount ? &states[board] : nullptr;
}

SimBoardState *SimBoard::stateOf(const SimFrame &request)
{
    // The board byte is read unsigned, so a request naming board 32 to 255 also gets null.
    return request.data.size() >= 2 ? state(uint8_t(request.data[1])) : nullptr;
}

void SimBoard::access(const std::function<void(SimBoard &)> &fn)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    fn(*this);
}

QByteArray SimBoard::reply(uint8_t sub, uint8_t board, const QByteArray &payload)
{
    QByteArray data;
    data.append(char(sub));
    data.append(char(board));
    data.append(payload);
    // Example: reply(8, 2, {1}) frames command 0x65 with data {8, 2, 1}.
    return SimModule::frame(0x65, data);
}

void SimBoard::handle(const SimFrame &request, QList<QByteArray> &out)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (request.data.isEmpty()) {
        // With no sub-command to echo, -1 is passed in its place.
        out.append(SimModule::errorFrame(0x25, -1, SimErrorInvalidLength));
        return;
    }
    const uint8_t sub = uint8_t(request.data[0]);
    const auto it = handlers.find(sub);
    if (it == handlers.end()) {
        out.append(SimModule::errorFrame(0x25, sub, SimErrorUnknownCommand));
        return;
    }
    // A copy, so that a handler may replace itself.
    const SubHandler handler = it->second;
    handler(*this, request, out);
}
