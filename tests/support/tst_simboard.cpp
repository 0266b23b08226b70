/*
 * Checks the board command 0x25 of the simulated module. Handlers set per sub-command share one
 * record per board, and a test edits that record through access() while the module runs.
 * Sub-commands without a handler are refused. Each test opens a fresh SimHost in init() and drops
 * it in cleanup().
 */
#include <QtTest>

#include "simhost.h"

namespace {

// A record that a behaviour keeps per board, as the fan behaviour would.
struct FanPowers
{
    // Holds four zero powers until a request sets them, so a board never set reads back as
    // 00000000.
    QByteArray powers = QByteArray(4, '\0');
};

} // namespace

class TestSimBoard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        host.reset(new SimHost);
        QVERIFY(host->open());
    }
    void cleanup()
    {
        host.reset();
    }

    void handlersShareEachBoardsState()
    {
        // Sub-command 1 sets a board's powers, sub-command 2 reads them back: two handlers,
        // one record per board.
        host->sim.board().setSubHandler(1, [](SimBoard &boards, const SimFrame &r, QList<QByteArray> &out) {
            SimBoardState *board = boards.stateOf(r);
            // Board 0x20 has no state, and data other than sub-command, board and four powers is
            // refused; the test's last request expects this reply as 01 00 03.
            if (!board || r.data.size() != 6) {
                out.append(SimModule::errorFrame(0x25, 1, SimErrorInvalidLength));
                return;
            }
            board->part<FanPowers>().powers = r.data.mid(2);
            out.append(SimBoard::reply(1, uint8_t(r.data[1])));
        });
        host->sim.board().setSubHandler(2, [](SimBoard &boards, const SimFrame &r, QList<QByteArray> &out) {
            SimBoardState *board = boards.stateOf(r);
            // With no state nothing is appended, so the request for board 0x20 times out.
            if (board)
                out.append(SimBoard::reply(2, uint8_t(r.data[1]), board->part<FanPowers>().powers));
        });

        // Setting board 3's powers is answered with the sub-command and board only.
        QCOMPARE(ask(host->link, 0x25, QByteArray::fromHex("01030a141e28")).data, QByteArray::fromHex("0103"));
        SimHostReply r = ask(host->link, 0x25, QByteArray::fromHex("0203"));
        QCOMPARE(r.command, uint8_t(0x65));
        QCOMPARE(r.data, QByteArray::fromHex("02030a141e28"));
        QCOMPARE(ask(host->link, 0x25, QByteArray::fromHex("0204")).data, QByteArray::fromHex("020400000000"));

        // A test sets state while the module runs; board numbers past the last have no state.
        host->sim.board().access([](SimBoard &boards) {
            // Board 31 is the last with state; BoardCount and -1 both give null.
            boards.state(31)->part<FanPowers>().powers = QByteArray::fromHex("01020304");
            QVERIFY(!boards.state(SimBoard::BoardCount));
            QVERIFY(!boards.state(-1));
        });
        QCOMPARE(ask(host->link, 0x25, QByteArray::fromHex("021f")).data, QByteArray::fromHex("021f01020304"));
        // A handler that stays silent leaves the request unanswered.
        QCOMPARE(ask(host->link, 0x25, QByteArray::fromHex("0220"), 300).result, int(hvPacketInterface::Timeout));
        QCOMPARE(ask(host->link, 0x25, QByteArray::fromHex("01200a141e28")).data, QByteArray::fromHex("010003"));
    }

    void requestsWithoutHandlerAreRefused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("error");
        // Sub-command 9 never had a handler, sub-command 1 has its handler removed, and empty data
        // has no sub-command at all.
        QTest::newRow("no handler") << QByteArray::fromHex("0900") << QByteArray::fromHex("090002");
        QTest::newRow("removed handler") << QByteArray::fromHex("0100") << QByteArray::fromHex("010002");
        QTest::newRow("no sub-command") << QByteArray() << QByteArray::fromHex("0003");
    }

    void requestsWithoutHandlerAreRefused()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, error);
        host->sim.board().setSubHandler(1, [](SimBoard &, const SimFrame &, QList<QByteArray> &out) {
            out.append(SimBoard::reply(1, 0));
        });
        // An empty handler removes the one just set.
        host->sim.board().setSubHandler(1, {});
        const SimHostReply r = ask(host->link, 0x25, request);
        QCOMPARE(r.result, int(hvPacketInterface::ErrorReply));
        QCOMPARE(r.command, uint8_t(0xE5));
        QCOMPARE(r.data, error);
    }

private:
    std::unique_ptr<SimHost> host;
};

QTEST_MAIN(TestSimBoard)
#include "tst_simboard.moc"
