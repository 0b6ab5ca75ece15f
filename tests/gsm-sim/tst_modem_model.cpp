// The simulated modem byte for byte: what the station writes and what it gets back.

#include "byte_escape.h"
#include "control_interpreter.h"
#include "modem_model.h"

#include <QtTest>

using namespace gsmsim;

namespace {

// The few checks of exact bytes switch the unsolicited lines off.
ModemSettings quiet() {
    ModemSettings settings;
    settings.unsolicitedLines = false;
    return settings;
}

// Stores two messages in that order, so they take slots 1 and 2 and are listed in that order. The
// texts hold bare LF bytes, which listings show unchanged. The default is quiet settings so
// replies can be compared byte for byte; answersSameWhateverTheChunking passes ModemSettings{}
// instead.
ModemModel modemWithTwoMessages(ModemSettings settings = quiet()) {
    ModemModel modem(std::move(settings));
    modem.store().add("+79001234567", "08/12/31,12:36:00+12", "12:32\nDISARM T: 0042\nIN3 OPEN");
    modem.store().add("89007654321", "09/01/02,03:04:05-20", "TEST\n08:00\nARM");
    return modem;
}

// Starts from quiet settings and applies each named profile in list order. A name that
// applyDeviceProfile rejects stops the whole test run through qFatal instead of failing one row.
// An empty list leaves the settings exactly as quiet() returns them.
ModemSettings withProfiles(const QByteArrayList& profiles) {
    ModemSettings settings = quiet();
    for (const QByteArray& profile : profiles) {
        if (!applyDeviceProfile(profile, settings))
            qFatal("no profile %s", profile.constData());
    }
    return settings;
}

// Texts that look like the modem's own lines, which the station must take as text.
const QByteArray kTextLikeResult = "12:32\r\nOK\r\nRING";
const QByteArray kTextLikeCall = "+CLIP: \"+79161234567\",145,,,,0\r\nERROR";

// Settings are taken by value, so putsUnsolicitedLinesBetweenPieces can change one settings object
// between rounds and build a fresh modem each time. The two texts land in slots 1 and 2.
ModemModel modemWithLookalikeTexts(ModemSettings settings) {
    ModemModel modem(std::move(settings));
    modem.store().add("+79161234567", "18/12/31,13:30:45+04", kTextLikeResult);
    modem.store().add("+79161234568", "18/12/31,13:31:00+04", kTextLikeCall);
    return modem;
}

// A status line or +CMTI, framed as the modem frames unsolicited lines.
const QString kUnsolicitedLine = QStringLiteral(
    R"((?:\r\n(?:\^RSSI:\d+|\^MODE:5,4|\^BOOT:12345678,0,0,0,6|\^SRVST:2|\+CMTI: (?:"ME",\d+|,-1)|)"
    R"(\+ZDONR: "METEOR",272,3,"CS_ONLY","ROAM_OFF"|\+ZPASR: "UMTS"|\+QIND: "csq",\d+,99)\r\n))");

// Marks a boundary of a reply in a list of the bytes expected around it.
const QByteArray kBoundary = "<boundary>";

// The bytes in order with an unsolicited line at every every-th boundary, and nowhere else.
QRegularExpression bytesWithLines(const QByteArrayList& expected, int every) {
    // The pattern is anchored at both ends, so a missing or extra unsolicited line anywhere fails
    // the match. Boundaries are counted across the whole list starting from 1. For example,
    // {"AT\r", b, ok, b} with every 2 demands a line only at the second boundary, after the OK.
    QString pattern = QStringLiteral("^");
    int boundaries = 0;
    for (const QByteArray& bytes : expected) {
        // Expected bytes are escaped because '+' and other characters in modem lines have meaning
        // in a regular expression. Latin-1 maps each byte to one character, so the reply must be
        // converted the same way before matching.
        if (bytes != kBoundary)
            pattern += QRegularExpression::escape(QString::fromLatin1(bytes));
        else if (++boundaries % every == 0)
            pattern += kUnsolicitedLine;
    }
    return QRegularExpression(pattern + '$');
}

// Joins only the modem-to-station chunks in the order the transcript recorded them. The result can
// then be compared with the concatenated return values of feed and startCall.
QByteArray fromModem(const ModemModel& modem) {
    QByteArray all;
    for (const TrafficChunk& chunk : modem.transcript()) {
        if (chunk.direction == Direction::FromModem)
            all += chunk.bytes;
    }
    return all;
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies rows that the slot of
// the same name reads with QFETCH, once per row.
class ModemModelTest : public QObject {
    Q_OBJECT

private slots:
    void answersStartUpCommands_data();
    void answersStartUpCommands();
    void echoesAsBytesArrive_data();
    void echoesAsBytesArrive();
    void listsEmptyStoreAsBareOk_data();
    void listsEmptyStoreAsBareOk();
    void listsMessagesAndMarksThemRead();
    void deletesByIndexAndReusesLowestFreeSlot();
    void refusesMessagesBeyondCapacity();
    void sendsMessageAfterPrompt();
    void cancelsMessageWithEscape();
    void refusesSendWithoutNumber();
    void echoOffAndAtzRestoresPowerOnEcho();
    void startsWithEchoOffWhenConfigured();
    void silentAndErrorFaultsMatchCommandPrefix();
    void ringsWithCallerNumberUntilAnswered();
    void callEndsByHangUpOrCaller();
    void answersSameWhateverTheChunking_data();
    void answersSameWhateverTheChunking();
    void recordsTrafficBothWays();
    void answersInEachProfile_data();
    void answersInEachProfile();
    void switchesDetailFieldsAtRunTime_data();
    void switchesDetailFieldsAtRunTime();
    void listsLookalikeTextsVerbatim_data();
    void listsLookalikeTextsVerbatim();
    void putsUnsolicitedLinesBetweenPieces_data();
    void putsUnsolicitedLinesBetweenPieces();
    void repeatsUnsolicitedLinesForTheSameSeed();
    void noticesEveryStoredMessageOnce();
};

// Each reply starts with the echo of the line up to its CR and then "\r\n". The station's LF is
// not echoed because echoLineFeed is off here. Lines that are no AT command get their echo and no
// result code.
void ModemModelTest::answersStartUpCommands_data() {
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("reset") << QByteArray("ATZ\r\n") << QByteArray("ATZ\r\r\nOK\r\n");
    QTest::newRow("plain AT") << QByteArray("AT\r\n") << QByteArray("AT\r\r\nOK\r\n");
    QTest::newRow("echo on") << QByteArray("ATE1\r\n") << QByteArray("ATE1\r\r\nOK\r\n");
    QTest::newRow("text mode") << QByteArray("AT+CMGF=1\r\n")
                               << QByteArray("AT+CMGF=1\r\r\nOK\r\n");
    // The reply repeats used,capacity for the three memories: 0 used of 30 on a fresh modem.
    QTest::newRow("storage") << QByteArray("AT+CPMS=\"ME\",\"ME\",\"MT\"\r\n")
                             << QByteArray("AT+CPMS=\"ME\",\"ME\",\"MT\"\r\r\n"
                                           "+CPMS: 0,30,0,30,0,30\r\n\r\nOK\r\n");
    QTest::newRow("single numbering")
        << QByteArray("AT+CSNS=0\r\n") << QByteArray("AT+CSNS=0\r\r\nOK\r\n");
    QTest::newRow("caller id") << QByteArray("AT+CLIP=1\r\n")
                               << QByteArray("AT+CLIP=1\r\r\nOK\r\n");
    // The station cuts maker and model from 10 characters after the echo up to "\r\n\r\n".
    QTest::newRow("maker") << QByteArray("AT+CGMI\r\n")
                           << QByteArray("AT+CGMI\r\r\nGSMSIM\r\n\r\nOK\r\n");
    QTest::newRow("model") << QByteArray("AT+CGMM\r\n")
                           << QByteArray("AT+CGMM\r\r\nVIRTUAL-1\r\n\r\nOK\r\n");
    // ... and the signal strength from 15 characters after "at+csq\r\r\n+CSQ:" up to ",".
    QTest::newRow("signal lower case")
        << QByteArray("at+csq\r\n") << QByteArray("at+csq\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
    QTest::newRow("unknown command")
        << QByteArray("AT+CFUN=1\r\n") << QByteArray("AT+CFUN=1\r\r\nERROR\r\n");
    // An empty line gets only its CR back, with no OK.
    QTest::newRow("empty line") << QByteArray("\r\n") << QByteArray("\r");
    QTest::newRow("not a command") << QByteArray("hello\r\n") << QByteArray("hello\r");
    // A non-numeric index gets a plain ERROR, not the +CMS error that a missing slot gets.
    QTest::newRow("index not a number")
        << QByteArray("at+cmgd=x\r\n") << QByteArray("at+cmgd=x\r\r\nERROR\r\n");
    // Installers' init strings ask for the detail fields; every profile takes the command.
    QTest::newRow("details on") << QByteArray("AT+CSDH=1\r\n")
                                << QByteArray("AT+CSDH=1\r\r\nOK\r\n");
    // Only 0 and 1 are accepted; 2 is answered with plain ERROR.
    QTest::newRow("details out of range")
        << QByteArray("AT+CSDH=2\r\n") << QByteArray("AT+CSDH=2\r\r\nERROR\r\n");
}

// Each row builds a fresh modem, so a row such as ATE1 cannot change the echo seen by later rows.
void ModemModelTest::answersStartUpCommands() {
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    ModemModel modem(quiet());
    QCOMPARE(modem.feed(written), expected);
}

// The rows helper adds each case twice, once with echoLineFeed off and once with it on. There is
// one answer per written piece, so the check also fixes when output appears. With LF echoed,
// "AT\r\n" yields "AT\r" + ok + "\n": the CR ends the line and the result goes out before the LF's
// echo.
void ModemModelTest::echoesAsBytesArrive_data() {
    QTest::addColumn<bool>("echoLineFeed");
    QTest::addColumn<QByteArrayList>("written"); // in the pieces the station's writes arrive in
    QTest::addColumn<QByteArrayList>("answers"); // to each piece
    const auto rows = [](const char* name, const QByteArrayList& written,
                         const QByteArrayList& withoutLf, const QByteArrayList& withLf) {
        QTest::addRow("%s", name) << false << written << withoutLf;
        QTest::addRow("%s, LF echoed", name) << true << written << withLf;
    };
    const QByteArray ok = "\r\nOK\r\n";
    const QByteArray sent = "hi\r\n+CMGS: 1\r\n" + ok;
    rows("whole line", {"AT\r\n"}, {"AT\r" + ok}, {"AT\r" + ok + "\n"});
    // Each piece is echoed as soon as it arrives, and the result follows the CR. The lone LF then
    // gives nothing, or only its echo.
    rows("line in pieces", {"A", "T+CS", "Q\r", "\n"},
         {"A", "T+CS", "Q\r\r\n+CSQ: 17,99\r\n" + ok, ""},
         {"A", "T+CS", "Q\r\r\n+CSQ: 17,99\r\n" + ok, "\n"});
    rows("empty line", {"\r\n"}, {"\r"}, {"\r\n"});
    // A line holding only a space is treated like the empty line: it is echoed and gets no result.
    rows("blank line", {" \r\n"}, {" \r"}, {" \r\n"});
    rows("not a command", {"hello\r\n"}, {"hello\r"}, {"hello\r\n"});
    // The station's CR LF after the Ctrl-Z is an empty line; the LF of the number line is not
    // echoed, even when it arrives on its own: text entry has started.
    rows("send", {"at+cmgs=+7900\r\n", "hi\x1a\r\n"}, {"at+cmgs=+7900\r\r\n> ", sent + "\r"},
         {"at+cmgs=+7900\r\r\n> ", sent + "\r\n"});
    // Even with echoLineFeed on, the lone LF after the prompt gives "", because text entry has
    // already begun. With no CR LF after the Ctrl-Z, the answer ends at OK.
    rows("send, number line's LF alone", {"at+cmgs=+7900\r", "\n", "hi\x1a"},
         {"at+cmgs=+7900\r\r\n> ", "", sent}, {"at+cmgs=+7900\r\r\n> ", "", sent});
    // The LF after ATE0 arrives with the echo off.
    rows("echo switched off", {"ATE0\r\n", "AT\r\n"}, {"ATE0\r" + ok, ok}, {"ATE0\r" + ok, ok});
}

// Replies are kept per piece instead of concatenated, so a reply arriving one piece early or late
// fails.
void ModemModelTest::echoesAsBytesArrive() {
    QFETCH(bool, echoLineFeed);
    QFETCH(QByteArrayList, written);
    QFETCH(QByteArrayList, answers);
    ModemSettings settings = quiet();
    settings.echoLineFeed = echoLineFeed;
    ModemModel modem(settings);
    QByteArrayList got;
    for (const QByteArray& piece : written)
        got.append(modem.feed(piece));
    QCOMPARE(got, answers);
}

// Three spellings of the list command, all answered the same way.
void ModemModelTest::listsEmptyStoreAsBareOk_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("station's form") << QByteArray("at+cmgl=all");
    QTest::newRow("upper case") << QByteArray("AT+CMGL=ALL");
    QTest::newRow("quoted") << QByteArray("AT+CMGL=\"ALL\"");
}

void ModemModelTest::listsEmptyStoreAsBareOk() {
    QFETCH(QByteArray, command);
    ModemModel modem(quiet());
    // The station recognises an empty store by exactly these bytes and then does nothing.
    QCOMPARE(modem.feed(command + "\r\n"), command + "\r\r\nOK\r\n");
}

// The first listing reports both messages as REC UNREAD, in slot order, each text followed by CR
// LF and the whole listing closed by "\r\nOK\r\n". Listing also changes state: afterwards both
// messages are READ.
void ModemModelTest::listsMessagesAndMarksThemRead() {
    ModemModel modem = modemWithTwoMessages();
    QCOMPARE(modem.feed("at+cmgl=all\r\n"),
             QByteArray("at+cmgl=all\r\r\n"
                        "+CMGL: 1,\"REC UNREAD\",\"+79001234567\",,\"08/12/31,12:36:00+12\"\r\n"
                        "12:32\nDISARM T: 0042\nIN3 OPEN\r\n"
                        "+CMGL: 2,\"REC UNREAD\",\"89007654321\",,\"09/01/02,03:04:05-20\"\r\n"
                        "TEST\n08:00\nARM\r\n"
                        "\r\nOK\r\n"));
    // An upper-case spelling lists the same store, so marking as read does not depend on the
    // command form.
    const QByteArray again = modem.feed("AT+CMGL=ALL\r\n");
    QCOMPARE(again.count("\"REC READ\""), 2);
    QVERIFY(!again.contains("UNREAD"));
}

// Deleting a slot already freed and deleting a slot never used get the same +CMS error. The
// surviving message keeps number 2, so slots are not renumbered.
void ModemModelTest::deletesByIndexAndReusesLowestFreeSlot() {
    ModemModel modem = modemWithTwoMessages();
    QCOMPARE(modem.feed("at+cmgd=1\r\n"), QByteArray("at+cmgd=1\r\r\nOK\r\n"));
    QCOMPARE(modem.feed("at+cmgd=1\r\n"), QByteArray("at+cmgd=1\r\r\n+CMS ERROR: 321\r\n"));
    QCOMPARE(modem.feed("at+cmgd=7\r\n"), QByteArray("at+cmgd=7\r\r\n+CMS ERROR: 321\r\n"));
    const QByteArray listing = modem.feed("at+cmgl=all\r\n");
    QVERIFY(!listing.contains("+CMGL: 1,"));
    QVERIFY(listing.contains("+CMGL: 2,"));

    // Slot 1 was freed above and slot 2 is still taken, so the next two adds get 1 and then 3.
    QCOMPARE(modem.store().add("+7", "09/01/02,03:04:05+12", "x"), std::optional<int>(1));
    QCOMPARE(modem.store().add("+7", "09/01/02,03:04:05+12", "y"), std::optional<int>(3));
    QCOMPARE(modem.store().count(), 3);
}

// add returns the slot as an optional, and nullopt once the store is full. QVERIFY on the optional
// checks only that it holds a value. AT+CPMS then reports 2 used of 2 for each memory.
void ModemModelTest::refusesMessagesBeyondCapacity() {
    ModemSettings settings = quiet();
    settings.storeCapacity = 2;
    ModemModel modem(settings);
    QVERIFY(modem.store().add("+1", "09/01/02,03:04:05+12", "a"));
    QVERIFY(modem.store().add("+2", "09/01/02,03:04:05+12", "b"));
    QCOMPARE(modem.store().add("+3", "09/01/02,03:04:05+12", "c"), std::nullopt);
    QCOMPARE(modem.feed("AT+CPMS=\"ME\"\r"), QByteArray("AT+CPMS=\"ME\"\r\r\n"
                                                        "+CPMS: 2,2,2,2,2,2\r\n\r\nOK\r\n"));
}

// The CR LF before the Ctrl-Z belongs to the message text. The Ctrl-Z itself is not echoed.
// Message references count up from 1. The number is accepted with or without quotes and is stored
// without them. Bytes above 127 pass through the echo and into the stored text unchanged.
void ModemModelTest::sendsMessageAfterPrompt() {
    ModemModel modem(quiet());
    // The station writes the number line, waits for the prompt, then text, CR LF, Ctrl-Z and a
    // CR LF that reaches the modem as an empty command line: its CR comes back.
    QCOMPARE(modem.feed("at+cmgs=+79001234567\r\n"), QByteArray("at+cmgs=+79001234567\r\r\n> "));
    // The CR LF after the Ctrl-Z is an empty command line, so only its CR comes back, as the final
    // "\r".
    QCOMPARE(modem.feed("/1234 ARM !\r\n\x1a\r\n"),
             QByteArray("/1234 ARM !\r\n\r\n+CMGS: 1\r\n\r\nOK\r\n\r"));
    QCOMPARE(modem.feed("AT+CMGS=\"89007654321\"\r\n"),
             QByteArray("AT+CMGS=\"89007654321\"\r\r\n> "));
    QCOMPARE(modem.feed("\xd2\xe5\xf1\xf2\x1a"),
             QByteArray("\xd2\xe5\xf1\xf2\r\n+CMGS: 2\r\n\r\nOK\r\n"));

    QCOMPARE(modem.sentMessages().size(), 2);
    QCOMPARE(modem.sentMessages()[0].number, QByteArray("+79001234567"));
    QCOMPARE(modem.sentMessages()[0].text, QByteArray("/1234 ARM !\r\n"));
    QCOMPARE(modem.sentMessages()[1].number, QByteArray("89007654321"));
    QCOMPARE(modem.sentMessages()[1].text, QByteArray("\xd2\xe5\xf1\xf2"));
    QCOMPARE(modem.feed("AT\r\n"), QByteArray("AT\r\r\nOK\r\n")); // back in command mode
}

// ESC ends text entry with OK and no +CMGS. Nothing is recorded as sent, and the next line is
// handled as a command again.
void ModemModelTest::cancelsMessageWithEscape() {
    ModemModel modem(quiet());
    modem.feed("at+cmgs=+79001234567\r\n");
    QCOMPARE(modem.feed("never\x1b"), QByteArray("never\r\nOK\r\n"));
    QVERIFY(modem.sentMessages().isEmpty());
    QCOMPARE(modem.feed("AT\r\n"), QByteArray("AT\r\r\nOK\r\n"));
}

// An empty number gets ERROR and no prompt. The modem stays in command mode, so the following text
// is echoed up to its CR and answered with nothing. The Ctrl-Z is echoed as the start of another
// line.
void ModemModelTest::refusesSendWithoutNumber() {
    ModemModel modem(quiet());
    QCOMPARE(modem.feed("at+cmgs=\r\n"), QByteArray("at+cmgs=\r\r\nERROR\r\n"));
    // Still in command mode: the text that follows is no command, the Ctrl-Z line neither.
    QCOMPARE(modem.feed("/1234 ARM\r\n\x1a\r\n"), QByteArray("/1234 ARM\r\x1a\r"));
    QVERIFY(modem.sentMessages().isEmpty());
}

// The echo setting is read when a line arrives. ATE0 is still echoed, and everything after it is
// not, including the message text. ATZ comes in with the echo off, yet it restores the power-on
// echo for the next line.
void ModemModelTest::echoOffAndAtzRestoresPowerOnEcho() {
    ModemModel modem(quiet());
    QCOMPARE(modem.feed("ATE0\r\n"), QByteArray("ATE0\r\r\nOK\r\n")); // echoed before it acts
    QCOMPARE(modem.feed("AT\r\n"), QByteArray("\r\nOK\r\n"));
    modem.feed("at+cmgs=+7900\r\n");
    QCOMPARE(modem.feed("text\r\n\x1a"), QByteArray("\r\n+CMGS: 1\r\n\r\nOK\r\n"));
    QCOMPARE(modem.feed("ATZ\r\n"), QByteArray("\r\nOK\r\n"));
    QCOMPARE(modem.feed("AT\r\n"), QByteArray("AT\r\r\nOK\r\n"));
}

// With echoAtPowerOn false, ATE1 turns the echo on, so the following ATZ is echoed. ATZ then goes
// back to the power-on value, which leaves the echo off.
void ModemModelTest::startsWithEchoOffWhenConfigured() {
    ModemSettings settings = quiet();
    settings.echoAtPowerOn = false;
    ModemModel modem(settings);
    // Without the echo the station's start-up check for "ATZ\r\r\nOK\r\n" fails.
    QCOMPARE(modem.feed("ATZ\r\n"), QByteArray("\r\nOK\r\n"));
    QCOMPARE(modem.feed("ATE1\r\n"), QByteArray("\r\nOK\r\n"));
    QCOMPARE(modem.feed("ATZ\r\n"), QByteArray("ATZ\r\r\nOK\r\n"));
    QVERIFY(!modem.echo());
}

// Fault lists match by command prefix regardless of case: "AT+CMGL" catches "at+cmgl=all" and
// "at+cmgs" catches "AT+CMGS=…". A silent command gets only its echo, which means no bytes at all
// once ATE0 has turned the echo off. An error command gets ERROR instead of its usual answer, even
// for a send, which then shows no prompt.
void ModemModelTest::silentAndErrorFaultsMatchCommandPrefix() {
    ModemSettings settings = quiet();
    settings.silentCommands = {"AT+CMGL"};
    settings.errorCommands = {"at+cmgs", "AT+CSQ"};
    ModemModel modem(settings);
    QCOMPARE(modem.feed("at+cmgl=all\r\n"), QByteArray("at+cmgl=all\r"));
    QCOMPARE(modem.feed("AT+CSQ\r\n"), QByteArray("AT+CSQ\r\r\nERROR\r\n"));
    QCOMPARE(modem.feed("AT+CMGS=+7900\r\n"), QByteArray("AT+CMGS=+7900\r\r\nERROR\r\n"));
    QCOMPARE(modem.feed("AT+CGMI\r\n"), QByteArray("AT+CGMI\r\r\nGSMSIM\r\n\r\nOK\r\n"));

    modem.feed("ATE0\r\n");
    QCOMPARE(modem.feed("at+cmgl=all\r\n"), QByteArray());
}

// Each ring is RING followed by +CLIP with the caller's number. A second startCall while one call
// is ringing returns nothing. ringTick repeats the ring until ATA connects, after which it is
// silent, and ATH returns to Idle.
void ModemModelTest::ringsWithCallerNumberUntilAnswered() {
    ModemModel modem(quiet());
    const QByteArray ring = "\r\nRING\r\n\r\n+CLIP: \"+79001234567\",145,,,,0\r\n";
    QCOMPARE(modem.startCall("+79001234567"), ring);
    QCOMPARE(modem.startCall("+79009999999"), QByteArray()); // one call at a time
    QCOMPARE(modem.ringTick(), ring);
    QCOMPARE(modem.callState(), CallState::Ringing);
    QCOMPARE(modem.feed("ATA\r\n"), QByteArray("ATA\r\r\nOK\r\n"));
    QCOMPARE(modem.callState(), CallState::Connected);
    QCOMPARE(modem.ringTick(), QByteArray());
    QCOMPARE(modem.feed("ATH\r\n"), QByteArray("ATH\r\r\nOK\r\n"));
    QCOMPARE(modem.callState(), CallState::Idle);

    // With no type given, a number without '+' gets type 129 and one with '+' gets 145. An
    // explicit type overrides this, as the 145 for the national number below shows.
    QCOMPARE(modem.startCall("89001234567"),
             QByteArray("\r\nRING\r\n\r\n+CLIP: \"89001234567\",129,,,,0\r\n"));
    // The caller hanging up while the phone rings ends the call, which is why the next startCall
    // rings again.
    QVERIFY(!modem.callerHangsUp().isEmpty());
    QCOMPARE(modem.startCall("89001234567", 145),
             QByteArray("\r\nRING\r\n\r\n+CLIP: \"89001234567\",145,,,,0\r\n"));
}

// ATA with no call gets NO CARRIER, and a hang-up with no call gives nothing. ATH while ringing
// rejects the call and stops the rings. A caller hang-up while ringing sends NO CARRIER and leaves
// no call for ATA.
void ModemModelTest::callEndsByHangUpOrCaller() {
    ModemModel modem(quiet());
    QCOMPARE(modem.feed("ATA\r\n"), QByteArray("ATA\r\r\nNO CARRIER\r\n"));
    QCOMPARE(modem.callerHangsUp(), QByteArray());

    modem.startCall("+79001234567");
    QCOMPARE(modem.feed("ATH\r\n"), QByteArray("ATH\r\r\nOK\r\n"));
    QCOMPARE(modem.ringTick(), QByteArray());

    modem.startCall("+79001234567");
    QCOMPARE(modem.callerHangsUp(), QByteArray("\r\nNO CARRIER\r\n"));
    QCOMPARE(modem.ringTick(), QByteArray());
    QCOMPARE(modem.feed("ATA\r\n"), QByteArray("ATA\r\r\nNO CARRIER\r\n"));
}

// The sizes 1 to 7 split CR from LF, and the Ctrl-Z from its neighbours, at different places in
// the session.
void ModemModelTest::answersSameWhateverTheChunking_data() {
    QTest::addColumn<int>("chunkSize");
    for (int size : {1, 2, 3, 5, 7})
        QTest::addRow("%d bytes", size) << size;
}

// Two modems are built alike and fed the same session, one in a single write and one in fixed-size
// chunks, so any difference comes only from the chunking. mid returns a shorter last chunk when
// the session runs out.
void ModemModelTest::answersSameWhateverTheChunking() {
    QFETCH(int, chunkSize);
    const QByteArray session = "ATZ\r\nATE1\r\nat+csq\r\nat+cmgl=all\r\nat+cmgd=1\r\n"
                               "at+cmgs=+79001234567\r\n/1234 DISARM\r\n\x1a\r\nAT+CGMM\r\n";
    // The unsolicited lines of the default come at the same boundaries too.
    ModemModel whole = modemWithTwoMessages(ModemSettings{});
    const QByteArray expected = whole.feed(session);

    ModemModel pieces = modemWithTwoMessages(ModemSettings{});
    QByteArray answer;
    for (qsizetype at = 0; at < session.size(); at += chunkSize)
        answer += pieces.feed(session.mid(at, chunkSize));
    QCOMPARE(answer, expected);
    // The LF after the CR of the at+cmgs= line is no part of the message, even when it arrives
    // on its own after the prompt.
    QCOMPARE(pieces.sentMessages().value(0).text, QByteArray("/1234 DISARM\r\n"));
}

// The observer sees each chunk as it happens. Each feed records the station's bytes and then the
// modem's answer, and startCall records only the ring. "AT" alone is echoed at once without any
// result. receivedBytes joins only what the station wrote.
void ModemModelTest::recordsTrafficBothWays() {
    ModemModel modem(quiet());
    QByteArray observed;
    modem.setTrafficObserver([&](Direction direction, const QByteArray& bytes) {
        observed += (direction == Direction::ToModem ? ">" : "<") + bytes;
    });
    const QByteArray first = modem.feed("AT");
    const QByteArray second = modem.feed("\r\n");
    const QByteArray ring = modem.startCall("+79001234567");

    QCOMPARE(modem.receivedBytes(), QByteArray("AT\r\n"));
    QCOMPARE(fromModem(modem), first + second + ring);
    QCOMPARE(modem.transcript().size(), 5); // ">AT", "<AT", ">\r\n", "<answer", "<ring"
    QCOMPARE(modem.transcript().first().direction, Direction::ToModem);
    QCOMPARE(observed, ">AT<AT>\r\n<\r\r\nOK\r\n<" + ring);
}

// listing builds the expected reply from two header lines. between goes after the first entry's
// text, before the second header, and is where blank-lines adds its CR LF.
void ModemModelTest::answersInEachProfile_data() {
    QTest::addColumn<QByteArrayList>("profiles");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("expected");
    const auto listing = [](const char* first, const char* second, const char* between) {
        return "at+cmgl=all\r\r\n" + QByteArray(first) + "\r\n12:32\nDISARM T: 0042\nIN3 OPEN\r\n" +
               between + second + "\r\nTEST\n08:00\nARM\r\n\r\nOK\r\n";
    };
    const QByteArray plain =
        listing(R"(+CMGL: 1,"REC UNREAD","+79001234567",,"08/12/31,12:36:00+12")",
                R"(+CMGL: 2,"REC UNREAD","89007654321",,"09/01/02,03:04:05-20")", "");
    const QByteArray cmgl = "at+cmgl=all";
    QTest::newRow("plain listing") << QByteArrayList{} << cmgl << plain;
    QTest::newRow("quoted alpha")
        << QByteArrayList{"quoted-alpha"} << cmgl
        << listing(R"(+CMGL: 1,"REC UNREAD","+79001234567","","08/12/31,12:36:00+12")",
                   R"(+CMGL: 2,"REC UNREAD","89007654321","","09/01/02,03:04:05-20")", "");
    // Address type 145 for an international sender, 129 otherwise; the length in bytes.
    QTest::newRow("detailed headers")
        << QByteArrayList{"detailed-headers"} << cmgl
        << listing(R"(+CMGL: 1,"REC UNREAD","+79001234567",,"08/12/31,12:36:00+12",145,29)",
                   R"(+CMGL: 2,"REC UNREAD","89007654321",,"09/01/02,03:04:05-20",129,14)", "");
    QTest::newRow("blank lines")
        << QByteArrayList{"blank-lines"} << cmgl
        << listing(R"(+CMGL: 1,"REC UNREAD","+79001234567",,"08/12/31,12:36:00+12")",
                   R"(+CMGL: 2,"REC UNREAD","89007654321",,"09/01/02,03:04:05-20")", "\r\n");
    // The profiles combine. The detail fields give the text lengths in bytes: "12:32\nDISARM T:
    // 0042\nIN3 OPEN" is 5+1+14+1+8 = 29, and "TEST\n08:00\nARM" is 4+1+5+1+3 = 14.
    QTest::newRow("all listing forms")
        << QByteArrayList{"blank-lines", "detailed-headers", "quoted-alpha"} << cmgl
        << listing(R"(+CMGL: 1,"REC UNREAD","+79001234567","","08/12/31,12:36:00+12",145,29)",
                   R"(+CMGL: 2,"REC UNREAD","89007654321","","09/01/02,03:04:05-20",129,14)",
                   "\r\n");
    // compact-csq changes only the signal reply: no space after the colon and 0 as the second
    // field. The next row shows the listing unchanged.
    QTest::newRow("compact signal") << QByteArrayList{"compact-csq"} << QByteArray("AT+CSQ")
                                    << QByteArray("AT+CSQ\r\r\n+CSQ:17,0\r\n\r\nOK\r\n");
    QTest::newRow("compact signal, plain listing")
        << QByteArrayList{"compact-csq"} << cmgl << plain;
}

// Adds the same two messages as modemWithTwoMessages, in slots 1 and 2, on top of the profile
// settings.
void ModemModelTest::answersInEachProfile() {
    QFETCH(QByteArrayList, profiles);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, expected);
    ModemModel modem(withProfiles(profiles));
    modem.store().add("+79001234567", "08/12/31,12:36:00+12", "12:32\nDISARM T: 0042\nIN3 OPEN");
    modem.store().add("89007654321", "09/01/02,03:04:05-20", "TEST\n08:00\nARM");
    QCOMPARE(modem.feed(command + "\r\n"), expected);
}

// ATZ restores the power-on value of the detail fields, not plain off. That is why the "profile,
// off, reset" row ends with details on.
void ModemModelTest::switchesDetailFieldsAtRunTime_data() {
    QTest::addColumn<bool>("atPowerOn");
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<bool>("details");
    QTest::newRow("plain") << false << QByteArrayList{} << false;
    QTest::newRow("switched on") << false << QByteArrayList{"AT+CSDH=1"} << true;
    QTest::newRow("on, then reset") << false << QByteArrayList{"AT+CSDH=1", "ATZ"} << false;
    QTest::newRow("profile") << true << QByteArrayList{} << true;
    QTest::newRow("profile, off") << true << QByteArrayList{"at+csdh=0"} << false;
    QTest::newRow("profile, off, reset") << true << QByteArrayList{"AT+CSDH=0", "ATZ"} << true;
}

// Every command in the row must end with OK. AT+CSDH? then reports the current state, and the
// listing carries ",145,3" only when details are on: 145 for the '+' number and 3 for the bytes of
// "ARM".
void ModemModelTest::switchesDetailFieldsAtRunTime() {
    QFETCH(bool, atPowerOn);
    QFETCH(QByteArrayList, commands);
    QFETCH(bool, details);
    ModemSettings settings = quiet();
    settings.detailsAtPowerOn = atPowerOn;
    ModemModel modem(settings);
    modem.store().add("+79001234567", "08/12/31,12:36:00+12", "ARM");
    for (const QByteArray& command : commands)
        QVERIFY(modem.feed(command + "\r").endsWith("\r\nOK\r\n"));
    QCOMPARE(modem.feed("AT+CSDH?\r"),
             "AT+CSDH?\r\r\n+CSDH: " + QByteArray(details ? "1" : "0") + "\r\n\r\nOK\r\n");
    const QByteArray header = "+CMGL: 1,\"REC UNREAD\",\"+79001234567\",,\"08/12/31,12:36:00+12\"" +
                              QByteArray(details ? ",145,3" : "") + "\r\nARM\r\n";
    QCOMPARE(modem.feed("at+cmgl=all\r"), "at+cmgl=all\r\r\n" + header + "\r\nOK\r\n");
}

// The first column is written with backslash escapes, as the control line takes it; the second
// holds the actual bytes the modem stores and lists.
void ModemModelTest::listsLookalikeTextsVerbatim_data() {
    QTest::addColumn<QByteArray>("escaped"); // as written on the control line
    QTest::addColumn<QByteArray>("text");    // as the modem lists it
    QTest::newRow("final results") << QByteArray(R"(12:32\r\nOK\r\n\r\nERROR\r\nIN3 OPEN)")
                                   << QByteArray("12:32\r\nOK\r\n\r\nERROR\r\nIN3 OPEN");
    QTest::newRow("ring and caller")
        << QByteArray(R"(\r\nRING\r\n\r\n+CLIP: "+79161234567",145,,,,0\r\n)")
        << QByteArray("\r\nRING\r\n\r\n+CLIP: \"+79161234567\",145,,,,0\r\n");
}

// The control interpreter's "OK 1" reply gives the slot it stored into. The listing carries the
// text unaltered, including its CR LFs and result-like lines, followed by one CR LF and the final
// OK.
void ModemModelTest::listsLookalikeTextsVerbatim() {
    QFETCH(QByteArray, escaped);
    QFETCH(QByteArray, text);
    ModemModel modem(quiet());
    ControlInterpreter control(modem);
    QCOMPARE(control.execute("SMS +79161234567 18/12/31,13:30:45+04 " + escaped).replyLines,
             QByteArrayList{"OK 1"});
    QCOMPARE(modem.feed("at+cmgl=all\r\n"),
             "at+cmgl=all\r\r\n"
             "+CMGL: 1,\"REC UNREAD\",\"+79161234567\",,\"18/12/31,13:30:45+04\"\r\n" +
                 text + "\r\n\r\nOK\r\n");
}

// b marks each place where an unsolicited line may come. The "not a command" row has no b, so no
// unsolicited line may appear in that reply at all. In "echo off", the second AT has no echo, so
// two boundaries sit next to each other and every 1 needs two lines there.
void ModemModelTest::putsUnsolicitedLinesBetweenPieces_data() {
    QTest::addColumn<QByteArrayList>("profiles");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArrayList>("expected"); // with kBoundary where a line may come
    const QByteArray& b = kBoundary;
    const QByteArray ok = "\r\nOK\r\n";
    const QByteArray first =
        "+CMGL: 1,\"REC UNREAD\",\"+79161234567\",,\"18/12/31,13:30:45+04\"\r\n" + kTextLikeResult +
        "\r\n";
    const QByteArray second =
        "+CMGL: 2,\"REC UNREAD\",\"+79161234568\",,\"18/12/31,13:31:00+04\"\r\n" + kTextLikeCall +
        "\r\n";
    // The banner lines only ever follow the reset's OK.
    QTest::newRow("reset")
        << QByteArrayList{} << QByteArray("ATZ\r\n")
        << QByteArrayList{
               "ATZ\r", b, ok, b, "\r\nRDY\r\n", b, "\r\nCall Ready\r\n", b, "\r\nSMS Ready\r\n",
               b};
    // The sim7600 profile replaces the start-up lines that follow the reset's OK.
    QTest::newRow("reset, start-up lines of the device")
        << QByteArrayList{"sim7600"} << QByteArray("ATZ\r\n")
        << QByteArrayList{"ATZ\r",
                          b,
                          ok,
                          b,
                          "\r\nRDY\r\n",
                          b,
                          "\r\n+CPIN: READY\r\n",
                          b,
                          "\r\nSMS DONE\r\n",
                          b,
                          "\r\nPB DONE\r\n",
                          b};
    QTest::newRow("maker") << QByteArrayList{} << QByteArray("AT+CGMI\r\n")
                           << QByteArrayList{"AT+CGMI\r", b, "\r\nGSMSIM\r\n", b, ok, b};
    QTest::newRow("not a command")
        << QByteArrayList{} << QByteArray("hello\r\n") << QByteArrayList{"hello\r"};
    QTest::newRow("echo off") << QByteArrayList{} << QByteArray("ATE0\r\nAT\r\n")
                              << QByteArrayList{"ATE0\r", b, ok, b, b, ok, b};
    // Between entries, never between an entry's header and its text nor inside the text.
    QTest::newRow("listing") << QByteArrayList{} << QByteArray("at+cmgl=all\r\n")
                             << QByteArrayList{
                                    "at+cmgl=all\r", b, "\r\n" + first, b, second, b, ok, b};
    QTest::newRow("spaced listing")
        << QByteArrayList{"blank-lines"} << QByteArray("at+cmgl=all\r\n")
        << QByteArrayList{"at+cmgl=all\r", b, "\r\n" + first, b, "\r\n" + second, b, ok, b};
    // Not after the prompt nor inside the text; between the Ctrl-Z and +CMGS and after OK, so
    // before the echo of the empty line that follows.
    QTest::newRow("send") << QByteArrayList{}
                          << QByteArray("at+cmgs=+79161234567\r\n/1234 ARM\r\n\x1a\r\n")
                          << QByteArrayList{"at+cmgs=+79161234567\r",
                                            b,
                                            "\r\n> ",
                                            "/1234 ARM\r\n",
                                            b,
                                            "\r\n+CMGS: 1\r\n",
                                            b,
                                            ok,
                                            b,
                                            "\r"};
    QTest::newRow("cancelled send")
        << QByteArrayList{} << QByteArray("at+cmgs=+79161234567\r\nnever\x1b")
        << QByteArrayList{"at+cmgs=+79161234567\r", b, "\r\n> ", "never", b, ok, b};
}

// Each row runs with every set to 1, 2 and 3, on a fresh modem each time. The unsolicited profile
// is applied after the row's own profiles. A failure prints every and the escaped reply.
void ModemModelTest::putsUnsolicitedLinesBetweenPieces() {
    QFETCH(QByteArrayList, profiles);
    QFETCH(QByteArray, written);
    QFETCH(QByteArrayList, expected);
    ModemSettings settings = withProfiles(profiles + QByteArrayList{"unsolicited"});

    for (int every : {1, 2, 3}) {
        settings.unsolicitedInReplyEvery = every;
        ModemModel modem = modemWithLookalikeTexts(settings);
        const QByteArray reply = modem.feed(written);
        QVERIFY2(bytesWithLines(expected, every).match(QString::fromLatin1(reply)).hasMatch(),
                 qPrintable(QString::number(every) + ": " + escapeBytes(reply)));
    }
}

// Each call of session builds a fresh modem. Ten rounds of commands and ticks with the same seed
// must give identical bytes, and a different seed must give different bytes.
void ModemModelTest::repeatsUnsolicitedLinesForTheSameSeed() {
    const auto session = [](quint32 seed) {
        ModemSettings settings = withProfiles({"unsolicited"});
        settings.unsolicitedSeed = seed;
        ModemModel modem = modemWithLookalikeTexts(settings);
        QByteArray output;
        for (int round = 0; round < 10; ++round)
            output += modem.feed("ATZ\r\nAT+CGMI\r\nat+cmgl=all\r\n") + modem.unsolicitedTick();
        return output;
    };
    QCOMPARE(session(5), session(5));
    QVERIFY(session(5) != session(6));
}

// Counted by arrival, not by slot: a message in a freed slot is news too.
void ModemModelTest::noticesEveryStoredMessageOnce() {
    // Without unsolicited lines, a stored message yields neither a notice nor a status line.
    ModemModel plain(quiet());
    plain.store().add("+79161234567", "18/12/31,13:30:45+04", "ARM");
    QCOMPARE(plain.messageNotices() + plain.unsolicitedTick(), QByteArray());

    ModemSettings settings = withProfiles({"unsolicited"});
    settings.unsolicitedInReplyEvery = 1000; // no reply takes a notice along
    ModemModel modem(settings);
    modem.store().add("+79161234567", "18/12/31,13:30:45+04", "ARM");
    modem.store().add("+79161234567", "18/12/31,13:31:00+04", "DISARM");
    // One notice per added message, in arrival order. A second call returns nothing because each
    // message is noticed only once.
    QCOMPARE(modem.messageNotices(), QByteArray("\r\n+CMTI: \"ME\",1\r\n\r\n+CMTI: \"ME\",2\r\n"));
    QCOMPARE(modem.messageNotices(), QByteArray());
    // After slot 1 is deleted, the new message takes slot 1 and is noticed again, although slot 1
    // was noticed before.
    modem.feed("AT+CMGD=1\r");
    modem.store().add("+79161234567", "18/12/31,13:32:00+04", "TEST");
    QCOMPARE(modem.messageNotices(), QByteArray("\r\n+CMTI: \"ME\",1\r\n"));

    // Nor inside the echo of a line the station has begun.
    modem.feed("AT+CG");
    modem.store().add("+79161234567", "18/12/31,13:32:30+04", "TEST");
    QCOMPARE(modem.messageNotices() + modem.unsolicitedTick(), QByteArray());
    // Once the line is complete, the notice that was held back arrives. It names slot 3, because
    // slots 1 and 2 are in use.
    modem.feed("MI\r");
    QCOMPARE(modem.messageNotices(), QByteArray("\r\n+CMTI: \"ME\",3\r\n"));

    // While the station writes a message, nothing comes between its bytes.
    modem.feed("AT+CMGS=\"+79161234567\"\r");
    // Added during text entry, this message gets slot 4. Its notice is held until the Ctrl-Z has
    // been answered with +CMGS: 1, the first message sent from this modem.
    modem.store().add("+79161234567", "18/12/31,13:33:00+04", "IN3 OPEN");
    QCOMPARE(modem.messageNotices() + modem.unsolicitedTick(), QByteArray());
    QVERIFY(modem.feed("/1234 ARM\x1a").startsWith("/1234 ARM\r\n+CMGS: 1\r\n"));
    QCOMPARE(modem.messageNotices(), QByteArray("\r\n+CMTI: \"ME\",4\r\n"));
    // Outside text entry, a tick gives exactly one unsolicited line, framed like the others.
    const QString between = QString::fromLatin1(modem.unsolicitedTick());
    QVERIFY(QRegularExpression('^' + kUnsolicitedLine + '$').match(between).hasMatch());
}

// The class with Q_OBJECT is defined in this .cpp file, so the generated .moc file must be
// included after the test main.
QTEST_GUILESS_MAIN(ModemModelTest)
#include "tst_modem_model.moc"
