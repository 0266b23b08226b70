/*
 * Registers two handlers that store live display slot bytes in one shared State, and slot() lets
 * the test read them back. Command 0x15 and board sub-command 7 write under the State's lock, and
 * slot() reads under the same lock. Each lambda holds its own shared_ptr copy, so the State stays
 * alive while the module can still call it.
 */
#include "simlivedisplay.h"

#include <mutex>

#include "simmodule.h"

struct SimLiveDisplay::State
{
    std::mutex lock;
    QByteArray stored[SlotCount];
};

SimLiveDisplay::SimLiveDisplay(SimModule &module) : state(std::make_shared<State>())
{
    const std::shared_ptr<State> s = state;
    module.setHandler(0x15, [s](const SimFrame &r, QList<QByteArray> &out) {
        // A request shorter than two bytes is mapped to SlotCount, so it gets the same error reply
        // as an out-of-range slot such as {9, ...}.
        const int index = r.data.size() >= 2 ? uint8_t(r.data[0]) : SlotCount;
        if (index >= SlotCount) {
            out.append(SimModule::errorFrame(0x15, -1, SimErrorInvalidLength));
            return;
        }
        std::lock_guard<std::mutex> guard(s->lock);
        s->stored[index] = r.data.mid(1);
        out.append(SimModule::frame(0x55, QByteArray()));
    });
    module.board().setSubHandler(7, [s](SimBoard &, const SimFrame &r, QList<QByteArray> &out) {
        // Here data[0] is the sub-command 7, so the slot is the second byte and a valid request
        // has at least three bytes.
        const int index = r.data.size() >= 3 ? uint8_t(r.data[1]) : SlotCount;
        if (index >= SlotCount) {
            out.append(SimModule::errorFrame(0x25, 7, SimErrorInvalidLength));
            return;
        }
        std::lock_guard<std::mutex> guard(s->lock);
        s->stored[index] = r.data.mid(2);
        out.append(SimBoard::reply(7, uint8_t(index)));
    });
}

QByteArray SimLiveDisplay::slot(int index) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    // An index outside 0 to 7 reads as empty, the same as a slot that was never written.
    return (index >= 0 && index < SlotCount) ? state->stored[index] : QByteArray();
}
