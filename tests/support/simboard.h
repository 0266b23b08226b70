/* simboard.h - the fan and sensor adapter boards behind command 0x25 of the simulated module.

   A 0x25 request carries its sub-command in data[0] and, for most sub-commands, the board number
   in data[1]. SimBoard dispatches each request by sub-command to a handler registered for it;
   a sub-command without a handler, or a request without data, gets an error reply. Each board
   has one SimBoardState that all handlers share: a behaviour keeps its own record type in it
   (state->part<FanRecord>()), so behaviours built in separate files can read each other's state.
   Handlers run on the module's thread under the board lock; tests reach the state through
   access(), under the same lock. */
#ifndef SIMBOARD_H
#define SIMBOARD_H

#include <QByteArray>
#include <QList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

#include "simframe.h"

class SimBoardState
{
public:
    // The record of type T kept for this board, default-constructed on first use.
    template <class T>
    T &part()
    {
        std::shared_ptr<void> &slot = parts[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> parts;
};

class SimBoard
{
public:
    // Board numbers the dialogs choose: up to 15 for sensors, up to 31 for fans.
    static constexpr int BoardCount = 32;

    // Answers one 0x25 request: append whole reply frames (see reply()) to out; none is silence.
    using SubHandler = std::function<void(SimBoard &boards, const SimFrame &request, QList<QByteArray> &out)>;

    void setSubHandler(uint8_t sub, SubHandler handler);

    // The state of board n, or null when n is no board number. Only inside a handler or access().
    SimBoardState *state(int board);
    // The state of the board that a request names in data[1], or null when it names none.
    SimBoardState *stateOf(const SimFrame &request);
    // Runs fn under the board lock, for a test to set or read state while the module runs.
    void access(const std::function<void(SimBoard &boards)> &fn);

    // The reply 0x65 {sub, board, payload...}.
    static QByteArray reply(uint8_t sub, uint8_t board, const QByteArray &payload = QByteArray());

    // Module side: answers one 0x25 request.
    void handle(const SimFrame &request, QList<QByteArray> &out);

private:
    std::recursive_mutex lock;
    std::map<uint8_t, SubHandler> handlers;
    SimBoardState states[BoardCount];
};

#endif
