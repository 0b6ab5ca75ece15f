/*
 * Runs PollingCycle against RecordingWork, a PollingWork fake that logs each command or send as
 * "tick:what" and records which handler got each reply. run sets work.tick before each cycle.tick,
 * so the log shows the tick at which each action happened. The slots show the cycle's rules: on a
 * quiet modem it lists at counts 5, 10 and 15 and reads the signal at 10, and the count wraps
 * after 20. A queued message goes out on the next tick and restarts the count. A tick while the
 * modem is busy does nothing and is not counted.
 */
#include "polling/PollingCycle.h"

#include <QTest>

using tirvon::station::PollingCycle;
using tirvon::station::PollingWork;

namespace {

// Records what each tick set going, as "tick:what".
class RecordingWork : public PollingWork {
public:
    // busy and queued are set directly by each slot to steer the cycle between runs.
    bool modemWorkInProgress() const override { return busy; }
    bool hasQueuedMessage() const override { return queued > 0; }
    // Each send takes one message off the queue and reports success, so the queue drains one per
    // tick.
    bool sendQueuedMessage() override {
        log.append(QStringLiteral("%1:send").arg(tick));
        --queued;
        return true;
    }
    // Logs "wrong reply kind" unless the Listing kind comes exactly with an at+cmgl command. A
    // mismatch therefore shows up in every log comparison.
    QByteArray sendCommand(const QByteArray& command, tirvon::modem::ReplyKind kind) override {
        const bool listing = kind == tirvon::modem::ReplyKind::Listing;
        if (listing != command.startsWith("at+cmgl"))
            log.append(QStringLiteral("wrong reply kind"));
        log.append(QStringLiteral("%1:%2").arg(tick).arg(QString::fromLatin1(command)));
        // Echoing the command lets replies show that each reply reached the matching cmgl or csq
        // handler.
        return "reply to " + command;
    }
    void cmgl(const QByteArray& reply) override { replies.append("cmgl " + reply); }
    void csq(const QByteArray& reply) override { replies.append("csq " + reply); }

    bool busy = false;
    int queued = 0;
    int tick = 0;
    QStringList log;
    QList<QByteArray> replies;
};

// Ticks from and to inclusive, stamping each with its number.
void run(PollingCycle& cycle, RecordingWork& work, int from, int to) {
    for (work.tick = from; work.tick <= to; ++work.tick)
        cycle.tick();
}

} // namespace

class PollingTest : public QObject {
    Q_OBJECT
private slots:
    void aQuietCycleListsAtFiveTenFifteenAndReadsTheSignalAtTen() {
        RecordingWork work;
        PollingCycle cycle(work);
        // Tick 21 counts as 1, so tick 25 is count 5 and lists again. The replies show that cmgl
        // is handled before csq at count 10.
        run(cycle, work, 1, 25);
        QCOMPARE(work.log, QStringList({"5:at+cmgl=all", "10:at+cmgl=all", "10:at+csq",
                                        "15:at+cmgl=all", "25:at+cmgl=all"}));
        QCOMPARE(work.replies,
                 QList<QByteArray>({"cmgl reply to at+cmgl=all", "cmgl reply to at+cmgl=all",
                                    "csq reply to at+csq", "cmgl reply to at+cmgl=all",
                                    "cmgl reply to at+cmgl=all"}));
    }

    void tickTwentyOneCountsAsOne() {
        RecordingWork work;
        PollingCycle cycle(work);
        run(cycle, work, 1, 20);
        // After 20 ticks the count is back to 0, so count 20 wraps.
        QCOMPARE(cycle.count(), 0);
        run(cycle, work, 21, 21);
        QCOMPARE(cycle.count(), 1);
    }

    void aQueuedMessageGoesOutAtTheNextTickAndRestartsTheCycle() {
        RecordingWork work;
        PollingCycle cycle(work);
        run(cycle, work, 1, 7);
        work.queued = 1;
        // The send at tick 8 restarts the count, so the listing moves to 13 (8+5) and the signal
        // read to 18 (8+10).
        run(cycle, work, 8, 20);
        QCOMPARE(work.log, QStringList({"5:at+cmgl=all", "8:send", "13:at+cmgl=all",
                                        "18:at+cmgl=all", "18:at+csq"}));
    }

    void noListingWhileMessagesWait() {
        RecordingWork work;
        PollingCycle cycle(work);
        work.queued = 7;
        // Ticks 1 to 7 each send one of the seven messages, tick 5 included. The last send
        // restarts the count, so the first listing comes at 12.
        run(cycle, work, 1, 12);
        QCOMPARE(work.log.filter(QStringLiteral("cmgl")), QStringList({"12:at+cmgl=all"}));
        QCOMPARE(work.log.filter(QStringLiteral("send")).size(), 7);
    }

    void aTickDuringModemWorkDoesNothingAndDoesNotCount() {
        RecordingWork work;
        PollingCycle cycle(work);
        run(cycle, work, 1, 4);
        work.busy = true;
        work.queued = 1;
        // Even the queued message waits while busy, and the count stays at 4. Tick 10 then becomes
        // count 5 and lists.
        run(cycle, work, 5, 9);
        QCOMPARE(cycle.count(), 4);
        QVERIFY(work.log.isEmpty());
        work.busy = false;
        work.queued = 0;
        run(cycle, work, 10, 10);
        QCOMPARE(work.log, QStringList({"10:at+cmgl=all"}));
    }
};

QTEST_GUILESS_MAIN(PollingTest)
#include "test_polling.moc"
