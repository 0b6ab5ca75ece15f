/*
 * Tests SmsIntake by building it on a simulated modem link, pump and exchange, with a temporary
 * ini file and a recording actions double. Each test stores SMS in the simulated modem and polls
 * with at+cmgl=all. The listing then goes to intake.cmgl, and the test checks the recorded calls,
 * the deletions written to the link, the store count, the smsWork flag and the sound requests.
 * RecordingActions turns each intake callback into one text line. It can throw LogError on a
 * chosen record or on sync, so the tests can show which messages stay in the modem when logging,
 * syncing or rewriting the configuration fails.
 */
#include "SimulatedModem.h"
#include "TempIniFile.h"
#include "intake/SmsIntake.h"
#include "log/LogError.h"
#include "sound/SoundRequests.h"
#include "text/Cp1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using namespace tirvon;
using namespace tirvon::station;
using text::cp;

namespace {

// Records what the intake set going, in order, each with how many deletions
// the modem had received by then.
class RecordingActions : public IntakeActions {
public:
    // Each call counts as one record before anything is kept, so a record that throws never shows
    // up in calls.
    void addtables(const QByteArray& key, const QByteArray& value, const QByteArray& object,
                   const QByteArray& date, const QByteArray& arrival, const QByteArray& sending,
                   const QByteArray& logText) override {
        // The pre-increment numbers the first record 1, so the default failOnRecord of 0 never
        // matches. Setting it to 2 fails the second record only, and later records (3, 4, …) pass
        // again.
        if (++records == failOnRecord)
            throw log::LogError(QStringLiteral("Disk full"));
        calls.append("log " + key + "=" + value + " | " + object + " | " + date + " | " + arrival +
                     " | " + sending + " | " + logText);
    }
    void addAlarmRow(const QByteArray& object, const QByteArray& logText,
                     const QByteArray& arrival) override {
        calls.append("alarm row " + object + " | " + logText + " | " + arrival);
    }
    void Action(const QByteArray& section, const QByteArray& ruleEventText) override {
        calls.append("rules " + section + " | " + ruleEventText);
    }
    void NotList(const QString& fileName, const QByteArray& line) override {
        calls.append("append " + fileName.toLatin1() + " | " + line);
    }
    void reportFailure(const QString& message) override { failures.append(message); }
    // The deletion count is recorded before the optional throw, so a failed sync still leaves its
    // entry. A sync that comes before any at+cmgd is recorded as 0.
    void syncLog() override {
        syncs.append(deletionsSent ? deletionsSent() : 0);
        if (failSync)
            throw log::LogError(QStringLiteral("Input/output error"));
    }
    // Only the entry's index is kept, as the listing text gives it, for example "4".
    void unreadableEntry(const report::ListingEntry& entry) override {
        unreadable.append(entry.index);
    }
    // Kept per message, so a report reaching one object twice would appear twice.
    void objectReported(const QByteArray& section, bool testReport) override {
        reported.append(section + (testReport ? " test" : ""));
    }

    QList<QByteArray> calls;
    QList<int> syncs; // the deletions the modem had received at each sync
    QList<QByteArray> unreadable;
    QList<QByteArray> reported; // each object's message, "test" for a test report
    // Set by the fixture after construction; syncLog records 0 while it is empty.
    std::function<int()> deletionsSent;
    bool failSync = false;
    QStringList failures;
    int records = 0;
    // Zero disables the failure, because records is already 1 at the first check.
    int failOnRecord = 0;
};

// Members are built in declaration order, and the order matters. The TempIniFile base comes first
// so that file exists, the pump needs the link, the exchange needs the link, view and pump, and
// the intake needs all of them.
struct Intake : TempIniFile {
    SimulatedModemLink link;
    SimulatedModemPump pump{link};
    RecordingActions actions;
    SoundRequests sounds;
    NullExchangeView view;
    modem::ModemExchange exchange{link, view, pump};
    SmsIntake intake{exchange, file, sounds, actions};

    // Bank1 has a name and phone 79160000001, so messages from +79160000001 are logged under ATM.
    // Bank2 has only a phone, so its records carry the default name. BaseStation names IN3 and
    // POWER, while other inputs appear as None.
    explicit Intake(gsmsim::ModemSettings modem = {})
        : TempIniFile("[BaseStation]\r\nIN3=" + cp("Дверь") + "\r\nPOWER=" + cp("Питание") +
                      "\r\n[Bank1]\r\nName=ATM\r\nPhone=79160000001\r\n"
                      "[Bank2]\r\nPhone=79160000002\r\n"),
          link(std::move(modem)) {
        // The pump is told about the exchange only here, because the exchange is constructed after
        // the pump.
        pump.setExchange(&exchange);
        // Counts the delete commands the simulated modem has actually received, so syncLog can
        // show whether a sync came before or after the deletions.
        actions.deletionsSent = [this] {
            return int(link.model.receivedBytes().count("at+cmgd="));
        };
    }
    void store(const QByteArray& sender, const QByteArray& text) {
        // Every message gets the same modem time stamp, which shows up in records as date 31.12.08
        // and time 12:36:00.
        link.model.store().add(sender, "08/12/31,12:36:00+12", text);
    }
    // One poll: the listing, handed to the intake.
    void poll() {
        const QByteArray listing = exchange.sendCommand("at+cmgl=all", modem::ReplyKind::Listing);
        // Clearing after the listing command leaves written holding only what the intake itself
        // sends, which is its at+cmgd deletions.
        link.written.clear();
        intake.cmgl(listing);
    }
};

} // namespace

class IntakeTest : public QObject {
    Q_OBJECT
private slots:
    // An empty listing, an ERROR reply or an unsolicited ^RSSI line before the echo all leave
    // smsWork as it was, true here. A poll of an empty store with smsWork false records nothing
    // and writes nothing.
    void anEmptyStoreOrAnErrorChangesNothing() {
        Intake i;
        i.exchange.setSmsWork(true);
        i.intake.cmgl("at+cmgl=all\r\r\nOK\r\n");
        QVERIFY(i.exchange.smsWork()); // not touched
        i.intake.cmgl("ERROR");
        QVERIFY(i.exchange.smsWork());
        // A signal report in front of the echo leaves the store empty.
        i.intake.cmgl("\r\n^RSSI:14\r\nat+cmgl=all\r\r\nOK\r\n");
        QVERIFY(i.exchange.smsWork());
        i.exchange.setSmsWork(false);
        i.poll();
        QVERIFY(i.actions.calls.isEmpty());
        QCOMPARE(i.link.written, QByteArray());
    }

    // The message stored after the removal takes index 1 and is listed first, so calls[0] is its
    // IN4 record. The last text line keeps the \r from the listing's line end. Deletions go out
    // only after all three messages are handled, in index order 1, 2, 3.
    void threeMessagesAreDeletedInListingOrderAfterAllAreHandled() {
        Intake i;
        for (const char* line : {"10:00\nIN1 OPEN", "10:01\nIN1 CLOSE", "10:02\nIN2 OPEN"})
            i.store("+79160000001", line);
        i.link.model.store().remove(1); // the freed index 1 is the next one used
        i.store("+79160000001", "10:03\nIN4 OPEN");
        i.poll();
        // Each message gives one record and one rules call: 3 × 2 = 6.
        QCOMPARE(i.actions.calls.size(), 6);
        QCOMPARE(
            i.actions.calls[0],
            QByteArray("log lIN4=OPEN\r | ATM | 31.12.08 | 12:36:00 | 10:03:00 | > None OPEN\r"));
        QCOMPARE(i.actions.calls[1], QByteArray("rules Bank1 | IN4 OPEN\r"));
        QCOMPARE(i.link.written, QByteArray("at+cmgd=1\r\nat+cmgd=2\r\nat+cmgd=3\r\n"));
        QCOMPARE(i.link.model.store().count(), 0);
        QVERIFY(!i.exchange.smsWork());
        QVERIFY(i.sounds.incomingEvent);
        QVERIFY(!i.sounds.alarm);
    }

    // The sender is not among the objects' phones, so the line goes to notlist.txt. It carries the
    // number without '+', the date, the time and the raw text ending in CRLF. The message is still
    // deleted, but no object is reported.
    void anUnknownSenderGoesToItsListAndIsDeleted() {
        Intake i;
        i.store("+79990000000", "hello\nworld");
        i.poll();
        QCOMPARE(i.actions.calls,
                 QList<QByteArray>{
                     "append notlist.txt | 79990000000 31.12.08 12:36:00 hello\nworld\r\n"});
        QVERIFY(i.sounds.incomingEvent);
        QCOMPARE(i.link.written, QByteArray("at+cmgd=1\r\n"));
        QVERIFY(i.actions.reported.isEmpty());
    }

    // ALARM turns every following signal line into an alarm. Each one gives a record with the
    // alarm prefix, an alarm row, a rules call and a line in Alarm.txt, in that order. The object
    // is reported once for the whole message.
    void anAlarmReportOfTwoLines() {
        Intake i;
        i.store("+79160000001", "09:15\nALARM\nIN3 OPEN\nIN5 ON");
        i.poll();
        const QList<QByteArray> expected = {
            "log lIN3=OPEN | ATM | 31.12.08 | 12:36:00 | 09:15:00 | " + cp("Тревога!!! Дверь OPEN"),
            "alarm row ATM | " + cp("Тревога!!! Дверь OPEN") + " | 31.12.08 - 12:36:00",
            "rules Bank1 | ALARM IN3 OPEN",
            "append Alarm.txt | <ATM><31.12.08><12:36:00><09:15:00><" + cp("Дверь OPEN") + ">",
            "log lIN5=ON\r | ATM | 31.12.08 | 12:36:00 | 09:15:00 | " + cp("Тревога!!! None ON\r"),
            "alarm row ATM | " + cp("Тревога!!! None ON\r") + " | 31.12.08 - 12:36:00",
            "rules Bank1 | ALARM IN5 ON\r",
            "append Alarm.txt | <ATM><31.12.08><12:36:00><09:15:00><None ON\r>",
        };
        QCOMPARE(i.actions.calls, expected);
        QVERIFY(i.sounds.alarm);
        QCOMPARE(i.actions.reported, QList<QByteArray>{"Bank1"});
    }

    // The POWER FAULT line uses the configured POWER name and raises the mains sound as well as
    // the incoming-event sound.
    void aPowerFaultRaisesTheMainsSound() {
        Intake i;
        i.store("+79160000001", "23:59\nPOWER FAULT");
        i.poll();
        QVERIFY(i.sounds.mainsFailure);
        QVERIFY(i.sounds.incomingEvent);
        QCOMPARE(i.actions.calls[0],
                 "log lPOWER=FAULT\r | ATM | 31.12.08 | 12:36:00 | 23:59:00 | > " + cp("Питание") +
                     " FAULT\r");
    }

    // TEST marks a test report. The ARM line is logged without a rules call, and TNEWTEST in Bank2
    // gets the modem's receive time 12:36:00, not the 08:30 from the text. Bank1 is not touched.
    void aTestReportStampsEverySignalLine() {
        Intake i;
        i.store("+79160000002", "TEST\n08:30\nARM\nIN1 CLOSE\nIN2 CLOSE");
        i.poll();
        QCOMPARE(i.actions.calls,
                 QList<QByteArray>({
                     "log lArm=" + cp("На охране") + " | " + cp("Без имени") +
                         " | 31.12.08 | 12:36:00 | 08:30:00 | " + cp("> На охране"),
                     "log lIN1=CLOSE | " + cp("Без имени") +
                         " | 31.12.08 | 12:36:00 | 08:30:00 | > None CLOSE",
                     "rules Bank2 | IN1 CLOSE",
                     "log lIN2=CLOSE | " + cp("Без имени") +
                         " | 31.12.08 | 12:36:00 | 08:30:00 | > None CLOSE",
                     "rules Bank2 | IN2 CLOSE",
                 }));
        QCOMPARE(i.file.readString("Bank2", "TNEWTEST", ""), QByteArray("12:36:00"));
        QVERIFY(!i.file.valueExists("Bank1", "TNEWTEST"));
        QCOMPARE(i.actions.reported, QList<QByteArray>{"Bank2 test"});
    }

    // ARM B and LISTEN NO each produce only a record, with no rules call. The LISTEN record has an
    // empty key.
    void listenAndArmingItemsAreLoggedWithoutState() {
        Intake i;
        i.store("+79160000001", "11:11\nARM B\nLISTEN NO");
        i.poll();
        QCOMPARE(i.actions.calls,
                 QList<QByteArray>({
                     "log lArm=" + cp("На охране") + " | ATM | 31.12.08 | 12:36:00 | 11:11:00 | " +
                         cp("Постановка на охрану КНОПКОЙ "),
                     "log =Act | ATM | 31.12.08 | 12:36:00 | 11:11:00 | " +
                         cp("> Попытка голосового соединения провалена!"),
                 }));
    }

    // The simulated modem never answers the second delete, so the watchdog ends the exchange. The
    // intake sends no further deletions: message 1 is gone and 2 to 5 remain for the next listing.
    void aWatchdogDuringTheDeletionsLeavesTheRestForTheNextListing() {
        gsmsim::ModemSettings modem;
        modem.silentCommands = {"at+cmgd=2"};
        Intake i(modem);
        for (int n = 1; n <= 5; ++n)
            i.store("+79160000001", "10:0" + QByteArray::number(n) + "\nIN1 OPEN");
        i.poll();
        QCOMPARE(i.link.written, QByteArray("at+cmgd=1\r\nat+cmgd=2\r\n"));
        QVERIFY(!i.exchange.smsWork());
        QCOMPARE(i.link.model.store().count(), 4);
    }

    // The second record throws, so only message 1, fully handled before it, is deleted. On the
    // next poll records runs 3, 4 and 5, none equal to 2, so all three remaining messages are
    // handled and deleted: 3 × 2 = 6 calls.
    void aLogFailureKeepsTheFailingMessageAndTheRestInTheModem() {
        Intake i;
        for (int n = 1; n <= 4; ++n)
            i.store("+79160000001", "10:0" + QByteArray::number(n) + "\nIN1 OPEN");
        i.actions.failOnRecord = 2;
        i.poll();
        QCOMPARE(i.actions.failures, QStringList{QStringLiteral("Disk full")});
        QCOMPARE(i.link.written, QByteArray("at+cmgd=1\r\n"));
        QVERIFY(!i.exchange.smsWork());
        // The next listing handles them again, and nothing twice.
        i.actions.calls.clear();
        i.poll();
        QCOMPARE(i.actions.calls.size(), 6);
        QCOMPARE(i.link.model.store().count(), 0);
    }

    // The single sync comes when deletionsSent is still 0, which shows the records are synced
    // before the first at+cmgd. When the sync throws, no deletion is written and the message
    // stays.
    void theRecordsReachTheDiskBeforeTheFirstDeletion() {
        Intake i;
        for (int n = 1; n <= 3; ++n)
            i.store("+79160000001", "10:0" + QByteArray::number(n) + "\nIN1 OPEN");
        i.poll();
        QCOMPARE(i.actions.syncs, QList<int>{0}); // once, before any deletion
        QCOMPARE(i.link.model.store().count(), 0);

        // A disk that refuses the sync keeps every message in the modem.
        i.store("+79160000001", "10:04\nIN1 OPEN");
        i.actions.failSync = true;
        i.poll();
        QCOMPARE(i.link.written, QByteArray());
        QCOMPARE(i.link.model.store().count(), 1);
        QCOMPARE(i.actions.failures, QStringList{QStringLiteral("Input/output error")});
        QVERIFY(!i.exchange.smsWork());
    }

    // Setting both times to one second after the epoch makes the file look older than the cached
    // parse. A listing that needs to write TNEWTEST must then reread the file, and the stubbed
    // read fails with EIO. Neither message is deleted, not even Bank1's, which needs no write, and
    // the failure names the file path.
    void aConfigurationThatCannotBeWrittenKeepsEveryMessageInTheModem() {
        Intake i;
        // An old file, so the listing reads the parse kept from before.
        const timespec past[2] = {{1, 0}, {1, 0}};
        const QByteArray path = QFile::encodeName(i.file.path());
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), past, 0), 0);
        QVERIFY(i.file.sectionExists("Bank2"));
        const QByteArray before = i.file.snapshot()->serialize();
        i.store("+79160000001", "10:01\nIN1 OPEN");
        i.store("+79160000002", "TEST\n08:30\nARM");
        // From now on the file can no longer be read whole, so not rewritten.
        const auto saved = std::exchange(ini::detail::readWholeFile,
                                         [](const QByteArray&, QByteArray&) { return EIO; });
        i.poll();
        ini::detail::readWholeFile = saved;
        QCOMPARE(i.link.written, QByteArray());
        QCOMPARE(i.link.model.store().count(), 2);
        QCOMPARE(i.actions.failures.size(), 1);
        QVERIFY(i.actions.failures.first().contains(i.file.path()));
        QVERIFY(!i.exchange.smsWork());
        QCOMPARE(i.file.snapshot()->serialize(), before);
        // Once it can, the next listing writes the test time and deletes both.
        i.poll();
        QCOMPARE(i.file.readString("Bank2", "TNEWTEST", ""), QByteArray("12:36:00"));
        QCOMPARE(i.link.model.store().count(), 0);
    }

    // Entry 4 has no sender and entry 5 has an unparsable time stamp. Both are passed to
    // unreadableEntry and left in the modem, while entry 6 is handled and deleted.
    void anEntryWithoutSenderOrTimeStampStaysInTheModemAndIsToldOnce() {
        Intake i;
        const QByteArray listing =
            "at+cmgl=all\r\r\n"
            "+CMGL: 4,\"REC UNREAD\",,,\"08/12/31,12:36:00+12\"\r\nno sender\r\n"
            "+CMGL: 5,\"REC UNREAD\",\"+79160000001\",,\"garbled\"\r\nno stamp\r\n"
            "+CMGL: 6,\"REC UNREAD\",\"+79160000001\",,\"08/12/31,12:36:00+12\"\r\n"
            "10:00\nIN1 OPEN\r\n\r\nOK\r\n";
        i.intake.cmgl(listing);
        QCOMPARE(i.actions.unreadable, QList<QByteArray>({"4", "5"}));
        QCOMPARE(i.link.written, QByteArray("at+cmgd=6\r\n"));
        QCOMPARE(i.actions.calls.size(), 2); // only message 6: its record and its rules
        // The same listing again reports nothing new for 4 and 5.
        i.intake.cmgl(listing);
        QCOMPARE(i.actions.unreadable.size(), 2); // not told again while they stay
    }

    // A listing that lacks the final OK, or lacks the echoed command, is ignored whole. No record
    // is made and no deletion is sent.
    void anIncompleteOrEchoLessListingHandlesNothing() {
        Intake i;
        i.intake.cmgl("at+cmgl=all\r\r\n+CMGL: 1,\"REC "
                      "UNREAD\",\"+79160000001\",,\"08/12/31,12:36:00+12\"\r\n10:00\nIN1 OPEN\r\n");
        QVERIFY(i.actions.calls.isEmpty());
        QVERIFY(!i.exchange.smsWork());
        i.intake.cmgl(
            "\r\n+CMGL: 1,\"REC UNREAD\",\"+79160000001\",,\"08/12/31,12:36:00+12\"\r\n10:00\nIN1 "
            "OPEN\r\n\r\nOK\r\n");
        QVERIFY(i.actions.calls.isEmpty());
        QCOMPARE(i.link.written, QByteArray());
        QVERIFY(!i.exchange.smsWork());
    }
};

// A test object without widgets needs no GUI application; the moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(IntakeTest)
#include "test_intake.moc"
