/*
 * Drives ModemExchange over a FakeModemLink and a ScriptedPump to check how a reply to a command
 * is gathered, where it ends, and when a ringing call is handed over. Bench wires the three
 * together. arrive() and ticks() queue actions that the pump runs in order while sendCommand() or
 * delay() waits, whereas link.deliver() called directly fills the buffer before any exchange
 * starts. Tests move the pump's clock (now) by hand to model the settle time a listing needs and
 * the quiet period a call needs. RecordingView records outcomes, monitor snapshots and handed-over
 * callers. The data-driven cases exercise the free functions that find a final result, an incoming
 * call and unsolicited lines.
 */
#include "FakeModemLink.h"
#include "ScriptedPump.h"
#include "modem/ModemExchange.h"
#include "modem/ReplyLines.h"

#include <QTest>

using namespace tirvon::modem;

namespace {

// Serves as both the exchange's view and its call handover. It appends each callback's argument,
// so a test can compare the whole sequence afterwards.
class RecordingView : public ExchangeView, public CallHandover {
public:
    void exchangeEnded(ExchangeOutcome outcome) override { outcomes.append(outcome); }
    void monitorEntry(const QByteArray& buffer) override { monitor.append(buffer); }
    void inccall(const QByteArray& callerText) override { calls.append(callerText); }

    // One entry per ended exchange, per monitor notification and per handed-over call, each in the
    // order the callbacks came.
    QList<ExchangeOutcome> outcomes;
    QList<QByteArray> monitor;
    QList<QByteArray> calls;
};

// exchange is declared last because members are built in declaration order. That way link, view
// and pump exist before it takes them.
struct Bench {
    FakeModemLink link;
    RecordingView view;
    ScriptedPump pump;
    ModemExchange exchange{link, view, pump};

    // Calls reach the same recorder unless a test installs another handover.
    Bench() { exchange.setCallHandover(&view); }
    // Queues the bytes instead of delivering them now. They arrive only when a waiting exchange or
    // delay runs the pump, which is after the command has been written.
    void arrive(const QByteArray& bytes) {
        pump.then([this, bytes] { link.deliver(bytes); });
    }
    // Queues n separate tick actions behind whatever was queued earlier.
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            pump.then([this] { exchange.onWatchdogTick(); });
    }
};

} // namespace

class ExchangeTest : public QObject {
    Q_OBJECT
private slots:
    // The command goes out with CRLF appended. The reply is the buffer up to and including the
    // final OK, echo included. On completion the buffer is empty, busy is cleared and the watchdog
    // is stopped.
    void aCommandGoesOutWithCrLfAndCompletesOnOk() {
        Bench b;
        b.arrive("at+csq\r\r\n+CSQ: 17,99\r\n");
        b.arrive("\r\nOK\r\n");
        const QByteArray reply = b.exchange.sendCommand("at+csq");
        QCOMPARE(b.link.written, QByteArray("at+csq\r\n"));
        QCOMPARE(reply, QByteArray("at+csq\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n"));
        QCOMPARE(b.view.outcomes, QList<ExchangeOutcome>{ExchangeOutcome::Completed});
        QVERIFY(b.exchange.buffer().isEmpty());
        QVERIFY(!b.exchange.busy());
        QVERIFY(!b.exchange.watchdogTimer().isActive());
    }

    // An OK after an error line in the same buffer still completes the exchange, because the reply
    // ends at its last closing final result.
    void okWinsOverErrorInTheSameBuffer() {
        Bench b;
        b.arrive("+CME ERROR: 10\r\n\r\nOK\r\n");
        QCOMPARE(b.exchange.sendCommand("AT"), QByteArray("+CME ERROR: 10\r\n\r\nOK\r\n"));
        QCOMPARE(b.view.outcomes, QList<ExchangeOutcome>{ExchangeOutcome::Completed});
    }

    // A final result already in the buffer ends the exchange before the pump runs (waits stays 0).
    // That stale text is returned and the exchange fails.
    void errorAlreadyInTheBufferEndsTheExchangeAtOnce() {
        Bench b;
        b.link.deliver("\r\nERROR\r\n"); // unsolicited, before the command
        b.pump.now += 1000;
        QCOMPARE(b.exchange.sendCommand("at+cmgl=all"), QByteArray("\r\nERROR\r\n"));
        QCOMPARE(b.pump.waits, 0);
        QCOMPARE(b.view.outcomes, QList<ExchangeOutcome>{ExchangeOutcome::Failed});
        QVERIFY(!b.exchange.busy());
        // The modem's own answer lands in the emptied buffer and opens the next reply.
        b.link.deliver("at+cmgl=all\r\r\nOK\r\n");
        QCOMPARE(b.exchange.buffer(), QByteArray("at+cmgl=all\r\r\nOK\r\n"));
    }

    // An OK left by an abandoned exchange completes the next command at once with that old text.
    // The new command's real answer then becomes the reply of the command after it, so replies run
    // one behind.
    void okAlreadyInTheBufferCompletesAtOnceWithTheOldText() {
        Bench b;
        b.link.deliver(
            "at+csq\r\r\n+CSQ: 9,99\r\n\r\nOK\r\n"); // late answer to an abandoned exchange
        b.pump.now += 1000;
        QCOMPARE(b.exchange.sendCommand("at+cmgl=all"),
                 QByteArray("at+csq\r\r\n+CSQ: 9,99\r\n\r\nOK\r\n"));
        QCOMPARE(b.pump.waits, 0);
        b.arrive("at+cmgl=all\r\r\nOK\r\n");
        QCOMPARE(b.exchange.sendCommand("AT"), QByteArray("at+cmgl=all\r\r\nOK\r\n"));
    }

    // +CMS ERROR is a final result. It fails the exchange, returns the text up to it, and stops
    // the watchdog.
    void cmsErrorFailsTheExchangeInRedBold() {
        Bench b;
        b.arrive("at+cmgd=3\r\r\n+CMS ERROR: 321\r\n");
        QCOMPARE(b.exchange.sendCommand("at+cmgd=3"),
                 QByteArray("at+cmgd=3\r\r\n+CMS ERROR: 321\r\n"));
        QCOMPARE(b.view.outcomes, QList<ExchangeOutcome>{ExchangeOutcome::Failed});
        QVERIFY(!b.exchange.busy());
        QVERIFY(!b.exchange.watchdogTimer().isActive());
    }

    // Unsolicited lines already buffered are not stripped from the returned reply; they stand
    // before the echo.
    void unsolicitedTextStandsInFrontOfTheReply() {
        Bench b;
        b.link.deliver("\r\n+CMTI: \"ME\",4\r\n\r\nRING\r\n");
        b.arrive("at+csq\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
        QCOMPARE(
            b.exchange.sendCommand("at+csq"),
            QByteArray("\r\n+CMTI: \"ME\",4\r\n\r\nRING\r\nat+csq\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n"));
    }

    // Ten ticks leave the exchange still waiting. The eleventh abandons it with TimedOut and an
    // empty reply, and clears smsWork, busy and the watchdog, leaving the count at 11.
    void theWatchdogGivesUpOnTheEleventhTick() {
        Bench b;
        // smsWork is set first so the timeout can be seen clearing it.
        b.exchange.setSmsWork(true);
        b.ticks(10);
        b.pump.then([&b] {
            QVERIFY(b.exchange.busy()); // still waiting after ten ticks
            QVERIFY(b.view.outcomes.isEmpty());
            b.exchange.onWatchdogTick();
        });
        QCOMPARE(b.exchange.sendCommand("at+cmgl=all"), QByteArray());
        QCOMPARE(b.exchange.watchdogCount(), 11);
        QCOMPARE(b.view.outcomes, QList<ExchangeOutcome>{ExchangeOutcome::TimedOut});
        QVERIFY(!b.exchange.smsWork());
        QVERIFY(!b.exchange.busy());
        QVERIFY(!b.exchange.watchdogTimer().isActive());
    }

    // When the watchdog abandons the wait, the partial text that did arrive is returned and the
    // buffer is emptied.
    void anAbandonedExchangeReturnsWhatArrived() {
        Bench b;
        b.arrive("at+cmgl=all\r\r\n+CMGL: 1,");
        b.ticks(11);
        QCOMPARE(b.exchange.sendCommand("at+cmgl=all"), QByteArray("at+cmgl=all\r\r\n+CMGL: 1,"));
        QVERIFY(b.exchange.buffer().isEmpty());
    }

    // An empty command still sends CRLF. With no answer, the eleven ticks end it with an empty
    // reply.
    void anEmptyCommandIsCrLfAlone() {
        Bench b;
        b.ticks(11);
        QCOMPARE(b.exchange.sendCommand(""), QByteArray());
        QCOMPARE(b.link.written, QByteArray("\r\n"));
    }

    // Five ticks during the first exchange leave the count at 5. If the count carried over, ten
    // more during the second would reach 15 and pass the limit. The second exchange still
    // completes, so each exchange counts from zero.
    void eachNewExchangeRestartsTheWatchdogCount() {
        Bench b;
        b.ticks(5);
        b.arrive("\r\nOK\r\n");
        b.exchange.sendCommand("AT");
        QCOMPARE(b.exchange.watchdogCount(), 5);
        b.ticks(10);
        b.arrive("\r\nOK\r\n");
        b.exchange.sendCommand("AT");
        QCOMPARE(b.view.outcomes,
                 QList<ExchangeOutcome>({ExchangeOutcome::Completed, ExchangeOutcome::Completed}));
    }

    // A command sent from a pump action while the outer exchange waits takes the arriving reply.
    // The outer exchange then returns empty at once, and both commands were written in order.
    void aNestedExchangeTakesTheReplyAndTheOuterEndsAtOnce() {
        Bench b;
        b.pump.then([&b] {
            b.arrive("ATA\r\r\nOK\r\n");
            QCOMPARE(b.exchange.sendCommand("ATA"), QByteArray("ATA\r\r\nOK\r\n"));
        });
        QCOMPARE(b.exchange.sendCommand("at+cmgl=all"), QByteArray());
        QCOMPARE(b.link.written, QByteArray("at+cmgl=all\r\nATA\r\n"));
        QVERIFY(!b.exchange.busy());
    }

    // Each delivery notifies the monitor with the whole buffer so far, not just the new bytes: 4
    // bytes, then 4 + 4 = 8, then 8 + 6 = 14.
    void theMonitorGetsTheWholeBufferAtEveryNotification() {
        Bench b;
        b.link.deliver("\r\nRI");
        b.link.deliver("NG\r\n");
        b.link.deliver("+CMTI:");
        QCOMPARE(b.view.monitor,
                 QList<QByteArray>({"\r\nRI", "\r\nRING\r\n", "\r\nRING\r\n+CMTI:"}));
        QCOMPARE(b.view.monitor[0].size(), 4);
        QCOMPARE(b.view.monitor[1].size(), 8);
        QCOMPARE(b.view.monitor[2].size(), 14);
    }

    // Where a reply ends: -1 for no end yet, else the length of the reply and
    // whether it is "OK".
    void theClosingFinalResult_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("ok");
        // end counts bytes up to and including the LF of the result line. 'AT\r\r\nOK\r\n' is 9
        // bytes.
        QTest::newRow("ok") << QByteArray("AT\r\r\nOK\r\n") << 9 << true;
        QTest::newRow("error") << QByteArray("AT\r\r\nERROR\r\n") << 12 << false;
        QTest::newRow("cms error") << QByteArray("\r\n+CMS ERROR: 321\r\n") << 19 << false;
        QTest::newRow("cme error") << QByteArray("\r\n+CME ERROR: 10\r\n") << 18 << false;
        QTest::newRow("error text, then ok")
            << QByteArray("\r\nERROR x\r\n\r\nOK\r\n") << 17 << true;
        // A line after OK that is not a known unsolicited one withholds the end, so 'IN1 OPEN'
        // there gives -1.
        QTest::newRow("ok line, then more") << QByteArray("\r\nOK\r\nIN1 OPEN\r\n") << -1 << false;
        QTest::newRow("line not complete") << QByteArray("\r\nOK") << -1 << false;
        QTest::newRow("word inside a line") << QByteArray("\r\nNOT OK\r\n") << -1 << false;
        QTest::newRow("error inside a line") << QByteArray("x ERROR\r\n") << -1 << false;
        // Known unsolicited lines, call reports, banners, or a lone echoed CR or CRLF after the OK
        // still end the reply at the OK (6). Everything after it is left for later.
        QTest::newRow("unsolicited after ok")
            << QByteArray("\r\nOK\r\n\r\n^RSSI:14\r\n\r\nRDY\r\n") << 6 << true;
        QTest::newRow("call after ok")
            << QByteArray("\r\nOK\r\n\r\nRING\r\n\r\n+CLIP: \"+7\",145\r\n") << 6 << true;
        QTest::newRow("caller hung up after ok")
            << QByteArray("at+cmgd=10\r\r\nOK\r\n\r\nNO CARRIER\r\n") << 17 << true;
        QTest::newRow("only unsolicited") << QByteArray("\r\n^MODE:5\r\n") << -1 << false;
        QTest::newRow("nothing") << QByteArray() << -1 << false;
        QTest::newRow("bare line end") << QByteArray("\r\n") << -1 << false;
        QTest::newRow("echoed empty line after ok") << QByteArray("\r\nOK\r\n\r") << 6 << true;
        QTest::newRow("echoed cr lf after ok") << QByteArray("\r\nOK\r\n\r\n") << 6 << true;
        QTest::newRow("vendor lines after ok")
            << QByteArray("\r\nOK\r\n\r\n+ZPASR: \"UMTS\"\r\n\r\n+QIND: \"csq\",20,99\r\n"
                          "\r\nVOICE CALL:END:000017\r\n\r\nSMS DONE\r\n")
            << 6 << true;
        QTest::newRow("ring framed with two crs after ok")
            << QByteArray("\r\nOK\r\n\r\r\n+CRING: VOICE\r\r\n") << 6 << true;
        // A listing header, a lower-case prefix, half a line, or an OK still missing its LF all
        // give no end.
        QTest::newRow("listing header after ok")
            << QByteArray("\r\nOK\r\n+CMGL: 2,\"REC READ\"\r\n") << -1 << false;
        QTest::newRow("lower case after ok") << QByteArray("\r\nOK\r\n+Cmti: 1\r\n") << -1 << false;
        QTest::newRow("half a line after ok") << QByteArray("\r\nOK\r\n+ZPAS") << -1 << false;
        QTest::newRow("ok not yet closed") << QByteArray("\r\nOK\r") << -1 << false;
    }
    void theClosingFinalResult() {
        QFETCH(QByteArray, received);
        QFETCH(int, end);
        QFETCH(bool, ok);
        const auto result = closingFinalResult(received);
        // The end is compared as an int, with -1 when there is no result. ok is checked only when
        // a result exists.
        QCOMPARE(result ? int(result->end) : -1, end);
        if (result)
            QCOMPARE(result->ok, ok);
    }

    // Where a reply of the modem's own words ends: at its first final result.
    void theFirstFinalResult_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("ok");
        // The first final result ends the reply whatever follows it. For the first row: 4 + 2 + 1
        // + 2 + 8 + 2 + 2 + 2 + 2 = 25 bytes, so the trailing CR is left out.
        QTest::newRow("send, then the echo of an empty line")
            << QByteArray("/1 X\r\n\x1a\r\n+CMGS: 1\r\n\r\nOK\r\n\r") << 25 << true;
        QTest::newRow("hang-up, then a call report")
            << QByteArray("ATH\r\r\nOK\r\n\r\nVOICE CALL:END:000017\r\n") << 10 << true;
        QTest::newRow("call report, then ok")
            << QByteArray("ATH\r\r\nVOICE CALL: END: 000017\r\n\r\nOK\r\n") << 37 << true;
        // An error directly followed by OK ends at the OK (22, ok). An error followed by other
        // lines ends at the error itself (19, not ok).
        QTest::newRow("error, then ok") << QByteArray("+CME ERROR: 10\r\n\r\nOK\r\n") << 22 << true;
        QTest::newRow("error, then more")
            << QByteArray("\r\n+CMS ERROR: 500\r\n\r\n^RSSI:3\r\n") << 19 << false;
        QTest::newRow("ok, then a listing's words")
            << QByteArray("AT\r\r\nOK\r\nERROR\r\n") << 9 << true;
        // An OK without its LF, an OK inside a line, or only the '> ' prompt gives no end.
        QTest::newRow("ok without its lf") << QByteArray("AT\r\r\nOK\r") << -1 << false;
        QTest::newRow("ok inside a line") << QByteArray("\r\nNOT OK\r\n") << -1 << false;
        QTest::newRow("prompt only") << QByteArray("at+cmgs=1\r\r\n> ") << -1 << false;
    }
    void theFirstFinalResult() {
        QFETCH(QByteArray, received);
        QFETCH(int, end);
        QFETCH(bool, ok);
        const auto result = firstFinalResult(received);
        QCOMPARE(result ? int(result->end) : -1, end);
        if (result)
            QCOMPARE(result->ok, ok);
    }

    // A call is RING or +CRING plus a +CLIP carrying a '+' number, in either order, with only
    // known unsolicited lines or call reports around it. callerText keeps '+CLIP: ' and the quoted
    // number and drops the rest. start is where the call's text begins, so after 'AT\r\r\nOK\r\n'
    // it is 9.
    void theClosingCall_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("caller"); // empty: no call
        QTest::addColumn<int>("start");
        const QByteArray ring = "\r\nRING\r\n\r\n+CLIP: \"+79161234567\",145,,,,0\r\n";
        QTest::newRow("ring") << ring << QByteArray("+CLIP: \"+79161234567\"") << 0;
        QTest::newRow("after a reply")
            << "AT\r\r\nOK\r\n" + ring << QByteArray("+CLIP: \"+79161234567\"") << 9;
        QTest::newRow("rings repeated")
            << ring + ring << QByteArray("+CLIP: \"+79161234567\"") << 0;
        QTest::newRow("unsolicited between")
            << QByteArray("RING\r\n^RSSI:9\r\n+CLIP: \"+7900\",145\r\n\r\n^MODE:5\r\n")
            << QByteArray("+CLIP: \"+7900\"") << 0;
        QTest::newRow("caller hung up before it was taken")
            << ring + "\r\nNO CARRIER\r\n"
            << QByteArray("+CLIP: \"+79161234567\"") << 0;
        // A national number, a latest caller that is national, a missing ring, a ring inside a
        // line, an unquoted number, or unrecognised text after the call all give no call.
        QTest::newRow("national number")
            << QByteArray("RING\r\n+CLIP: \"8916\",129\r\n") << QByteArray() << 0;
        QTest::newRow("no ring") << QByteArray("\r\n+CLIP: \"+7900\",145\r\n") << QByteArray() << 0;
        QTest::newRow("more text after") << ring + "+CMGL: 4,\"REC UNREAD\"\r\n"
                                         << QByteArray() << 0;
        QTest::newRow("ring inside a line")
            << QByteArray("x RING\r\n+CLIP: \"+7900\",145\r\n") << QByteArray() << 0;
        // chopped(1) removes the final LF, leaving the last line incomplete.
        QTest::newRow("not complete") << ring.chopped(1) << QByteArray() << 0;
        QTest::newRow("type without quote")
            << QByteArray("RING\r\n+CLIP: +7900,145\r\n") << QByteArray() << 0;
        QTest::newRow("caller before ring")
            << QByteArray("\r\n+CLIP: \"+7916\",145,\"\",0,\"\",0\r\n\r\nRING\r\n")
            << QByteArray("+CLIP: \"+7916\"") << 0;
        QTest::newRow("cring framed with two crs")
            << QByteArray(
                   "AT\r\r\nOK\r\n\r\r\n+CRING: VOICE\r\r\n\r\n+CLIP: \"+7916\",145,,,,0\r\n")
            << QByteArray("+CLIP: \"+7916\"") << 9;
        QTest::newRow("call reports around")
            << QByteArray("\r\n^CIEV: 1,0\r\n\r\nRING\r\n\r\n+CLIP: \"+7916\",145,,,\"\",0\r\n"
                          "\r\n+CLCC: 1,1,4,0,0,\"+7916\",145\r\n\r\nMISSED_CALL: 11:01AM 7916\r\n")
            << QByteArray("+CLIP: \"+7916\"") << 0;
        // +CLCC is a call report, not a caller, so without +CLIP there is no call.
        QTest::newRow("a call report is no call")
            << QByteArray("RING\r\n+CLCC: 1,1,4,0,0,\"+7916\",145\r\nVOICE CALL: BEGIN\r\n")
            << QByteArray() << 0;
        QTest::newRow("latest caller national")
            << QByteArray("RING\r\n+CLIP: \"+7900\",145\r\nRING\r\n+CLIP: "
                          "\"02151\",129,,,\"QUECTEL\",0\r\n")
            << QByteArray() << 0;
    }
    void theClosingCall() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, caller);
        QFETCH(int, start);
        const auto call = closingIncomingCall(received);
        // An empty expected caller means no call is found, so start is checked only when one is.
        QCOMPARE(call ? call->callerText : QByteArray(), caller);
        if (call)
            QCOMPARE(int(call->start), start);
    }

    // Whole unsolicited lines are removed with their framing wherever they stand, framed or not.
    // Everything else is kept byte for byte. A line that only starts like one, or one not yet
    // complete, stays.
    void unsolicitedLinesLeaveTheReplyAsIfTheyHadNotCome_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("inside") << QByteArray("ATZ\r\r\n^RSSI:14\r\n\r\nOK\r\n")
                                << QByteArray("ATZ\r\r\nOK\r\n");
        QTest::newRow("after a response line")
            << QByteArray("AT+CGMI\r\r\nACME\r\n\r\n^MODE:5,4\r\n\r\nOK\r\n")
            << QByteArray("AT+CGMI\r\r\nACME\r\n\r\nOK\r\n");
        QTest::newRow("in front") << QByteArray("\r\n+CMTI: \"ME\",3\r\nATZ\r\r\nOK\r\n")
                                  << QByteArray("ATZ\r\r\nOK\r\n");
        QTest::newRow("two in a row")
            << QByteArray(
                   "AT+CGMI\r\r\n^BOOT:1,0\r\n\r\n+ZPASR: \"UMTS\"\r\n\r\nACME\r\n\r\nOK\r\n")
            << QByteArray("AT+CGMI\r\r\nACME\r\n\r\nOK\r\n");
        QTest::newRow("banners after the result")
            << QByteArray("ATZ\r\r\nOK\r\n\r\nRDY\r\n\r\nCall Ready\r\n\r\nSMS Ready\r\n")
            << QByteArray("ATZ\r\r\nOK\r\n");
        QTest::newRow("unframed") << QByteArray("ATZ\r\r\nOK\r\n^RSSI:3\r\n")
                                  << QByteArray("ATZ\r\r\nOK\r\n");
        QTest::newRow("a line that only starts alike")
            << QByteArray("x^RSSI\r\nRDY now\r\n") << QByteArray("x^RSSI\r\nRDY now\r\n");
        QTest::newRow("not a complete line")
            << QByteArray("OK\r\n^RSSI") << QByteArray("OK\r\n^RSSI");
    }
    void unsolicitedLinesLeaveTheReplyAsIfTheyHadNotCome() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, reply);
        QCOMPARE(withoutUnsolicited(received), reply);
    }

    // The listing holds ERROR and OK lines inside message texts and a RING/+CLIP between entries.
    // None of these may end it or be handed over as a call. Only the last OK does, and the whole
    // text including the echo is returned.
    void aListingEndsOnlyOnItsOwnFinalResult() {
        // Texts of strangers that hold the modem's words, arriving a few bytes at
        // a time, as a serial port delivers them.
        const QByteArray listing =
            "at+cmgl=all\r\r\n"
            "+CMGL: 1,\"REC UNREAD\",\"+79990000001\",,\"08/12/31,12:36:00+12\"\r\nERROR\r\n"
            "+CMGL: 2,\"REC UNREAD\",\"+79990000002\",,\"08/12/31,12:36:00+12\"\r\n"
            "x\r\nOK\r\n"
            "+CMGL: 3,\"REC UNREAD\",\"+79990000003\",,\"08/12/31,12:36:00+12\"\r\n"
            "\r\nRING\r\n\r\n+CLIP: \"+79161234567\",145,,,,0\r\n"
            "+CMGL: 4,\"REC UNREAD\",\"+79160000001\",,\"08/12/31,12:36:00+12\"\r\n"
            "10:00\nIN1 OPEN\r\n\r\nOK\r\n";
        Bench b;
        // All five-byte pieces are queued up front. An empty script at the end shows the exchange
        // consumed every piece, so it did not stop at an inner OK.
        for (qsizetype at = 0; at < listing.size(); at += 5) {
            const QByteArray piece = listing.mid(at, 5);
            b.pump.then([&b, piece] {
                b.pump.now += 3; // 5 characters at 19200 baud
                b.link.deliver(piece);
            });
        }
        QCOMPARE(b.exchange.sendCommand("at+cmgl=all", ReplyKind::Listing), listing);
        QCOMPARE(b.view.outcomes, QList<ExchangeOutcome>{ExchangeOutcome::Completed});
        QVERIFY(b.view.calls.isEmpty());
        QVERIFY(b.pump.script.empty());
    }

    // A listing's final result counts once the line has settled; a reply of
    // the modem's own words ends at its first final result at once.
    void aListingsFinalResultCountsOnlyOnceTheLineHasSettled() {
        // The first OK is followed by more text after SettleMs - 1, so it counts as text. The
        // second OK then needs a full SettleMs of quiet, making the total wait (SettleMs - 1) +
        // SettleMs. The CR after it stays in the buffer.
        Bench b;
        const QByteArray entry = "at+cmgl=all\r\r\n+CMGL: 1,\"REC READ\",\"+7900\",,\"\"\r\nOK\r\n";
        b.arrive(entry);
        // More comes within the settle time: the OK was text.
        b.pump.then([&b] {
            b.pump.now += ModemExchange::SettleMs - 1;
            b.link.deliver("more\r\n");
        });
        b.pump.then([&b] { b.link.deliver("\r\nOK\r\n\r"); });
        const qint64 start = b.pump.now;
        QCOMPARE(b.exchange.sendCommand("at+cmgl=all", ReplyKind::Listing),
                 entry + "more\r\n\r\nOK\r\n");
        QCOMPARE(b.pump.now, start + 2 * ModemExchange::SettleMs - 1);
        QCOMPARE(b.exchange.buffer(), QByteArray("\r")); // an echoed empty command line

        // A non-listing reply ends at its first final result without waiting, so now is unchanged.
        // It takes the leftover CR at its front and leaves the following +CMTI line in the buffer.
        b.arrive("at+cmgd=1\r\r\nOK\r\n\r\n+CMTI: \"SM\",-1\r\n");
        const qint64 deleted = b.pump.now;
        QCOMPARE(b.exchange.sendCommand("at+cmgd=1"), QByteArray("\rat+cmgd=1\r\r\nOK\r\n"));
        QCOMPARE(b.pump.now, deleted);
        QCOMPARE(b.exchange.buffer(), QByteArray("\r\n+CMTI: \"SM\",-1\r\n"));
    }

    // A late answer to an abandoned command stands in front of a listing: the
    // listing still ends at its own final result, after its echo.
    void aLateAnswerInFrontOfAListingDoesNotEndIt() {
        Bench b;
        b.link.deliver("at+cmgd=2\r\r\nOK\r\n");
        b.pump.now += 1000;
        const QByteArray listing = "at+cmgl=all\r\r\n+CMGL: 1,\"REC READ\",\"+7900\",,\"\"\r\nx\r\n"
                                   "\r\nOK\r\n";
        b.pump.then([&b] { b.pump.now += 20; });
        b.arrive(listing);
        QCOMPARE(b.exchange.sendCommand("at+cmgl=all", ReplyKind::Listing),
                 "at+cmgd=2\r\r\nOK\r\n" + listing);
    }

    // Text after the final result stays in the buffer for the next reply; it is neither returned
    // nor dropped.
    void whatFollowsTheFinalResultStaysForTheNextReply() {
        Bench b;
        b.arrive("AT\r\r\nOK\r\n\r\n^RSSI:14\r\n");
        QCOMPARE(b.exchange.sendCommand("AT"), QByteArray("AT\r\r\nOK\r\n"));
        QCOMPARE(b.exchange.buffer(), QByteArray("\r\n^RSSI:14\r\n"));
    }

    // Only onLineQuiet hands a call over, and only once SettleMs has passed without new bytes. The
    // handed-over text leaves the buffer, so a further quiet check hands over nothing.
    void aCallIsTakenOnceTheLineIsQuiet() {
        Bench b;
        b.link.deliver("\r\nRING\r\n\r\n+CLIP: \"+7916");
        b.link.deliver("1234567\",145,,,,0\r\n");
        b.exchange.onLineQuiet();
        QVERIFY(b.view.calls.isEmpty()); // not yet quiet for long enough
        b.pump.now += ModemExchange::SettleMs;
        b.exchange.onLineQuiet();
        QCOMPARE(b.view.calls, QList<QByteArray>{"+CLIP: \"+79161234567\""});
        QVERIFY(b.exchange.buffer().isEmpty());
        b.exchange.onLineQuiet();
        QCOMPARE(b.view.calls.size(), 1);
    }

    // sendCommand leaves a call that follows the final result in the buffer, and onLineQuiet hands
    // it over later.
    void aCallRightAfterAFinalResultRingsOnceTheLineIsQuiet() {
        Bench b;
        b.arrive("at+cmgd=1\r\r\nOK\r\n\r\nRING\r\n\r\n+CLIP: \"+7900\",145,,,,0\r\n");
        QCOMPARE(b.exchange.sendCommand("at+cmgd=1"), QByteArray("at+cmgd=1\r\r\nOK\r\n"));
        QVERIFY(b.view.calls.isEmpty()); // not quiet yet
        b.pump.now += ModemExchange::SettleMs;
        b.exchange.onLineQuiet();
        QCOMPARE(b.view.calls, QList<QByteArray>{"+CLIP: \"+7900\""});
        QVERIFY(b.exchange.buffer().isEmpty());
    }

    // While an exchange is busy, onLineQuiet hands over nothing even after the settle time. The
    // eleven queued ticks then end the exchange.
    void noCallIsTakenWhileAnExchangeWaits() {
        Bench b;
        b.pump.then([&b] {
            b.link.deliver("\r\nRING\r\n\r\n+CLIP: \"+7900\",145,,,,0\r\n");
            b.pump.now += ModemExchange::SettleMs;
            b.exchange.onLineQuiet();
            QVERIFY(b.view.calls.isEmpty());
        });
        b.ticks(11);
        b.exchange.sendCommand("at+cmgs=1");
        QVERIFY(b.view.calls.isEmpty()); // the abandoned exchange took the text
    }

    // A caller without '+' is not handed over, and the buffer is left exactly as delivered.
    void aNationalCallerStaysInTheBuffer() {
        Bench b;
        const QByteArray ring = "\r\nRING\r\n\r\n+CLIP: \"89161234567\",129,,,,0\r\n";
        b.link.deliver(ring);
        b.pump.now += ModemExchange::SettleMs;
        b.exchange.onLineQuiet();
        QVERIFY(b.view.calls.isEmpty());
        QCOMPARE(b.exchange.buffer(), ring);
    }

    // The handover runs inside onLineQuiet and may send its own command. The call text has already
    // left the buffer, so the ATA reply comes back alone and the buffer ends empty.
    void theCallHandlerCanTalkToTheModemWithoutSeeingItsCallAgain() {
        struct Answering : CallHandover {
            Bench* b = nullptr;
            QList<QByteArray> calls;
            QByteArray answer;
            void inccall(const QByteArray& text) override {
                calls.append(text);
                b->arrive("ATA\r\r\nOK\r\n");
                answer = b->exchange.sendCommand("ATA");
            }
        } answering;
        Bench b;
        answering.b = &b;
        b.exchange.setCallHandover(&answering);
        b.link.deliver("RING\r\n+CLIP: \"+7900\",145\r\n");
        b.pump.now += ModemExchange::SettleMs;
        b.exchange.onLineQuiet();
        QCOMPARE(answering.calls, QList<QByteArray>({"+CLIP: \"+7900\""}));
        QCOMPARE(answering.answer, QByteArray("ATA\r\r\nOK\r\n"));
        QVERIFY(b.exchange.buffer().isEmpty());
    }

    // NUL bytes are dropped before the buffer and the monitor see the data. A delivery made only
    // of NULs causes no notification.
    void nulBytesNeverReachTheBuffer() {
        Bench b;
        b.link.deliver(QByteArray("O\0K", 3));
        b.link.deliver(QByteArray(1, '\0'));
        QCOMPARE(b.exchange.buffer(), QByteArray("OK"));
        QCOMPARE(b.view.monitor, QList<QByteArray>{"OK"});
    }

    // shutDown ends the current wait with an empty reply. After it, delay() returns without time
    // passing and sendCommand writes nothing.
    void aShutDownEndsEveryWaitAtOnce() {
        Bench b;
        // A silent modem: the program ends during the wait, then a delay follows.
        b.pump.then([&b] { b.exchange.shutDown(); });
        QCOMPARE(b.exchange.sendCommand("at+cmgl=all"), QByteArray());
        const qint64 now = b.pump.now;
        b.exchange.delay(5000);
        QCOMPARE(b.pump.now, now);
        QCOMPARE(b.exchange.sendCommand("ATZ"), QByteArray());
        QCOMPARE(b.link.written, QByteArray("at+cmgl=all\r\n")); // nothing more went out
        QVERIFY(!b.exchange.busy());
        QVERIFY(!b.exchange.watchdogTimer().isActive());
        QVERIFY(b.pump.script.empty());
    }

    // Even delay(0) runs two event passes, but it never waits.
    void delayZeroHandlesEventsTwiceWithoutSleeping() {
        Bench b;
        b.exchange.delay(0);
        QCOMPARE(b.pump.passes, 2);
        QCOMPARE(b.pump.waits, 0);
    }

    // delay keeps handling events until the clock reaches start + 2000. The two queued actions
    // move it by 700 + 700 = 1400 in two passes, the remaining 600 is waited out, and the
    // delivered byte lands in the buffer.
    void delayWaitsUntilItsTimeHandlingWhatComes() {
        Bench b;
        const qint64 start = b.pump.now;
        b.pump.then([&b] {
            b.pump.now += 700;
            b.link.deliver("x");
        });
        b.pump.then([&b] { b.pump.now += 700; });
        b.exchange.delay(2000);
        QCOMPARE(b.pump.now, start + 2000);
        QCOMPARE(b.exchange.buffer(), QByteArray("x"));
        QCOMPARE(b.pump.passes, 2);
    }

    // reset empties the buffer and clears both smsWork and busy.
    void resetEmptiesTheBufferAndClearsBothFlags() {
        Bench b;
        b.link.deliver("junk");
        b.exchange.setSmsWork(true);
        b.exchange.reset();
        QVERIFY(b.exchange.buffer().isEmpty());
        QVERIFY(!b.exchange.smsWork());
        QVERIFY(!b.exchange.busy());
    }
};

QTEST_GUILESS_MAIN(ExchangeTest)
#include "test_exchange.moc"
