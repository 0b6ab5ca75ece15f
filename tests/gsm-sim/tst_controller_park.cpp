// The controllers behind the simulated modem, driven tick by tick: answers to the station's
// commands, their own events from a seed, delivery into the modem's store, and the controllers
// file.

#include "controller_list.h"
#include "controller_park.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>

using namespace gsmsim;

namespace {

// Tests the controller park against an in-process ModemModel. Most tests feed the station's
// AT+CMGS text into the modem, advance the park with tick(), and read back the modem's message
// store. On each tick the park takes the commands addressed to its controllers, answers them a few
// ticks later, and writes those answers and any reports of its own into the store. Each tick is
// one second after kStart, so the HH:MM at the head of every answer follows from the tick number.
// Seeded settings make a run repeatable. The last tests parse a controllers file into configs or
// into a line-numbered error.
const QDateTime kStart(QDate(2026, 12, 8), QTime(14, 5, 0), Qt::OffsetFromUTC, 3 * 3600);

// Ticks 0 to 59 stay within 14:05, which is why every short test expects answers that begin
// "14:05"; at(60) would already read 14:06.
QDateTime at(int tick) {
    return kStart.addSecs(tick);
}

// A reportEveryTicks of 0 stops controllers from reporting of their own accord:
// answersCommandAFewTicksLater finds one message after 200 ticks. The store then holds only
// answers and reports asked for with reportNow. The seed still varies delivery delays.
ParkSettings quietPark(quint32 seed = 1) {
    ParkSettings settings;
    settings.seed = seed;
    settings.reportEveryTicks = 0;
    return settings;
}

// Each config is a phone without "+", a password and a name. Each controller takes only its own
// password: ignoresWrongPasswordsAndOtherNumbers shows kSecond's password refused on kFirst.
const ControllerConfig kFirst{"79161110001", "4071", "ATM mall"};
const ControllerConfig kSecond{"79161110002", "1234", "ATM station"};

// What the station writes for one SMS: the number line, then text, CR LF and Ctrl-Z.
void stationSends(ModemModel& modem, const QByteArray& number, const QByteArray& text) {
    // The park sees only what the modem takes after the park exists;
    // commandsSentBeforeTheParkAreNotTaken shows that text fed earlier is never answered.
    modem.feed("at+cmgs=" + number + "\r\n");
    modem.feed(text + "\r\n\x1a\r\n");
}

// Ticks from `from` until the store holds `count` messages; the tick that got there, or -1.
int tickUntilStored(ControllerPark& park, const ModemModel& modem, int from, int count, int limit) {
    // The check is ">= count", so the loop also stops if extra messages arrive. It returns the
    // tick that got there, and that tick's time is what the stored answer's timestamp must show.
    for (int tick = from; tick < limit; ++tick) {
        park.tick(at(tick));
        if (modem.store().count() >= count)
            return tick;
    }
    return -1;
}

// Keeps only the fields compared between runs; the defaulted == lets whole QLists of runs be
// compared in sameSeedSameRun.
struct Message {
    QByteArray sender, timestamp, text;
    bool operator==(const Message&) const = default;
};

// The store yields (index, message) pairs; the list follows the store's iteration order and drops
// the indexes.
QList<Message> storedMessages(const ModemModel& modem) {
    QList<Message> messages;
    for (const auto& [index, message] : modem.store().messages())
        messages.append({message.sender, message.timestamp, message.text});
    return messages;
}

// Three controllers for a long run; the station asks for a test report now and then.
QList<Message> longRun(quint32 seed, int ticks) {
    ModemSettings modemSettings;
    // Room for all of a long run's messages. fullStoreHoldsReportsAndEvents shows that a full
    // store holds back both answers and the controllers' own events.
    modemSettings.storeCapacity = 5000;
    ModemModel modem(modemSettings);
    ParkSettings settings;
    settings.seed = seed;
    // With reportEveryTicks at 3, the controllers keep making events of their own, so 600 ticks
    // yield well over 100 messages.
    settings.reportEveryTicks = 3;
    ControllerPark park(modem, settings);
    park.add(kFirst);
    park.add(kSecond);
    // The third controller has an empty password and no name, so its command below is "/" followed
    // by a space and the command.
    park.add({"79161110003", "", {}});
    for (int tick = 0; tick < ticks; ++tick) {
        // The command goes out at ticks 50, 150, 250 and so on: six test requests in 600 ticks.
        if (tick % 100 == 50)
            stationSends(modem, "+79161110003", "/ TEST");
        park.tick(at(tick));
    }
    return storedMessages(modem);
}

// Both pattern and text are taken as Latin-1, so each byte is one character and the byte values of
// the text are matched unchanged.
bool matches(const char* pattern, const QByteArray& text) {
    return QRegularExpression(QString::fromLatin1(pattern))
        .match(QString::fromLatin1(text))
        .hasMatch();
}

} // namespace

class ControllerParkTest : public QObject {
    Q_OBJECT

private slots:
    void answersCommandAFewTicksLater();
    void answersNumbersWithAndWithoutPlus();
    void ignoresWrongPasswordsAndOtherNumbers();
    void commandsArriveInTheOrderSent();
    void answerIsListedByTheModem();
    void commandsSentBeforeTheParkAreNotTaken();
    void fullStoreHoldsReportsAndEvents();
    // QtTest runs reportsNowOnRequest once for each row added here, with QFETCH reading that row's
    // columns.
    void reportsNowOnRequest_data();
    void reportsNowOnRequest();
    void sameSeedSameRun();
    void ownEventsUseEveryFormConsistently();
    void balanceNoticeInCodePage1251();
    void readsControllersFile();
    void refusesBadControllersFile_data();
    void refusesBadControllersFile();
};

void ControllerParkTest::answersCommandAFewTicksLater() {
    ModemModel modem;
    ControllerPark park(modem, quietPark());
    QVERIFY(park.add(kFirst));
    // A second add for a phone already in the park fails even with a different password, so phones
    // are unique keys.
    QVERIFY(!park.add({"79161110001", "other", {}}));

    stationSends(modem, "+79161110001", "/4071 DISARM !");
    park.tick(at(0));
    park.tick(at(1));
    // After ticks 0 and 1 the command has not taken effect, so delivery takes at least two ticks.
    QVERIFY(park.find("79161110001")->armed()); // the command is still on its way
    // The search starts at tick 2. The answer must land on tick 2, 3 or 4; a later tick means the
    // delay grew.
    const int delivered = tickUntilStored(park, modem, 2, 1, 20);
    QVERIFY2(delivered >= 2 && delivered <= 4, QByteArray::number(delivered).constData());
    QVERIFY(!park.find("79161110001")->armed());
    // The store numbers messages from 1, and the answer is the only message.
    const StoredMessage& answer = modem.store().messages().at(1);
    QCOMPARE(answer.sender, QByteArray("+79161110001"));
    // The timestamp is that of the tick on which the answer was stored, not the tick on which the
    // command was sent.
    QCOMPARE(answer.timestamp, serviceCentreTimestamp(at(delivered)));
    QCOMPARE(answer.text, QByteArray("14:05\nDISARM"));
    // Once answered, a command no longer counts as pending.
    QCOMPARE(park.pendingCommands(), 0);

    for (int tick = delivered + 1; tick < 200; ++tick)
        park.tick(at(tick));
    QCOMPARE(modem.store().count(), 1); // a quiet park sends nothing of its own
}

void ControllerParkTest::answersNumbersWithAndWithoutPlus() {
    ModemModel modem;
    ControllerPark park(modem, quietPark());
    park.add(kFirst);
    park.add(kSecond);
    // The control panel sends to "+" and the number, the rules to the number alone.
    stationSends(modem, "+79161110001", "/4071 IN1 ? IN5 ?");
    // This number has no "+", yet the sorted answers below show both senders stored with "+".
    stationSends(modem, "79161110002", "/1234 RELE1 ON !");
    QVERIFY(tickUntilStored(park, modem, 0, 2, 10) >= 0);
    QList<QByteArray> answers;
    for (const auto& [index, message] : modem.store().messages())
        answers.append(message.sender + ' ' + message.text);
    // The two controllers' delays are independent, so the arrival order is not fixed; sorting
    // makes the comparison order-free.
    std::sort(answers.begin(), answers.end());
    // A query of two inputs yields one line for each input after the time. A relay command answers
    // with its new state.
    QCOMPARE(answers, (QList<QByteArray>{"+79161110001 14:05\nIN1 CLOSE\nIN5 CLOSE",
                                         "+79161110002 14:05\nRELE1 ON"}));
}

void ControllerParkTest::ignoresWrongPasswordsAndOtherNumbers() {
    ModemModel modem;
    ControllerPark park(modem, quietPark());
    park.add(kFirst);
    park.add(kSecond);
    stationSends(modem, "+79161110001", "/1234 DISARM !"); // the other controller's password
    stationSends(modem, "+79161119999", "/4071 DISARM !");
    // A sender that is not a number is dropped just like an unknown phone.
    stationSends(modem, "NoPhone", "/4071 TEST");
    for (int tick = 0; tick < 20; ++tick)
        park.tick(at(tick));
    QCOMPARE(modem.store().count(), 0);
    // Refused commands are dropped, not kept waiting.
    QCOMPARE(park.pendingCommands(), 0);
    QVERIFY(park.find("79161110001")->armed());
}

void ControllerParkTest::commandsArriveInTheOrderSent() {
    for (quint32 seed = 1; seed <= 20; ++seed) { // delays differ from seed to seed
        ModemModel modem;
        ControllerPark park(modem, quietPark(seed));
        park.add(kFirst);
        stationSends(modem, "+79161110001", "/4071 DISARM !");
        // The first command is taken on tick 0, before the other two are written, so the three
        // commands reach the park at different ticks.
        park.tick(at(0));
        stationSends(modem, "+79161110001", "/4071 ARM !");
        stationSends(modem, "+79161110001", "/4071 TEST");
        QVERIFY(tickUntilStored(park, modem, 1, 3, 20) >= 0);
        QList<QByteArray> texts;
        for (const auto& [index, message] : modem.store().messages())
            texts.append(message.text);
        // For all twenty seeds the store holds the answers in send order. The TEST answer reports
        // ARM because the ARM command before it has already taken effect.
        QCOMPARE(texts, (QList<QByteArray>{"14:05\nDISARM", "14:05\nARM",
                                           "TEST\n14:05\nARM\nPOWER OK\nBATTERY 100"}));
    }
}

void ControllerParkTest::answerIsListedByTheModem() {
    ModemSettings quiet;
    quiet.unsolicitedLines = false; // the listing's exact bytes
    ModemModel modem(quiet);
    ControllerPark park(modem, quietPark());
    park.add(kFirst);
    stationSends(modem, "+79161110001", "/4071 ARM !");
    const int delivered = tickUntilStored(park, modem, 0, 1, 10);
    QVERIFY(delivered >= 0);
    // The echo "at+cmgl=all\r" comes first, then the listing. An answer from the park is listed as
    // REC UNREAD with an empty field between number and timestamp, like any received SMS.
    QCOMPARE(modem.feed("at+cmgl=all\r\n"),
             "at+cmgl=all\r\r\n+CMGL: 1,\"REC UNREAD\",\"+79161110001\",,\"" +
                 serviceCentreTimestamp(at(delivered)) + "\"\r\n14:05\nARM\r\n\r\nOK\r\n");
}

void ControllerParkTest::commandsSentBeforeTheParkAreNotTaken() {
    ModemModel modem;
    // This text is fed before the park exists, so the park never sees it.
    stationSends(modem, "+79161110001", "/4071 TEST");
    ControllerPark park(modem, quietPark());
    park.add(kFirst);
    for (int tick = 0; tick < 10; ++tick)
        park.tick(at(tick));
    QCOMPARE(modem.store().count(), 0);
}

void ControllerParkTest::fullStoreHoldsReportsAndEvents() {
    ModemSettings modemSettings;
    // A store of one message is enough to show that senders wait for room.
    modemSettings.storeCapacity = 1;
    ModemModel modem(modemSettings);
    ParkSettings settings;
    settings.reportEveryTicks = 1; // an event every tick, were there room
    ControllerPark park(modem, settings);
    park.add(kFirst);
    // reportNow stores at once and returns the store index. The second report finds no room and
    // returns nullopt instead of waiting.
    QCOMPARE(park.reportNow("79161110001", ReportKind::State, at(0)), std::optional<int>(1));
    QCOMPARE(park.reportNow("79161110001", ReportKind::Test, at(0)), std::nullopt);

    stationSends(modem, "+79161110001", "/4071 TEST");
    for (int tick = 0; tick < 30; ++tick)
        park.tick(at(tick));
    // After 30 ticks the TEST command is still pending: its answer waits for room and is not
    // dropped.
    QCOMPARE(park.pendingCommands(), 1);
    QCOMPARE(modem.store().count(), 1); // and no events of its own while the store is full
    // The state report from reportNow is still the only message; nothing overwrote it.
    QVERIFY(modem.store().messages().at(1).text.contains("\nIN1 CLOSE\n"));

    QVERIFY(modem.store().remove(1));
    // One tick after a slot is freed is enough to store the waiting answer, again under index 1.
    park.tick(at(30));
    QCOMPARE(park.pendingCommands(), 0);
    QVERIFY(modem.store().messages().at(1).text.startsWith("TEST\n"));
    // The answer carries the time of tick 30, when it was finally stored.
    QCOMPARE(modem.store().messages().at(1).timestamp, serviceCentreTimestamp(at(30)));
}

void ControllerParkTest::reportsNowOnRequest_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("text"); // a pattern
    QTest::addColumn<bool>("armedAfter");
    // The kind names are given in mixed case ("state", "ALARM", "Test"), and reportKindFromName
    // accepts each of them.
    QTest::newRow("state") << QByteArray("state")
                           << "^14:05(\\nIN[1-8] CLOSE){8}\\nPOWER OK\\nBATTERY 100$" << true;
    QTest::newRow("alarm") << QByteArray("ALARM") << "^14:05\\nALARM\\nIN[1-8] OPEN$" << true;
    QTest::newRow("test") << QByteArray("Test") << "^TEST\\n14:05\\nARM\\nPOWER OK\\nBATTERY 100$"
                          << true;
    QTest::newRow("power") << QByteArray("power") << "^14:05\\nPOWER FAULT$" << true;
    // An arm or disarm report names its source: "T:" and eight hex digits, a bare "B", or "SMS:"
    // and a phone.
    QTest::newRow("arm") << QByteArray("arm") << "^14:05\\nARM (T:[0-9A-F]{8}|B|SMS:\\+7916\\d{7})$"
                         << true;
    // Only a disarm report leaves the controller disarmed; every other kind leaves it armed.
    QTest::newRow("disarm") << QByteArray("disarm")
                            << "^14:05\\nDISARM (T:[0-9A-F]{8}|B|SMS:\\+7916\\d{7})$" << false;
}

void ControllerParkTest::reportsNowOnRequest() {
    QFETCH(QByteArray, kind);
    QFETCH(QString, text);
    QFETCH(bool, armedAfter);
    ModemModel modem;
    ControllerPark park(modem, quietPark());
    park.add(kFirst);
    const auto reportKind = reportKindFromName(kind);
    QVERIFY(reportKind);
    // reportNow accepts the phone with a leading "+", although the park was given it without one.
    QCOMPARE(park.reportNow("+79161110001", *reportKind, at(0)), std::optional<int>(1));
    QCOMPARE(park.reportNow("79161119999", *reportKind, at(0)), std::nullopt);
    const StoredMessage& report = modem.store().messages().at(1);
    QCOMPARE(report.sender, QByteArray("+79161110001"));
    QCOMPARE(report.timestamp, serviceCentreTimestamp(at(0)));
    QVERIFY2(QRegularExpression(text).match(QString::fromLatin1(report.text)).hasMatch(),
             report.text.constData());
    QCOMPARE(park.find("79161110001")->armed(), armedAfter);
    // Names that are not report kinds give an empty optional.
    QVERIFY(!reportKindFromName("battery"));
}

void ControllerParkTest::sameSeedSameRun() {
    const QList<Message> first = longRun(7, 600);
    // The run must be busy enough that equal lists say something.
    QVERIFY(first.size() > 100);
    QCOMPARE(longRun(7, 600), first);
    // A different seed must change the run, not only the order of equal messages.
    QVERIFY(longRun(8, 600) != first);
}

// Every event a controller makes of its own accord is one of the report forms the station
// reads, all forms turn up, and the reports agree with each other: alarms only while armed,
// an input opens without alarm only while disarmed, a test report tells the arming state.
void ControllerParkTest::ownEventsUseEveryFormConsistently() {
    // At 6000 ticks with three controllers, every form in the list at the end has time to appear.
    const QList<Message> messages = longRun(3, 6000);
    const QList<QByteArray> phones = {"+79161110001", "+79161110002", "+79161110003"};
    QMap<QByteArray, bool> armed;
    // Every controller starts armed, as answersCommandAFewTicksLater also shows.
    for (const QByteArray& phone : phones)
        armed[phone] = true;
    QMap<QByteArray, int> seen;
    for (const Message& message : messages) {
        const QByteArray& text = message.text;
        // Messages from numbers outside the park must be either a balance notice in code page 1251
        // or an alarm.
        if (!phones.contains(message.sender)) {
            QVERIFY(matches("^\\+79\\d{9}$", message.sender));
            const QString notice = QStringDecoder("windows-1251").decode(text);
            const bool isNotice = QRegularExpression(QStringLiteral("^Баланс: \\d+\\.\\d\\d р\\.$"))
                                      .match(notice)
                                      .hasMatch();
            QVERIFY2(isNotice || matches("^\\d\\d:\\d\\d\\nALARM\\nIN[1-8] OPEN$", text),
                     text.constData());
            ++seen[isNotice ? "unknown notice" : "unknown alarm"];
            continue;
        }
        // A reference into the map, so the arm and disarm branch below updates the state kept for
        // this sender.
        bool& isArmed = armed[message.sender];
        if (text.startsWith("TEST\n")) {
            QVERIFY2(matches("^TEST\\n\\d\\d:\\d\\d\\n(ARM|DISARM)\\nPOWER (OK|FAULT)\\nBATTERY "
                             "\\d+$",
                             text),
                     text.constData());
            // The third line of a test report must match the state tracked from earlier arm and
            // disarm reports.
            QCOMPARE(text.split('\n')[2], QByteArray(isArmed ? "ARM" : "DISARM"));
            ++seen["test"];
            continue;
        }
        QVERIFY2(matches("^\\d\\d:\\d\\d\\n", text), text.constData());
        // mid(6) drops the five-character "HH:MM" and its newline, leaving the event line or
        // lines.
        const QByteArray line = text.mid(6);
        if (line.startsWith("ALARM\n")) {
            QVERIFY(matches("^ALARM\\nIN[1-8] OPEN$", line));
            QVERIFY(isArmed);
            ++seen["alarm"];
        } else if (matches("^(ARM|DISARM) (T:[0-9A-F]{8}|B|SMS:\\+7916\\d{7})$", line)) {
            // startsWith("ARM") is false for "DISARM", so both forms set the state correctly.
            isArmed = line.startsWith("ARM");
            // The key keeps one character after the space: "ARM T:0A1B2C3D" has its space at 3 and
            // gives "ARM T", while "DISARM SMS:+7916..." gives "DISARM S".
            ++seen[line.left(line.indexOf(' ') + 2)];
        } else if (matches("^IN[1-8] (OPEN|CLOSE)$", line)) {
            // While armed, an input may only be seen closing; an opening must come as an alarm.
            QVERIFY(!isArmed || line.endsWith("CLOSE"));
            ++seen[line.endsWith("OPEN") ? "input open" : "input close"];
        } else {
            QVERIFY2(matches("^(POWER (OK|FAULT)|BATTERY \\d+)$", line), line.constData());
            // All battery levels count as one form, while the two power lines count separately.
            ++seen[line.startsWith("BATTERY") ? "battery" : line];
        }
    }
    const QList<QByteArray> forms = {"unknown notice", "unknown alarm", "test",       "alarm",
                                     "ARM T",          "ARM B",         "ARM S",      "DISARM T",
                                     "DISARM B",       "DISARM S",      "input open", "input close",
                                     "battery",        "POWER OK",      "POWER FAULT"};
    // Each of the fifteen forms must appear at least once, so no event kind is ever left out.
    for (const QByteArray& form : forms)
        QVERIFY2(seen.value(form) > 0, form.constData());
}

void ControllerParkTest::balanceNoticeInCodePage1251() {
    // The amount is in hundredths: 15240 prints as 152.40, and 105 as 1.05, with a leading zero
    // and two decimals.
    QCOMPARE(balanceNotice(15240), QByteArray("\xc1\xe0\xeb\xe0\xed\xf1: 152.40 \xf0."));
    QCOMPARE(balanceNotice(105), QByteArray("\xc1\xe0\xeb\xe0\xed\xf1: 1.05 \xf0."));
}

void ControllerParkTest::readsControllersFile() {
    // The input covers a comment line, a CR LF ending, a blank line, leading spaces, a tab
    // separator, "" for an empty password, and a name that runs with its spaces to the end of the
    // line.
    const auto parsed = parseControllerList("# phone password name\n"
                                            "79161110001 4071 ATM in the mall\r\n"
                                            "\n"
                                            "   79161110002\t\"\"\n"
                                            "79161110003 \xd0\xba\xd0\xbe\xd0\xb4 "
                                            "\xd0\x92\xd0\xbe\xd0\xba\xd0\xb7\xd0\xb0\xd0\xbb\n");
    QVERIFY(std::holds_alternative<QList<ControllerConfig>>(parsed));
    const auto& controllers = std::get<QList<ControllerConfig>>(parsed);
    QCOMPARE(controllers.size(), 3);
    QCOMPARE(controllers[0].phone, QByteArray("79161110001"));
    QCOMPARE(controllers[0].password, QByteArray("4071"));
    QCOMPARE(controllers[0].name, QStringLiteral("ATM in the mall"));
    // A quoted empty pair gives an empty password, not two quote characters.
    QCOMPARE(controllers[1].password, QByteArray());
    QVERIFY(controllers[1].name.isEmpty());
    QCOMPARE(controllers[2].password, QByteArray("\xea\xee\xe4")); // sent in code page 1251
    QCOMPARE(controllers[2].name, QStringLiteral("Вокзал"));
}

void ControllerParkTest::refusesBadControllersFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("no password") << QByteArray("# x\n79161110001\n") << 2 << "want: phone";
    // The file wants bare digits, although commands and reportNow accept "+".
    QTest::newRow("plus") << QByteArray("+79161110001 4071\n") << 1 << "the phone is digits";
    QTest::newRow("letters") << QByteArray("7916111000l 4071\n") << 1 << "the phone is digits";
    QTest::newRow("twice") << QByteArray("79161110001 4071 a\n\n79161110001 1 b\n") << 3
                           << "phone 79161110001 given twice";
}

void ControllerParkTest::refusesBadControllersFile() {
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, message);
    const auto parsed = parseControllerList(text);
    QVERIFY(std::holds_alternative<ControllerListError>(parsed));
    QCOMPARE(std::get<ControllerListError>(parsed).line, line);
    // Only the start of the message is fixed; the rest may carry detail.
    QVERIFY2(std::get<ControllerListError>(parsed).message.startsWith(message),
             qPrintable(std::get<ControllerListError>(parsed).message));
}

QTEST_GUILESS_MAIN(ControllerParkTest)
#include "tst_controller_park.moc"
