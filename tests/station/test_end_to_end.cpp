// The station against the simulated modem on a real pseudo-terminal: the real
// windows, serial link and event loop in this process, the polling driven tick
// by tick; and once the real program, as an operator starts it.
#include "FileContent.h"
#include "IndependentDbfReader.h"
#include "RecordingPlayer.h"
#include "ScriptedPrompt.h"
#include "TestDisplay.h"
#include "log/AliasStore.h"
#include "log/LogTable.h"
#include "modem/EventPump.h"
#include "serial/SerialPortLink.h"
#include "text/Cp1251.h"
#include "windows/StationWindowSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tirvon;
using namespace tirvon::station;

namespace {

// A program directory with Vave_vev.ini, an operator account, a log table under
// the log alias (kept in a configuration folder of its own) and the simulated
// modem linked as COM1.
struct ProgramDirectory {
    QTemporaryDir dir;
    QProcess modem;

    QString path() const { return dir.path() + '/'; }
    QString received() const { return dir.filePath(QStringLiteral("received.bin")); }
    QString configHome() const { return dir.filePath(QStringLiteral("config")); }
    QString aliasStore() const { return configHome() + QStringLiteral("/tirvon/aliases.ini"); }

    static inline const QByteArray configuration =
        "[BaseStation]\r\nCOMPort=1\r\nInit1=AT+CMGF=1\r\nInit2=AT+CPMS=\"ME\",\"ME\",\"MT\"\r\n"
        "Init3=AT+CSNS=0\r\nInit4=AT+CLIP=1\r\nUSER1=op::pw:::\r\nBASE=log.dbf\r\nIN3=" +
        text::cp("Дверь") +
        "\r\n"
        "[Bank1]\r\nName=ATM 1\r\nPhone=79160000001\r\n"
        "[Bank2]\r\nName=" +
        text::cp("Вокзал") + "\r\nPhone=79160000002\r\n";

    // A control line to the simulated modem, and its answer.
    QByteArray control(const QByteArray& line) {
        modem.write(line + "\n");
        modem.waitForBytesWritten(5000);
        while (!modem.canReadLine() && modem.waitForReadyRead(5000)) {
        }
        return modem.readLine().trimmed();
    }

    bool start(const QByteArray& settings = configuration, const QStringList& modemOptions = {}) {
        QFile ini(dir.filePath(QStringLiteral("Vave_vev.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(settings);
        ini.close();
        log::AliasStore(aliasStore()).add(log::LogAlias, path());
        log::LogTable::create(dir.filePath(QStringLiteral("log.dbf")));
        // The voice folder holds the sound every key falls back to.
        QDir(dir.path()).mkdir(QStringLiteral("voice"));
        QFile beep(dir.filePath(QStringLiteral("voice/beep.wav")));
        if (!beep.open(QIODevice::WriteOnly))
            return false;
        beep.close();
        const QStringList options =
            QStringList{QStringLiteral("--link"), dir.filePath(QStringLiteral("COM1")),
                        QStringLiteral("--received"), received()} +
            modemOptions;
        modem.start(QStringLiteral(GSM_SIM_PATH), options);
        return modem.waitForReadyRead(10000) && modem.readLine().startsWith("READY");
    }
    ~ProgramDirectory() {
        modem.terminate();
        modem.waitForFinished(5000);
    }
};

// The real event loop, with the station's fixed pauses (Delay, seconds long)
// passed at once; the short settle waits of the exchange are waited for real.
class QuickDelayPump : public modem::QtEventPump {
public:
    void waitUntil(qint64 deadlineMs) override {
        if (deadlineMs - nowMs() <= modem::ModemExchange::SettleMs) {
            modem::QtEventPump::waitUntil(deadlineMs);
            return;
        }
        processPending();
        skipped_ += qMax<qint64>(0, deadlineMs - nowMs());
    }
    qint64 nowMs() const override { return modem::QtEventPump::nowMs() + skipped_; }

private:
    qint64 skipped_ = 0;
};

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    // The real windows and serial link in this process, logged in as "op", with
    // the polling stopped so that the test gives the ticks.
    static std::unique_ptr<StationWindowSet> startStation(ProgramDirectory& program,
                                                          ScriptedPrompt& prompt,
                                                          QuickDelayPump** pumpOut = nullptr) {
        auto pump = std::make_unique<QuickDelayPump>();
        if (pumpOut)
            *pumpOut = pump.get();
        auto windows = std::make_unique<StationWindowSet>(std::make_unique<TForm1>(
            program.path(), prompt, std::make_unique<serial::SerialPortLink>(program.path()),
            std::move(pump), std::make_unique<RecordingPlayer>()));
        TForm1& form1 = windows->form1();
        form1.setAliasStorePath(program.aliasStore());
        // The operator logs in through the login window's own controls; the
        // modem initialisation runs without its modal loop.
        StationWindowSet* w = windows.get();
        form1.setModalRunner([w](QDialog& dialog) {
            if (&dialog == &w->form3()) {
                w->form3().ui().ComboBox1->setCurrentIndex(0);
                QTest::keyClicks(w->form3().ui().Edit1, QStringLiteral("pw"));
                w->form3().ui().SpeedButton1->click();
            } else {
                w->form7().Timer1Timer();
            }
        });
        form1.FormShow();
        form1.timer1().stop();
        return windows;
    }

    // Ticks up to the first listing and its handling, which tell the operator nothing.
    static void pollToTheFirstListing(TForm1& form1, const ScriptedPrompt& prompt) {
        for (int tick = 1; tick <= 5; ++tick)
            form1.Timer1Timer();
        QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join('\n')));
    }

    void thePollingCycleTalksToTheModemByteForByte() {
        ProgramDirectory program;
        QVERIFY(program.start());
        ScriptedPrompt prompt;
        const auto windows = startStation(program, prompt);
        TForm1& form1 = windows->form1();
        QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join('\n')));
        QCOMPARE(form1.currentOperator(), QStringLiteral("op"));
        QCOMPARE(form1.statusPanels().text(StatusPanels::ModemName),
                 QStringLiteral("GSMSIM-VIRTUAL-1"));
        QCOMPARE(
            contentOf(program.received()),
            QByteArray("ATZ\r\nATE1\r\nAT+CMGF=1\r\nAT+CPMS=\"ME\",\"ME\",\"MT\"\r\nAT+CSNS=0\r\n"
                       "AT+CLIP=1\r\nAT+CGMI\r\nAT+CGMM\r\nat+csq\r\n"));
        const qsizetype startUp = contentOf(program.received()).size();

        const QByteArray list = "at+cmgl=all\r\n";
        const QByteArray csq = "at+csq\r\n";
        QByteArray expected;
        for (int tick = 1; tick <= 20; ++tick) {
            form1.Timer1Timer();
            if (tick == 5 || tick == 10 || tick == 15)
                expected += list;
            if (tick == 10)
                expected += csq;
            QCOMPARE(contentOf(program.received()).mid(startUp), expected);
        }
        QCOMPARE(form1.statusPanels().text(StatusPanels::SystemInfo),
                 QStringLiteral("Обработка данных с модема в норме"));
        QCOMPARE(form1.statusPanels().text(StatusPanels::PortName), QStringLiteral("COM1"));
        QVERIFY(windows->form9().ui().Memo->toPlainText().contains(QStringLiteral("+CSQ: 17,99")));
    }

    void reportsFromTheModemEndInTheLogTheFileAndTheLists() {
        ProgramDirectory program;
        QVERIFY(program.start());
        QCOMPARE(
            program.control("SMS +79160000001 08/12/31,12:36:00+12 12:32\\nDISARM T:0A\\nIN3 OPEN"),
            QByteArray("OK 1"));
        QCOMPARE(program.control("SMS +79160000002 08/12/31,12:37:00+12 09:15\\nALARM\\nIN5 ON"),
                 QByteArray("OK 2"));
        QCOMPARE(program.control("SMS +79990000000 08/12/31,12:38:00+12 hello"),
                 QByteArray("OK 3"));
        ScriptedPrompt prompt;
        const auto windows = startStation(program, prompt);
        pollToTheFirstListing(windows->form1(), prompt);

        QCOMPARE(program.control("STORE"), QByteArray("OK 0"));
        QVERIFY(contentOf(program.received())
                    .endsWith("at+cmgl=all\r\nat+cmgd=1\r\nat+cmgd=2\r\nat+cmgd=3\r\n"));
        QCOMPARE(contentOf(program.path() + QStringLiteral("Alarm.txt")),
                 "<" + text::cp("Вокзал") + "><31.12.08><12:37:00><09:15:00><None ON\r>\r\n");
        QCOMPARE(contentOf(program.path() + QStringLiteral("notlist.txt")),
                 QByteArray("79990000000 31.12.08 12:38:00 hello\r\n\r\n"));
        QCOMPARE(contentOf(program.path() + QStringLiteral("Vave_vev.ini")),
                 "[BaseStation]\r\nCOMPort=1\r\nInit1=AT+CMGF=1\r\nInit2=AT+CPMS=\"ME\",\"ME\","
                 "\"MT\"\r\n"
                 "Init3=AT+CSNS=0\r\nInit4=AT+CLIP=1\r\nUSER1=op::pw:::\r\nBASE=log.dbf\r\nIN3=" +
                     text::cp("Дверь") + "\r\n[Bank1]\r\nName=ATM 1\r\nPhone=79160000001\r\nlArm=" +
                     text::cp("Снят с охраны") + "\r\nlIN3=OPEN\r\n[Bank2]\r\nName=" +
                     text::cp("Вокзал") + "\r\nPhone=79160000002\r\nlIN5=ON\r\n");
        QCOMPARE(windows->form1().ui().ListView2->topLevelItemCount(), 1);

        const IndependentDbfReader reader(QStringLiteral(DBF_READER));
        QVERIFY2(reader.available(), "python3 with dbfread is needed (scripts/test installs it)");
        const QJsonArray records = reader.read(program.dir.filePath(QStringLiteral("log.dbf")))
                                       .value(QStringLiteral("records"))
                                       .toArray();
        const QJsonArray expected = {
            QJsonArray{"ATM 1", "12:36:00", "12:32:00", "31.12.08", "Снятие с охраны ключем: 0A",
                       false, "op"},
            QJsonArray{"ATM 1", "12:36:00", "12:32:00", "31.12.08", "> Дверь OPEN\r", false, "op"},
            QJsonArray{"Вокзал", "12:37:00", "09:15:00", "31.12.08", "Тревога!!! None ON\r", false,
                       "op"},
        };
        QCOMPARE(records, expected);
    }

    // The modem echoes the CR of the empty command line after each message's
    // Ctrl-Z: each send still ends at its final result, goes out once, and
    // the listing follows at its tick.
    void theOperatorsCommandAndARulesCommandGoOutOnceAndTheListingFollows() {
        ProgramDirectory program;
        QVERIFY(program.start(ProgramDirectory::configuration +
                              "[Bank3]\r\nName=Kassa\r\nPhone=79160000003\r\nPass=4071\r\n"
                              "Action3=IN3 OPEN::RELE1 ON !::1::" +
                              text::cp("Сирена") +
                              "\r\n[Bank4]\r\nName=Kiosk\r\nPhone=79160000004\r\nPass=5150\r\n"));
        ScriptedPrompt prompt;
        const auto windows = startStation(program, prompt);
        TForm1& form1 = windows->form1();
        const qsizetype startUp = contentOf(program.received()).size();
        QVERIFY(program.control("SMS +79160000003 26/12/09,10:00:00+12 10:00\\nIN3 OPEN")
                    .startsWith("OK"));
        form1.f2update("Kiosk");
        windows->form2().ui().ARM->click(); // "Поставить"
        form1.Timer1Timer();                // the operator's message goes out
        QCOMPARE(form1.statusPanels().text(StatusPanels::SystemInfo),
                 QStringLiteral("Обработка данных с модема в норме"));
        // Reports stored while the messages go out are read at the next listings.
        QVERIFY(program.control("SMS +79160000001 26/12/09,10:01:00+12 10:01\\nIN3 CLOSE")
                    .startsWith("OK"));
        for (int tick = 2; tick <= 7;
             ++tick) // the listing at the sixth, the rule's SMS at the seventh
            form1.Timer1Timer();
        QVERIFY(program.control("SMS +79160000001 26/12/09,10:02:00+12 10:02\\nIN3 OPEN")
                    .startsWith("OK"));
        for (int tick = 8; tick <= 12; ++tick)
            form1.Timer1Timer();
        QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join('\n')));
        QCOMPARE(program.control("STORE"), QByteArray("OK 0"));

        QCOMPARE(program.control("SENT"), QByteArray("OK 2"));
        QCOMPARE(program.modem.readLine().trimmed(), QByteArray("+79160000004 /5150 ARM !\\r\\n"));
        QCOMPARE(program.modem.readLine().trimmed(),
                 QByteArray("79160000003 /4071 RELE1 ON !\\r\\n"));
        QByteArrayList commands = contentOf(program.received()).mid(startUp).split('\n');
        commands.removeAll("\r");
        QCOMPARE(commands.join('|'), QByteArray("at+cmgs=+79160000004\r|/5150 ARM !\r|\x1a\r|"
                                                "at+cmgl=all\r|at+cmgd=1\r|at+cmgd=2\r|"
                                                "at+cmgs=79160000003\r|/4071 RELE1 ON !\r|\x1a\r|"
                                                "at+cmgl=all\r|at+cmgd=1\r|"));

        const QByteArrayList texts = logTexts(program);
        QCOMPARE(
            texts,
            QByteArrayList({"< " + text::cp("Поставить объект на охрану"),
                            "> " + text::cp("Дверь OPEN\r"), text::cp("Выполнение События: Сирена"),
                            "> " + text::cp("Дверь CLOSE\r"), "> " + text::cp("Дверь OPEN\r")}));
    }

    // Messages from strangers whose texts hold the modem's own words, on a line
    // as fast as the real one and delivered a few bytes at a time.
    void theStatisticsCountAndListWhatTheDeskSawAndWentOnPolling() {
        ProgramDirectory program;
        QVERIFY(program.start(ProgramDirectory::configuration +
                              "[Bank3]\r\nName=Kassa\r\nPhone=79160000003\r\nPass=4071\r\n"));
        QCOMPARE(
            program.control("SMS +79160000001 08/12/31,12:36:00+12 12:32\\nDISARM T:0A\\nIN3 OPEN"),
            QByteArray("OK 1"));
        QCOMPARE(program.control("SMS +79160000002 09/01/01,00:05:00+12 00:04\\nALARM\\nIN5 ON"),
                 QByteArray("OK 2"));
        ScriptedPrompt prompt;
        const auto windows = startStation(program, prompt);
        TForm1& form1 = windows->form1();
        pollToTheFirstListing(form1, prompt);
        form1.f2update("Kassa");
        windows->form2().ui().ARM->click(); // an operator's command: "< " in the log

        form1.N8Click();
        TForm5& reports = windows->form5();
        QVERIFY(reports.isVisible());
        QVERIFY(form1.timer1().isActive());
        QCOMPARE(reports.ui().ComboBox1->count(), 4);
        for (QCheckBox* box : {reports.ui().CheckBox1, reports.ui().CheckBox3,
                               reports.ui().CheckBox5, reports.ui().CheckBox7})
            box->setChecked(true);
        reports.ui().Button1->click();
        QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join('\n')));
        // Alarms, disarmings, incoming and outgoing: one each.
        for (QLabel* count :
             {reports.ui().Count7, reports.ui().Count9, reports.ui().Count15, reports.ui().Count16})
            QCOMPARE(count->text(), QStringLiteral("1"));
        QCOMPARE(reports.ui().Count8->text(), QStringLiteral("0"));
        QAbstractItemModel* grid = reports.ui().DBGrid1->model();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->index(2, 2).data().toString(), QStringLiteral("Тревога!!! None ON\r"));
        QCOMPARE(grid->index(2, 1).data().toString(), QStringLiteral("Вокзал"));

        // The alarm's day alone, of the alarm's object.
        reports.ui().CheckBox6->setChecked(false);
        reports.ui().DateEdit1->setText(QStringLiteral("01.01.2009"));
        reports.ui().DateEdit2->setText(QStringLiteral("01.01.2009"));
        reports.ui().ComboBox1->setCurrentText(QStringLiteral("Вокзал"));
        reports.ui().Button1->click();
        QCOMPARE(reports.ui().DBGrid1->model()->rowCount(), 1);
        reports.close();

        // The polling went on: the next report is read within a listing's ticks.
        QCOMPARE(program.control("SMS +79160000002 09/01/01,00:06:00+12 00:05\\nIN5 OFF"),
                 QByteArray("OK 1"));
        for (int tick = 1; tick <= 6 && program.control("STORE") != "OK 0"; ++tick)
            form1.Timer1Timer();
        QCOMPARE(program.control("STORE"), QByteArray("OK 0"));
        QCOMPARE(form1.eventLog().table()->record(4).mail, QByteArray("> None OFF\r"));
    }

    // A started station for the recovery cases: the polling counts as running
    // (its timer armed far off, the test gives the ticks) and the watchdog
    // gives up within a quarter of a second.
    static std::unique_ptr<StationWindowSet> startPolling(ProgramDirectory& program,
                                                          ScriptedPrompt& prompt) {
        auto windows = startStation(program, prompt);
        windows->form1().timer1().start(3600 * 1000);
        windows->form1().exchange().watchdogTimer().setInterval(20);
        return windows;
    }

    static QString systemInfo(TForm1& form1) {
        return form1.statusPanels().text(StatusPanels::SystemInfo);
    }

    // The log's texts, each after its object when asked.
    static QByteArrayList logTexts(ProgramDirectory& program, bool withObject = false) {
        QByteArrayList texts;
        const auto table = log::LogTable::open(program.dir.filePath(QStringLiteral("log.dbf")),
                                               log::LogTable::Access::ReadOnly);
        for (int i = 0; i < table->recordCount(); ++i)
            texts << (withObject ? table->record(i).bank + ": " : QByteArray()) +
                         table->record(i).mail;
        return texts;
    }

    void aSilentModemIsBroughtBackAndNothingIsLost() {
        ProgramDirectory program;
        QVERIFY(program.start(ProgramDirectory::configuration +
                              "[Bank3]\r\nName=Kassa\r\nPhone=79160000003\r\nPass=4071\r\n"));
        ScriptedPrompt prompt;
        const auto windows = startPolling(program, prompt);
        TForm1& form1 = windows->form1();
        Station& station = form1.station();
        QCOMPARE(program.control("MUTE"), QByteArray("OK"));
        QCOMPARE(program.control("SMS +79160000001 26/12/09,10:00:00+12 10:00\\nIN3 OPEN"),
                 QByteArray("OK 1"));
        form1.f2update("Kassa");
        windows->form2().ui().ARM->click(); // queued while the modem is silent
        // The queued message gets no sign; the listing goes first, then the
        // second try: three abandoned.
        const qsizetype before = contentOf(program.received()).size();
        for (int tick = 1; tick <= 7; ++tick)
            form1.Timer1Timer();
        QCOMPARE(station.recovery().due(), ModemRecovery::Cause::Silent);
        const QByteArray tries = "at+cmgs=+79160000003\r\n/4071 ARM !\r\n\x1a\r\n";
        QCOMPARE(contentOf(program.received()).mid(before), tries + "at+cmgl=all\r\n" + tries);
        station.recoverModem(); // still silent: the attempt fails
        QVERIFY(systemInfo(form1).startsWith(QStringLiteral("Модем не отвечает, повтор")));
        for (int tick = 1; tick <= 10; ++tick)
            form1.Timer1Timer(); // the polling waits meanwhile
        QCOMPARE(program.control("STORE"), QByteArray("OK 1"));

        QCOMPARE(program.control("UNMUTE"), QByteArray("OK"));
        station.recoverModem();
        QCOMPARE(systemInfo(form1), QStringLiteral("Модем снова на связи"));
        QCOMPARE(station.recovery().due(), ModemRecovery::Cause::None);
        // The listing first, then the message's last try.
        for (int tick = 1; tick <= 6; ++tick)
            form1.Timer1Timer();
        QCOMPARE(program.control("STORE"), QByteArray("OK 0"));
        QCOMPARE(program.control("SENT"), QByteArray("OK 1"));
        QCOMPARE(program.modem.readLine().trimmed(), QByteArray("+79160000003 /4071 ARM !\\r\\n"));
        const QByteArrayList texts = logTexts(program);
        const qsizetype lost =
            texts.indexOf(text::cp("Повторная инициализация модема: модем не отвечает"));
        const qsizetype back = texts.indexOf(text::cp("Модем снова на связи"));
        QVERIFY(lost >= 0 && back > lost);
        QCOMPARE(texts.count(text::cp("> Дверь OPEN\r")), 1);
        QVERIFY(texts.indexOf(text::cp("> Дверь OPEN\r")) > back);
        QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join('\n')));
    }

    void aModemThatRestartedInPduModeIsInitialisedAgainAtOnce() {
        ProgramDirectory program;
        QVERIFY(program.start());
        ScriptedPrompt prompt;
        const auto windows = startPolling(program, prompt);
        TForm1& form1 = windows->form1();
        QCOMPARE(program.control("RESTART"), QByteArray("OK"));
        QTRY_VERIFY_WITH_TIMEOUT(form1.exchange().buffer().contains("SMS Ready"), 5000);
        for (int tick = 1; tick <= 5; ++tick)
            form1.Timer1Timer();
        QCOMPARE(form1.station().recovery().due(), ModemRecovery::Cause::Restarted);
        form1.station().recoverModem();
        QCOMPARE(systemInfo(form1), QStringLiteral("Модем снова на связи"));
        QCOMPARE(program.control("SMS +79160000002 26/12/09,10:05:00+12 10:05\\nALARM\\nIN5 ON"),
                 QByteArray("OK 1"));
        for (int tick = 1; tick <= 5; ++tick)
            form1.Timer1Timer();
        QCOMPARE(program.control("STORE"), QByteArray("OK 0"));
        QVERIFY(logTexts(program).contains(text::cp("Тревога!!! None ON\r")));
        QVERIFY(contentOf(program.received())
                    .endsWith("ATZ\r\nATE1\r\nAT+CMGF=1\r\n"
                              "AT+CPMS=\"ME\",\"ME\",\"MT\"\r\n"
                              "AT+CSNS=0\r\nAT+CLIP=1\r\nat+cmgl=all\r\n"
                              "at+cmgd=1\r\n"));
    }

    void anUnpluggedModemIsOpenedAgainWhenItComesBack() {
        ProgramDirectory program;
        QVERIFY(program.start());
        ScriptedPrompt prompt;
        const auto windows = startPolling(program, prompt);
        TForm1& form1 = windows->form1();
        QCOMPARE(program.control("UNPLUG"), QByteArray("OK"));
        QTRY_COMPARE_WITH_TIMEOUT(form1.station().recovery().due(), ModemRecovery::Cause::PortLost,
                                  5000);
        form1.station().recoverModem(); // the port is not there yet
        QVERIFY(systemInfo(form1).startsWith(QStringLiteral("Модем не отвечает, повтор")));
        QCOMPARE(program.control("SMS +79160000001 26/12/09,10:00:00+12 10:00\\nIN3 OPEN"),
                 QByteArray("OK 1"));
        QCOMPARE(program.control("REPLUG"), QByteArray("OK"));
        form1.station().recoverModem();
        QCOMPARE(systemInfo(form1), QStringLiteral("Модем снова на связи"));
        for (int tick = 1; tick <= 5; ++tick)
            form1.Timer1Timer();
        QCOMPARE(program.control("STORE"), QByteArray("OK 0"));
        QCOMPARE(logTexts(program).count(text::cp("> Дверь OPEN\r")), 1);
    }

    void craftedTextsNeitherBlindTheDeskNorRing() {
        ProgramDirectory program;
        QVERIFY(program.start(ProgramDirectory::configuration,
                              {QStringLiteral("--baud"), QStringLiteral("19200")}));
        const QByteArray stamp = " 08/12/31,12:36:00+12 ";
        for (const QByteArray& text :
             {QByteArray("ERROR"), QByteArray("x\\r\\nOK\\r\\nmore"),
              QByteArray("\\r\\nRING\\r\\n\\r\\n+CLIP: \"+79160000001\",145,,,,0"),
              QByteArray("+CMS ERROR: 500\\r\\n\\r\\nOK")})
            QVERIFY(program.control("SMS +79990000000" + stamp + text).startsWith("OK"));
        QVERIFY(program.control("SMS +79160000001" + stamp + "12:32\\nIN3 OPEN").startsWith("OK"));
        QVERIFY(program.control("SMS +79160000002" + stamp + "12:33\\nIN3 CLOSE").startsWith("OK"));

        ScriptedPrompt prompt;
        const auto windows = startStation(program, prompt);
        pollToTheFirstListing(windows->form1(), prompt);
        QCOMPARE(program.control("STORE"), QByteArray("OK 0"));
        const QByteArray received = contentOf(program.received());
        QVERIFY(received.endsWith("at+cmgd=1\r\nat+cmgd=2\r\nat+cmgd=3\r\nat+cmgd=4\r\n"
                                  "at+cmgd=5\r\nat+cmgd=6\r\n"));
        QVERIFY(!received.contains("ATA") && !received.contains("ATH"));
        QCOMPARE(contentOf(program.path() + QStringLiteral("notlist.txt")).count("79990000000"), 4);
        const auto table = log::LogTable::open(program.dir.filePath(QStringLiteral("log.dbf")),
                                               log::LogTable::Access::ReadOnly);
        QCOMPARE(table->recordCount(), 2);
        QCOMPARE(table->record(0).mail, "> " + text::cp("Дверь OPEN\r"));
        QCOMPARE(table->record(1).bank, text::cp("Вокзал"));
    }

    // A stranger calls while the default policy holds: the call is noted and,
    // one tick of the hang-up timer and the five-second wait later, hung up
    // with nothing else sent in between.
    void aStrangersCallIsHungUpAboutSixSecondsAfterTheDecision() {
        ProgramDirectory program;
        QVERIFY(program.start());
        ScriptedPrompt prompt;
        QuickDelayPump* pump = nullptr;
        const auto windows = startStation(program, prompt, &pump);
        TForm1& form1 = windows->form1();
        Calls& calls = form1.calls();
        const qsizetype before = contentOf(program.received()).size();

        QCOMPARE(program.control("CALL +79160000003 145"), QByteArray("OK"));
        QVERIFY(QTest::qWaitFor([&calls] { return calls.timer4().isActive(); }, 10000));
        const qint64 decided = pump->nowMs();
        QVERIFY(!form1.ui().GroupBox1->isVisible());
        QVERIFY(contentOf(program.path() + QStringLiteral("resanswer.txt"))
                    .endsWith("-" + text::cp("Неизвестный") + "/79160000003\r\n"));
        // The timer's one tick is given here rather than waited for.
        QCOMPARE(calls.timer4().interval(), 1000);
        calls.timer4().stop();
        form1.Timer4Timer();

        QCOMPARE(contentOf(program.received()).mid(before), QByteArray("ATH\r\n"));
        QVERIFY(pump->nowMs() - decided >= 5000);
        QCOMPARE(form1.statusPanels().text(StatusPanels::SystemInfo),
                 QStringLiteral("Обработка данных с модема в норме"));
        QVERIFY(form1.timer1().isActive());
        QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join('\n')));
    }

    // Start-up, intake, a send and a stranger's call against the forms of each
    // device, paced as on the line, with the simulator's unsolicited lines.
    void everyDevicesFormsRunTheDesk_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("lengthInHeader"); // the header gives the text's length
        QTest::newRow("strict default") << QString() << false;
        QTest::newRow("line feed echoed") << QStringLiteral("--echo-lf") << false;
        for (const char* device : {"sim900", "sim800", "sim7600", "a7670"})
            QTest::newRow(device) << QStringLiteral("--profile ") + device << false;
        QTest::newRow("ec25") << QStringLiteral("--profile ec25") << true;
        QTest::newRow("older forms")
            << QStringLiteral("--profile quoted-alpha,detailed-headers,blank-lines,compact-csq")
            << true;
    }
    void everyDevicesFormsRunTheDesk() {
        QFETCH(QString, options);
        QFETCH(bool, lengthInHeader);
        ProgramDirectory program;
        QVERIFY(program.start(ProgramDirectory::configuration +
                                  "[Bank3]\r\nName=Kassa\r\nPhone=79160000003\r\nPass=4071\r\n",
                              QStringList{QStringLiteral("--baud"), QStringLiteral("19200")} +
                                  options.split(' ', Qt::SkipEmptyParts)));
        const QByteArray stamp = " 08/12/31,12:36:00+08 ";
        QVERIFY(program.control("SMS +79160000001" + stamp + "12:32\\nIN3 OPEN").startsWith("OK"));
        QVERIFY(program
                    .control("SMS +79990000000" + stamp +
                             "hi\\r\\n+CMGL: 9,\"REC READ\",\"+79160000002\",,"
                             "\"08/12/31,12:00:00+12\"\\r\\n09:00\\nALARM\\nIN1 OPEN")
                    .startsWith("OK"));
        QVERIFY(program.control("SMS 79160000002" + stamp + "12:33\\nIN3 CLOSE").startsWith("OK"));

        ScriptedPrompt prompt;
        const auto windows = startStation(program, prompt);
        TForm1& form1 = windows->form1();
        QVERIFY(!form1.statusPanels().text(StatusPanels::ModemName).isEmpty());
        QCOMPARE(form1.ui().ProgressBar1->value(), 83);
        pollToTheFirstListing(form1, prompt);
        QCOMPARE(program.control("STORE"), QByteArray("OK 0"));
        const QByteArrayList mails = logTexts(program, true);
        // Without the text's length the text's line break lets a header pose as
        // an entry of its own: the known limit of text mode.
        QByteArrayList expected = {"ATM 1: > " + text::cp("Дверь OPEN\r")};
        if (!lengthInHeader)
            expected.append(text::cp("Вокзал") + ": " + text::cp("Тревога!!! None OPEN\r"));
        expected.append(text::cp("Вокзал") + ": > " + text::cp("Дверь CLOSE\r"));
        QCOMPARE(mails, expected);

        // A command goes out once, at the next tick.
        form1.f2update("Kassa");
        windows->form2().ui().ARM->click();
        form1.Timer1Timer();
        QCOMPARE(program.control("SENT"), QByteArray("OK 1"));
        QCOMPARE(program.modem.readLine().trimmed(), QByteArray("+79160000003 /4071 ARM !\\r\\n"));
        QCOMPARE(form1.statusPanels().text(StatusPanels::SystemInfo),
                 QStringLiteral("Обработка данных с модема в норме"));

        // A stranger's call is taken as soon as its lines have come, not at the
        // next exchange, and hung up.
        Calls& calls = form1.calls();
        QElapsedTimer sinceRing;
        sinceRing.start();
        QCOMPARE(program.control("CALL +79160000009 145"), QByteArray("OK"));
        QVERIFY(QTest::qWaitFor([&calls] { return calls.timer4().isActive(); }, 10000));
        QVERIFY2(sinceRing.elapsed() < 2000, QByteArray::number(sinceRing.elapsed()));
        calls.timer4().stop();
        const qsizetype beforeHangUp = contentOf(program.received()).size();
        QElapsedTimer hangUp;
        hangUp.start();
        form1.Timer4Timer();
        QVERIFY2(hangUp.elapsed() < 3000, QByteArray::number(hangUp.elapsed()));
        QCOMPARE(contentOf(program.received()).mid(beforeHangUp), QByteArray("ATH\r\n"));

        // A caller in national form is no call the desk takes: its lines stay
        // in front of the next reply, and polling goes on. A report after all
        // this is read at its listing.
        QCOMPARE(program.control("CALL 89160000008 129"), QByteArray("OK"));
        QVERIFY(QTest::qWaitFor(
            [&form1] { return form1.exchange().buffer().contains("\"89160000008\",129"); }, 5000));
        QTest::qWait(2 * modem::ModemExchange::SettleMs);
        QVERIFY(!calls.timer4().isActive());
        QVERIFY(program.control("SMS +79160000001" + stamp + "12:40\\nIN3 CLOSE").startsWith("OK"));
        for (int tick = 1; tick <= 5; ++tick)
            form1.Timer1Timer();
        QCOMPARE(program.control("HANGUP"), QByteArray("OK"));
        QCOMPARE(program.control("STORE"), QByteArray("OK 0"));
        QCOMPARE(contentOf(program.path() + QStringLiteral("resanswer.txt")).count('\n'), 1);
        QCOMPARE(logTexts(program).last(), "> " + text::cp("Дверь CLOSE\r"));
        QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join('\n')));
    }

    // The operator closes the station while it waits for a modem that has gone
    // silent: the wait ends at once, not when the watchdog gives up.
    void closingWhileTheModemIsSilentEndsAtOnce() {
        ProgramDirectory program;
        QVERIFY(program.start(ProgramDirectory::configuration,
                              {QStringLiteral("--silent"), QStringLiteral("at+cmgl")}));
        ScriptedPrompt prompt;
        const auto windows = startStation(program, prompt);
        TForm1& form1 = windows->form1();
        form1.addtables("", "Act", "ATM 1", "09.12.26", "", "10:00:00", "before the end");
        QSignalSpy ended(&form1, &TForm1::programEnded);
        QTimer::singleShot(300, &form1, [&] {
            prompt.answers = {true};
            form1.close();
        });
        QElapsedTimer waited;
        waited.start();
        for (int tick = 1; tick <= 5; ++tick)
            form1.Timer1Timer(); // the listing at the fifth tick gets no answer
        QVERIFY2(waited.elapsed() < 1000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).toInt(), 0);
        QVERIFY(!form1.eventLog().isOpen());
        const auto table = log::LogTable::open(program.dir.filePath(QStringLiteral("log.dbf")),
                                               log::LogTable::Access::Append);
        QCOMPARE(table->recordCount(), 1); // closed properly: a writer may open it again
    }

    void theProgramLogsInAndStartsPollingOnItsOwn() {
        ProgramDirectory program;
        QVERIFY(program.start());
        // The station's files lie beside its executable, so it runs from a copy.
        QVERIFY(
            QFile::copy(QStringLiteral(VARTEL_PATH), program.path() + QStringLiteral("vartel")));
        TestDisplay display;
        QVERIFY(display.start());
        QProcess station;
        display.startStation(station, program.path() + QStringLiteral("vartel"),
                             program.configHome());
        QVERIFY(station.waitForStarted());
        QVERIFY2(display.logIn(QStringLiteral("pw")), "the login window did not appear");

        // Modem start-up, then the first listing at the fifth tick of the polling.
        QTRY_VERIFY_WITH_TIMEOUT(contentOf(program.received()).contains("at+cmgl=all\r\n"), 30000);
        QVERIFY(contentOf(program.received()).startsWith("ATZ\r\nATE1\r\nAT+CMGF=1\r\n"));
        station.terminate();
        QVERIFY(station.waitForFinished(5000));
    }
};

QTEST_MAIN(EndToEndTest)
#include "test_end_to_end.moc"
