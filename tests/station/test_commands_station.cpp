// Commands to controllers from the station: the outgoing queue on the wire,
// the control panel's buttons, and the event rules.
#include "StationFixture.h"
#include "commands/Commands.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Bank1 has a password and a SysTest query, Bank2 has an empty Pass, Bank3 has no Pass key, and
// Bank4 has Pass 1. BaseStation holds the operator login the fixture signs in with.
const QByteArray objects =
    "[BaseStation]\r\nUSER1=op::pw:::\r\n"
    "[Bank1]\r\nName=ATM\r\nPhone=79160000001\r\nPass=4071\r\nSysTest=IN1 ? IN5 ?\r\n"
    "[Bank2]\r\nName=Empty\r\nPhone=79160000002\r\nPass=\r\n"
    "[Bank3]\r\nName=Keyless\r\nPhone=79160000003\r\n"
    "[Bank4]\r\nName=Unpolled\r\nPhone=79160000004\r\nPass=1\r\n";

// A fixed clock for command time stamps, so the dates and times in records and in SETTIME commands
// are predictable.
QDateTime pressedAt() {
    return QDateTime(QDate(2026, 12, 8), QTime(9, 5, 30));
}

// A station fixture with the main form shown and signed in. Its timer is stopped so that only
// explicit Timer1Timer calls poll, the clock is fixed, and the link's write logs are cleared so
// each case sees only its own traffic.
struct Panel : WindowedStation {
    explicit Panel(const QByteArray& ini = objects) : WindowedStation(ini) {
        loginName = "op";
        loginPassword = "pw";
        form1->FormShow();
        form1->timer1().stop();
        form1->setClock(pressedAt);
        link->written.clear();
        link->writes.clear();
    }
    void load(const QByteArray& name) { form1->f2update(name); }
    // Text of the status panel that shows how many outgoing messages are queued.
    QString outgoing() { return panel(StatusPanels::OutgoingCount); }
};

} // namespace

class CommandsStationTest : public QObject {
    Q_OBJECT
private slots:
    // One sendsms writes the cmgs line, then the text ended by CR LF, Ctrl-Z and CR LF. The two
    // writes are 2000 apart by the link's time stamps, and the modem model records one message to
    // the given number.
    void oneQueueEntryOnTheWireByteForByte() {
        Panel p;
        p.form1->postsms("+79160000001", "/4071 ARM !");
        p.form1->sendsms();
        QCOMPARE(p.link->writes.size(), 2);
        QCOMPARE(p.link->writes[0].second, QByteArray("at+cmgs=+79160000001\r\n"));
        QCOMPARE(p.link->writes[1].second, QByteArray("/4071 ARM !\r\n\x1a\r\n"));
        QCOMPARE(p.link->writes[1].first - p.link->writes[0].first, 2000);
        QCOMPARE(p.link->model.sentMessages().size(), 1);
        QCOMPARE(p.link->model.sentMessages()[0].number, QByteArray("+79160000001"));
        QVERIFY(p.form1->sounds().outgoingEvent);
        QVERIFY(!p.form1->exchange().smsWork());
        QCOMPARE(p.panel(StatusPanels::SystemInfo),
                 QStringLiteral("Обработка данных с модема в норме"));
    }

    // Each postsms raises the shown count by one, and each sendsms lowers it by one.
    void panelFiveCountsTheQueue() {
        Panel p;
        QStringList shown;
        for (const char* number : {"+7001", "7002", "+7003"}) {
            p.form1->postsms(number, "x");
            shown << p.outgoing();
        }
        for (int i = 0; i < 3; ++i) {
            p.form1->sendsms();
            shown << p.outgoing();
        }
        QCOMPARE(shown, QStringList({"1", "2", "3", "2", "1", "0"}));
        // A number without "+" goes out without it.
        QVERIFY(p.link->written.contains("at+cmgs=7002\r\n"));
    }

    // A text ending in a colon goes out as it is, and the next entry keeps both its number and its
    // text.
    void aTextEndingWithAColonLeavesTheNextEntryWhole() {
        Panel p;
        p.form1->postsms("+7001", "/1 RELE1 ON:");
        p.form1->postsms("+7002", "/2 TEST");
        p.form1->sendsms();
        p.form1->sendsms();
        QCOMPARE(p.link->model.sentMessages()[0].text, QByteArray("/1 RELE1 ON:\r\n"));
        QCOMPARE(p.link->model.sentMessages()[1].number, QByteArray("+7002"));
        QCOMPARE(p.link->model.sentMessages()[1].text, QByteArray("/2 TEST\r\n"));
    }

    // The entry is dropped rather than kept for another try, the count goes to 0, and the status
    // bar shows the error in bold.
    void aRefusedSendIsRemovedAndShownInRed() {
        Panel p;
        p.form1->postsms("", "/4071 ARM !"); // the modem refuses an empty number
        p.form1->sendsms();
        QVERIFY(p.form1->outgoingQueue().isEmpty());
        QCOMPARE(p.outgoing(), QStringLiteral("0"));
        QCOMPARE(p.panel(StatusPanels::SystemInfo),
                 QStringLiteral("Ошибка обработки данных с модема."));
        QVERIFY(p.ui().StatusBar1->font().bold());
    }

    // Each Timer1Timer sends at most one queued entry. Once the queue is empty, polling() reports
    // a count of 0.
    void thePollingSendsOneEntryPerTick() {
        Panel p;
        p.form1->postsms("+7001", "a");
        p.form1->postsms("+7002", "b");
        p.form1->Timer1Timer();
        QCOMPARE(p.outgoing(), QStringLiteral("1"));
        p.form1->Timer1Timer();
        QCOMPARE(p.outgoing(), QStringLiteral("0"));
        QCOMPARE(p.form1->polling().count(), 0);
    }

    // What the reply to a message's text says of it.
    void theModemsAnswerToAMessage_data() {
        // Each reply is what the modem could send back for a message with the text /1 X. outcome
        // is the expected OutgoingQueue::Outcome as an int.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("outcome");
        using O = OutgoingQueue::Outcome;
        const QByteArray prompt = "at+cmgs=+7001\r\r\n> ";
        QTest::newRow("taken") << prompt + "/1 X\r\n\x1a\r\n+CMGS: 7\r\n\r\nOK\r\n"
                               << int(O::Taken);
        // A +CMGS line makes the message count as taken, even when an error follows it.
        QTest::newRow("taken, then an error")
            << prompt + "/1 X\r\n\x1a\r\n+CMGS: 7\r\n\r\n+CMS ERROR: 500\r\n"
            << int(O::Taken);
        QTest::newRow("ok alone") << prompt + "/1 X\r\n\x1a\r\nOK\r\n" << int(O::Taken);
        // An ERROR answer to the cmgs line itself is Refused, as is a +CMS ERROR after the text
        // with no +CMGS.
        QTest::newRow("number refused") << QByteArray("at+cmgs=\r\r\nERROR\r\n") << int(O::Refused);
        QTest::newRow("text refused") << prompt + "/1 X\r\n\x1a\r\n+CMS ERROR: 500\r\n"
                                      << int(O::Refused);
        // The echoed text with Ctrl-Z but no result is Unanswered. A bare prompt, an unsolicited
        // line or an empty reply is NoSign.
        QTest::newRow("echo, no result") << prompt + "/1 X\r\n\x1a" << int(O::Unanswered);
        QTest::newRow("prompt only") << prompt << int(O::NoSign);
        QTest::newRow("unsolicited only") << QByteArray("\r\n^RSSI:5\r\n") << int(O::NoSign);
        QTest::newRow("nothing") << QByteArray() << int(O::NoSign);
    }
    void theModemsAnswerToAMessage() {
        QFETCH(QByteArray, reply);
        QFETCH(int, outcome);
        QCOMPARE(int(OutgoingQueue::outcomeOf(reply, "/1 X")), outcome);
    }

    // A modem that hears nothing of a message gets it again after each next
    // listing, three times in all; then it is given up and logged, and the
    // message behind it goes out.
    void aMessageTheModemNeverHearsIsTriedThriceThenLogged() {
        Panel p;
        // The link ignores the first entry's cmgs line and text, so the modem model never answers
        // it. The second entry goes through normally.
        p.link->deafTo = [](const QByteArray& bytes) {
            return bytes == "at+cmgs=+79160000001\r\n" || bytes.startsWith("/4071");
        };
        p.form1->postsms("+79160000001", "/4071 ARM !");
        p.form1->postsms("+79160000004", "/1 TEST");
        for (int tick = 1; tick <= 14; ++tick)
            p.form1->Timer1Timer();
        const QByteArray tryToSend = "at+cmgs=+79160000001\r\n/4071 ARM !\r\n\x1a\r\n";
        // Expected wire traffic: a try, an at+cmgl=all listing, a second try, another listing, the
        // third try, and then the second entry, which is the only message the model receives.
        QCOMPARE(p.link->written, tryToSend + "at+cmgl=all\r\n" + tryToSend + "at+cmgl=all\r\n" +
                                      tryToSend + "at+cmgs=+79160000004\r\n/1 TEST\r\n\x1a\r\n");
        QCOMPARE(p.link->model.sentMessages().size(), 1);
        QCOMPARE(p.outgoing(), QStringLiteral("0"));
        const log::LogRecord record = p.records().last();
        QCOMPARE(record.bank, QByteArray("ATM"));
        // The log record names the object by its Name, not by its phone, and holds "< " plus the
        // text with NotSentNote appended.
        QCOMPARE(record.mail, "< /4071 ARM !" + text::cp(OutgoingQueue::NotSentNote));
    }

    // Arming from the panel queues the command with the object's phone in + form and its password.
    // It logs the arrival time as 00:00:00, the clock's time as the sending time and the operator
    // login as admin.
    void armFromThePanelIsQueuedAndLogged() {
        Panel p;
        p.load("ATM");
        p.form2().ui().ARM->click();
        QCOMPARE(p.form1->outgoingQueue().size(), 1);
        QCOMPARE(p.form1->outgoingQueue().entries()[0].number, QByteArray("+79160000001"));
        QCOMPARE(p.form1->outgoingQueue().entries()[0].text, QByteArray("/4071 ARM !"));
        const log::LogRecord record = p.records().last();
        QCOMPARE(record.bank, QByteArray("ATM"));
        QCOMPARE(record.date, QByteArray("08.12.26"));
        QCOMPARE(record.time, QByteArray("00:00:00"));
        QCOMPARE(record.timeo, QByteArray("09:05:30"));
        QCOMPARE(record.mail, "< " + text::cp("Поставить объект на охрану"));
        QCOMPARE(record.admin, QByteArray("op"));
    }

    void everyButtonComposesItsCommand() {
        Panel p;
        p.load("ATM");
        // Buttons are reached by their tag. The texts show the /password prefix, the ON and OFF
        // forms, SETTIME built from the fixed clock, TEST without "!", and the SysTest query
        // copied from the ini.
        const QList<QPair<int, QByteArray>> expected = {
            {202, "/4071 DISARM !"},    {203, "/4071 RELE1 ON !"},
            {206, "/4071 RELE2 OFF !"}, {209, "/4071 OUT3 ON !"},
            {216, "/4071 OUT5 OFF !"},  {500, "/4071 SETTIME 08.12.26.09:05 !"},
            {501, "/4071 TEST"},        {502, "/4071 IN1 ? IN5 ?"},
            {503, "/4071 LISTEN !"},    {504, "/4071 TTIME OFF !"}};
        for (const auto& [tag, text] : expected) {
            p.form2().buttonByTag(tag)->click();
            QCOMPARE(p.form1->outgoingQueue().entries().last().text, text);
        }
        // The last button pressed was 504. records()[1] is the record from button 203, the second
        // one pressed.
        QCOMPARE(p.records().last().mail,
                 "< " + text::cp("Выключение точек выдачи тестового сообщения"));
        QCOMPARE(p.records()[1].mail, "< " + text::cp("Реле 1 Включить"));
    }

    // An empty Pass still gives a command, with a bare slash. A missing Pass key makes both ARM
    // and SpeedButton5 do nothing: no queue entry, no record, no message and no stored TNOTTEST.
    void anEmptyPasswordStillSendsAndNoPassKeySendsNothing() {
        Panel p;
        p.load("Empty");
        p.form2().ui().ARM->click();
        QCOMPARE(p.form1->outgoingQueue().entries().last().text, QByteArray("/ ARM !"));
        const int records = p.records().size();
        p.load("Keyless");
        p.form2().ui().ARM->click();
        p.form2().ui().SpeedButton5->click();
        QCOMPARE(p.form1->outgoingQueue().size(), 1);
        QCOMPARE(p.records().size(), records);
        QVERIFY(p.prompt.messages.isEmpty());
        // A fresh IniFile reads what the panel wrote to disk.
        QVERIFY(!ini::IniFile(p.dir.filePath(QStringLiteral("Vave_vev.ini")))
                     .valueExists("Bank3", "TNOTTEST"));
    }

    void settingTestPointsStoresTheToleranceSwitchingOffDoesNot() {
        Panel p;
        p.load("ATM");
        ini::IniFile file(p.dir.filePath(QStringLiteral("Vave_vev.ini")));
        p.form2().ui().SpeedButton6->click(); // Выключить
        QCOMPARE(p.form1->outgoingQueue().entries().last().text, QByteArray("/4071 TTIME OFF !"));
        QVERIFY(!file.valueExists("Bank1", "TNOTTEST"));
        p.form2().ui().MaskEdit5->setText(QStringLiteral("7"));
        p.form2().ui().CheckBox1->setChecked(true);
        p.form2().ui().SpeedButton5->click(); // Установить, four inactive points
        QCOMPARE(p.form1->outgoingQueue().entries().last().text, QByteArray("/4071 TTIME OFF !"));
        QCOMPARE(file.readString("Bank1", "TNOTTEST", ""), QByteArray("7"));
        // With CheckBox1 checked, TALARM is expected to be -1. After it is unchecked below, the
        // same button stores 0.
        QCOMPARE(file.readString("Bank1", "TALARM", ""), QByteArray("-1"));
        QCOMPARE(p.records().last().mail,
                 "< " + text::cp("Выключение точек выдачи тестового сообщения"));
        // Typed text in a day field is day kind -1.
        p.load("ATM");
        p.form2().ui().ComboBox1->setEditText(QStringLiteral("по будням"));
        p.form2().ui().MaskEdit1->setText(QStringLiteral("08:00"));
        p.form2().ui().ComboBox2->setCurrentIndex(1);
        p.form2().ui().MaskEdit2->setText(QStringLiteral("20:30"));
        // A digit left blank goes out as a blank: the field's five characters.
        p.form2().ui().MaskEdit3->setText(QStringLiteral("_8:30"));
        p.form2().ui().MaskEdit4->clear();
        p.form2().ui().CheckBox1->setChecked(false);
        p.form2().ui().SpeedButton5->click();
        // Each point is written as kind.time: the typed day gives -1, combo index 1 gives 1, and
        // the untouched combos give 0. The cleared fourth field sends its mask blanks.
        QCOMPARE(p.form1->outgoingQueue().entries().last().text,
                 QByteArray("/4071 TTIME -1.08:00 1.20:30 0. 8:30 0.  :   !"));
        QCOMPARE(file.readString("Bank1", "TALARM", ""), QByteArray("0"));
        QCOMPARE(p.records().last().mail,
                 "< " + text::cp("Установка точек выдачи тестового сообщения"));
    }

    // The tolerance keeps both digits through the panel; a time out of range
    // names its point, and nothing is sent or stored.
    void thePanelStoresWhatItShowsAndRefusesTimesOutOfRange() {
        Panel p;
        ini::IniFile file(p.dir.filePath(QStringLiteral("Vave_vev.ini")));
        // Both a zero-led tolerance and a two-digit one round-trip: the field shows the stored
        // text, and SpeedButton5 writes it back unchanged.
        for (const QByteArray tolerance : {"05", "10"}) {
            file.writeString("Bank1", "TNOTTEST", tolerance);
            p.load("ATM");
            QCOMPARE(p.form2().ui().MaskEdit5->text(), QString::fromLatin1(tolerance));
            p.form2().ui().SpeedButton5->click();
            QCOMPARE(file.readString("Bank1", "TNOTTEST", ""), tolerance);
        }
        const int queued = p.form1->outgoingQueue().size();
        file.writeString("Bank1", "TNOTTEST", "07");
        p.load("ATM");
        p.form2().ui().ComboBox3->setCurrentIndex(1);
        // 99:99 in point 3 fails the range check. The message names point 3, and neither the queue
        // nor TNOTTEST changes.
        p.form2().ui().MaskEdit3->setText(QStringLiteral("99:99"));
        p.form2().ui().SpeedButton5->click();
        QCOMPARE(p.prompt.messages.last(),
                 QStringLiteral("Неверное время в точке 3: часы от 00 до 23, минуты от 00 до 59."));
        QCOMPARE(p.form1->outgoingQueue().size(), queued);
        QCOMPARE(file.readString("Bank1", "TNOTTEST", ""), QByteArray("07"));
    }

    // The panel follows an event of another object: a command pressed within
    // five seconds of that asks first, naming the object; the operator's own
    // choice and later commands go out as always.
    void aCommandJustAfterThePanelSwitchedByItselfAsksFirst() {
        Panel p;
        QDateTime now = pressedAt();
        // now is captured by reference, so moving it forward changes what the form's clock
        // returns.
        p.form1->setClock([&now] { return now; });
        p.load("ATM");
        p.form2().ui().ARM->click();
        QVERIFY(p.prompt.questions.isEmpty());
        QCOMPARE(p.form1->outgoingQueue().entries().last().text, QByteArray("/4071 ARM !"));

        // An event for Unpolled makes the panel switch to that object on its own and starts its
        // switch mark.
        p.form1->addtables("lIN1", "OPEN", "Unpolled", "08.12.26", "09:05:31", "09:05:31", "> x");
        QCOMPARE(p.form2().ui().lName->text(), QStringLiteral("Unpolled"));
        QVERIFY(p.form2().switchMark().isActive());
        now = now.addSecs(4);
        // Answers are used in order: the first question is refused and the second is accepted.
        p.prompt.answers = {false, true};
        p.form2().ui().ARM->click(); // Cancel
        QCOMPARE(p.form1->outgoingQueue().size(), 1);
        p.form2().ui().DISARM->click(); // OK
        const QString question = QStringLiteral("Панель только что переключилась на объект "
                                                "«Unpolled». Отправить команду этому объекту?");
        QCOMPARE(p.prompt.questions, QStringList({question, question}));
        QCOMPARE(p.form1->outgoingQueue().entries().last().number, QByteArray("+79160000004"));
        QCOMPARE(p.form1->outgoingQueue().entries().last().text, QByteArray("/1 DISARM !"));

        // Six seconds after the switch, outside the five-second window, ARM goes out without
        // asking.
        now = now.addSecs(2);
        p.form2().ui().ARM->click();
        QCOMPARE(p.prompt.questions.size(), 2);
        QCOMPARE(p.form1->outgoingQueue().entries().last().text, QByteArray("/1 ARM !"));
    }

    // The pop-up loads the fourth row's object without showing the panel. N38 refuses because that
    // object has no polled signals, while N5 still queues arming for it.
    void thePopUpsSensorQueryWithoutPolledSignalsRefusesWhileThePanelIsHidden() {
        Panel p;
        p.ui().ListView1->setCurrentItem(p.ui().ListView1->topLevelItem(3));
        p.form1->PopupMenu1Popup();
        QVERIFY(!p.form2().isVisible());
        p.ui().N38->trigger();
        QCOMPARE(p.prompt.messages, QStringList{QStringLiteral("Не заданы элементы для опроса!")});
        QVERIFY(p.form1->outgoingQueue().isEmpty());
        // The pop-up's arming goes out for the object it loaded.
        p.ui().N5->trigger();
        QCOMPARE(p.form1->outgoingQueue().entries().last().text, QByteArray("/1 ARM !"));
        QVERIFY(!p.form2().isVisible());
    }

    void sensorInformationOpensTheListWindow() {
        Panel p;
        QFile info(p.dir.filePath(QStringLiteral("info.txt")));
        QVERIFY(info.open(QIODevice::WriteOnly));
        // The file is written in the code page. The panel is expected to show it decoded, with the
        // empty line dropped, after a left click on Label4.
        info.write(text::cp("IN1 - дверь\r\n\r\nIN2 - окно\r\n"));
        info.close();
        QTest::mouseClick(p.form2().ui().Label4, Qt::LeftButton);
        QCOMPARE(p.form4().windowTitle(), QStringLiteral("Информация по датчикам"));
        QCOMPARE(p.form4().ui().Memo1->toPlainText(), QStringLiteral("IN1 - дверь\nIN2 - окно"));
    }
};

QTEST_MAIN(CommandsStationTest)
#include "test_commands_station.moc"
