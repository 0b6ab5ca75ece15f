/*
 * Tests the main window TForm1 and its small windows through the WindowedStation fixture, which
 * builds them from an ini text with a simulated serial link, prompt, sound player and temporary
 * directory. Most tests call FormShow to start up, which opens the port, fills the object list and
 * starts the polling timer. They then drive menus, timer slots and exchanges directly, checking
 * widgets, status panels, the bytes written to the link and the prompt's messages. Timers are
 * stopped or called by hand, so behaviour depends on tick counts rather than wall time. One test
 * also checks the help guide's menu names against the built menus.
 */
#include "StationFixture.h"
#include "main/TextList.h"
#include "objects/ObjectRows.h"
#include "text/Cp1251.h"
#include "widgets/LedIndicator.h"
#include "widgets/LineIndicators.h"
#include "windows/StationWindowSet.h"

#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace tirvon;
using namespace tirvon::station;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // sampleIni yields three objects, listed in this order with a state icon each. The second
    // object is in alarm and the last is armed, and the icon data role is the StateIcon value as
    // an int.
    void startUpListsTheObjectsWithTheirStateIcons() {
        WindowedStation s(sampleIni);
        s.form1->FormShow();
        QTreeWidget* list = s.ui().ListView1;
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("First"));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Банкомат на Ленина"));
        QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("Last"));
        QCOMPARE(list->topLevelItem(0)->data(0, StateIconRole).toInt(), int(StateIcon::Disarmed));
        QCOMPARE(list->topLevelItem(1)->data(0, StateIconRole).toInt(), int(StateIcon::Alarm));
        QCOMPARE(list->topLevelItem(2)->data(0, StateIconRole).toInt(), int(StateIcon::Armed));
        QCOMPARE(list->topLevelItem(0)->text(1), QString());
        QVERIFY(!list->topLevelItem(0)->icon(0).isNull());
    }

    // Names and alarm times are never cut off; short ones keep the laid-out
    // widths.
    void listColumnsFitTheirContent() {
        const QString longName =
            QStringLiteral("Банкомат в торговом центре на Ленинском проспекте");
        // The ini is cp1251 text, so the long name is converted from its UTF-8 bytes before being
        // embedded.
        WindowedStation s("[Bank1]\r\nName=" + text::cp(longName.toUtf8().constData()) +
                          "\r\n[Bank2]\r\nName=B\r\n");
        s.form1->FormShow();
        QTreeWidget* objects = s.ui().ListView1;
        QVERIFY(objects->columnWidth(0) >= objects->fontMetrics().horizontalAdvance(longName));
        QTreeWidget* alarms = s.ui().ListView2;
        QCOMPARE(alarms->columnWidth(0), 146);
        QCOMPARE(alarms->columnWidth(2), 106);
        const QString arrival = QStringLiteral("31.12.2026 - 23:59:59 (время прихода)");
        new QTreeWidgetItem(alarms, {longName, QStringLiteral("x"), arrival});
        QVERIFY(alarms->columnWidth(0) >= alarms->fontMetrics().horizontalAdvance(longName));
        QVERIFY(alarms->columnWidth(2) >= alarms->fontMetrics().horizontalAdvance(arrival));
    }

    // The guide names each menu item under the menu the program shows it in.
    void theGuidesMenusAreTheProgramsMenus() {
        WindowedStation s(sampleIni);
        QFile guide(QStringLiteral(HELP_GUIDE));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(guide.readAll()).split(QLatin1Char('\n'));
        // The lambda takes itself as a parameter so it can recurse into submenus, since a lambda
        // cannot name itself.
        const auto itemsOf = [](QMenu* menu, const auto& self) -> QStringList {
            QStringList items;
            for (QAction* action : menu->actions()) {
                items << action->text();
                if (action->menu())
                    items << self(action->menu(), self);
            }
            return items;
        };
        QList<QMenu*> menus;
        for (QAction* top : s.ui().MainMenu1->actions())
            menus << top->menu();
        // Indexing rather than range-for is used because menus grows inside the loop; each submenu
        // appended here is visited later, so all levels are collected.
        for (qsizetype i = 0; i < menus.size(); ++i) {
            for (QAction* action : menus[i]->actions()) {
                if (action->menu())
                    menus << action->menu();
            }
        }
        int checked = 0;
        for (QMenu* menu : menus) {
            const QString title = QStringLiteral("**%1**:").arg(menu->title());
            const QStringList items = itemsOf(menu, itemsOf);
            for (const QString& line : lines) {
                const qsizetype at = line.indexOf(title);
                if (at < 0)
                    continue;
                // The items named after the title, up to the next menu's title.
                const QString named =
                    line.mid(at + title.size()).section(QStringLiteral("**"), 0, 0);
                static const QRegularExpression quoted(QStringLiteral("«([^»]+)»"));
                // ++checked runs after each matched item, so it counts every item compared.
                for (auto m = quoted.globalMatch(named); m.hasNext(); ++checked) {
                    const QString item = m.next().captured(1);
                    QVERIFY2(items.contains(item), qPrintable(title + " " + item));
                }
            }
        }
        QVERIFY(checked >= 10);
    }

    // A section with only a phone is still an object. It is listed as None with the disarmed icon.
    void anObjectWithoutNameOrStateIsListedAsNone() {
        WindowedStation s("[Bank2]\r\nPhone=7900\r\n");
        s.form1->FormShow();
        QCOMPARE(s.ui().ListView1->topLevelItemCount(), 1);
        QCOMPARE(s.ui().ListView1->topLevelItem(0)->text(0), QStringLiteral("None"));
        QCOMPARE(s.ui().ListView1->topLevelItem(0)->data(0, StateIconRole).toInt(),
                 int(StateIcon::Disarmed));
    }

    // With an empty ini the default object word appears in every header, label and title, across
    // the main window and forms 2, 5 and 8, and no object is listed.
    void theDefaultObjectWordGoesEverywhere() {
        WindowedStation s(QByteArray{});
        s.form1->FormShow();
        const QString word = QStringLiteral("Объект78");
        QCOMPARE(s.ui().N2->title(), word);
        QCOMPARE(s.ui().ListView1->headerItem()->text(0), word);
        QCOMPARE(s.ui().ListView2->headerItem()->text(0), word);
        QCOMPARE(s.ui().DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), word);
        QCOMPARE(s.ui().Label9->text(), word);
        // The appended letter is the Latin a.
        QCOMPARE(s.ui().Label10->text(), QStringLiteral("Наименование Объект78") + QChar(0x61));
        QCOMPARE(s.ui().N41->text(), word);
        QCOMPARE(s.form2().ui().GroupBox4->title(), QStringLiteral("Описание Объект78a"));
        QCOMPARE(s.form2().ui().Label1->text(), QStringLiteral("Имя Объект78a"));
        QCOMPARE(s.form5().ui().GroupBox1->title(), word);
        QCOMPARE(s.form1->station().reports().grid().headerData(1, Qt::Horizontal).toString(),
                 word);
        QCOMPARE(s.form8().ui().QRLabel2->text(), word);
        QCOMPARE(s.ui().ListView1->topLevelItemCount(), 0);
    }

    // The lower-case section and key names are accepted, and the configured word replaces the
    // default, including in the label that appends the Latin a.
    void aConfiguredObjectWordReplacesTheDefault() {
        WindowedStation s("[basestation]\r\nservice=" + text::cp("Терминал") + "\r\n");
        s.form1->FormShow();
        QCOMPARE(s.ui().N2->title(), QStringLiteral("Терминал"));
        QCOMPARE(s.ui().Label10->text(), QStringLiteral("Наименование Терминалa"));
    }

    // The timer starts only in FormShow. COMPort=4 opens COM4, which is also shown in the port
    // panel, and polling starts at count 0 with a 1000 ms tick.
    void startUpOpensThePortAndStartsPolling() {
        WindowedStation s("[BaseStation]\r\nCOMPort=4\r\n");
        QVERIFY(!s.form1->timer1().isActive());
        s.form1->FormShow();
        QVERIFY(s.link->isOpen());
        QCOMPARE(s.link->portName(), QStringLiteral("COM4"));
        QCOMPARE(s.panel(StatusPanels::PortName), QStringLiteral("COM4"));
        QVERIFY(s.ui().GroupBox1->isHidden());
        QCOMPARE(s.form1->currentOperator(), QStringLiteral("Пользователь"));
        QVERIFY(s.form1->timer1().isActive());
        QCOMPARE(s.form1->timer1().interval(), 1000);
        QCOMPARE(s.form1->polling().count(), 0);
    }

    // When the port refuses to open, a message names it, programEnded is emitted once with code 1,
    // and the polling timer is never started.
    void aPortThatCannotBeOpenedEndsTheProgram() {
        WindowedStation s("[BaseStation]\r\nCOMPort=3\r\n");
        s.link->refuseOpen = true;
        QSignalSpy ended(s.form1, &TForm1::programEnded);
        s.form1->FormShow();
        QCOMPARE(s.prompt.messages, QStringList{QStringLiteral("Невозможно открыть порт COM3!")});
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).toInt(), 1);
        QVERIFY(!s.form1->timer1().isActive());
    }

    // The timer is stopped so that only hand-called ticks count. Ticks 1 to 4 send nothing and
    // tick 5 sends the listing. By tick 10 a second listing and then at+csq have gone out. The
    // monitor shows the exchange with CR dropped, and the progress bar is set from the csq reply.
    void pollingTicksTalkToTheModem() {
        WindowedStation s(sampleIni);
        s.form1->FormShow();
        s.form1->timer1().stop();
        s.link->written.clear();
        s.form9().ui().Memo->clear();
        for (int i = 1; i <= 4; ++i)
            s.form1->Timer1Timer();
        QCOMPARE(s.link->written, QByteArray());
        s.form1->Timer1Timer();
        QCOMPARE(s.link->written, QByteArray("at+cmgl=all\r\n"));
        QCOMPARE(s.panel(StatusPanels::SystemInfo),
                 QStringLiteral("Обработка данных с модема в норме"));
        QCOMPARE(s.form9().ui().Memo->toPlainText(), QStringLiteral("at+cmgl=all\n\nOK\n"));
        for (int i = 6; i <= 10; ++i)
            s.form1->Timer1Timer();
        QCOMPARE(s.link->written, QByteArray("at+cmgl=all\r\nat+cmgl=all\r\nat+csq\r\n"));
        QCOMPARE(s.ui().ProgressBar1->value(), 83);
    }

    // While smsWork is set, six ticks neither send anything nor advance the polling count.
    void aTickWhileTheModemWorksIsSkipped() {
        WindowedStation s(sampleIni);
        s.form1->FormShow();
        s.form1->timer1().stop();
        s.link->written.clear();
        s.form1->exchange().setSmsWork(true);
        for (int i = 1; i <= 6; ++i)
            s.form1->Timer1Timer();
        QCOMPARE(s.form1->polling().count(), 0);
        QCOMPARE(s.link->written, QByteArray());
    }

    // The eight status panels exist before FormShow, each a QLabel in the status bar. The
    // modem-name panel keeps a minimum width of 150.
    void theStatusBarStartsWithItsEightPanels() {
        WindowedStation s(sampleIni);
        QCOMPARE(s.ui().StatusBar1->findChildren<QLabel*>().size(), 8);
        QCOMPARE(s.panel(StatusPanels::ModemLabel), QStringLiteral("Модем:"));
        QCOMPARE(s.panel(StatusPanels::ModemName), QStringLiteral("Неопределен"));
        QCOMPARE(s.panel(StatusPanels::PortLabel), QStringLiteral("Порт"));
        QCOMPARE(s.panel(StatusPanels::OutgoingLabel), QStringLiteral("Исх. события"));
        QCOMPARE(s.panel(StatusPanels::SystemInfo), QStringLiteral("Системная информация"));
        QCOMPARE(s.form1->statusPanels().label(StatusPanels::ModemName)->minimumWidth(), 150);
    }

    // An ERROR reply sets the error text and makes the bar red and bold. A reply of OK restores
    // the normal text and black regular font. A watchdog timeout, from a line without AT, changes
    // only the text, so the font stays as the last reply left it.
    void panelSevenFollowsTheExchangesAndOnlyErrorsTurnTheBarRed() {
        WindowedStation s(sampleIni);
        s.form1->FormShow();
        auto& exchange = s.form1->exchange();
        QStatusBar* bar = s.ui().StatusBar1;
        const auto isRedBold = [bar] {
            return bar->font().bold() &&
                   bar->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
        };
        const auto isBlackRegular = [bar] {
            return !bar->font().bold() &&
                   bar->palette().color(QPalette::WindowText) == QColor(0, 0, 0);
        };
        const QString error = QStringLiteral("Ошибка обработки данных с модема.");

        exchange.sendCommand("AT+UNKNOWN");
        QCOMPARE(s.panel(StatusPanels::SystemInfo), error);
        QVERIFY(isRedBold());
        // The watchdog changes the text, never the font: a line without "AT"
        // gets its echo and no answer.
        exchange.sendCommand("XX");
        QVERIFY(isRedBold());

        exchange.sendCommand("AT");
        QCOMPARE(s.panel(StatusPanels::SystemInfo),
                 QStringLiteral("Обработка данных с модема в норме"));
        QVERIFY(isBlackRegular());
        exchange.sendCommand("XX");
        QCOMPARE(s.panel(StatusPanels::SystemInfo), error);
        QVERIFY(isBlackRegular());
    }

    void theExchangeMonitorKeepsTheNewestLinesOnly() {
        WindowedStation s(sampleIni);
        QCOMPARE(s.form9().ui().Memo->toPlainText(), QString()); // no line of its own
        for (int i = 0; i < 3000; ++i)
            s.form9().appendEntry("line " + QByteArray::number(i) + "\r\nnext\r");
        const QStringList lines = s.form9().ui().Memo->toPlainText().split('\n');
        QCOMPARE(lines.size(), TForm9::MaxLines);
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines[lines.size() - 3], QStringLiteral("line 2999"));
        // The monitor decodes cp1251 bytes, so the Cyrillic entry reads back as Unicode.
        s.form9().appendEntry(text::cp("Тест"));
        QCOMPARE(s.form9().ui().Memo->document()->lastBlock().text(), QStringLiteral("Тест"));
    }

    // With sampleIni the count is 3, and the operator is the default one set at start-up.
    void monitoringStateNamesTheObjectCountAndTheOperator() {
        WindowedStation s(sampleIni);
        s.form1->FormShow();
        s.form1->N32Click();
        QCOMPARE(s.prompt.messages,
                 QStringList{QStringLiteral("Колличество объектов на текущий момент: 3\r\nТекущий "
                                            "пользователь: Пользователь\r\n")});
    }

    // The prompt answers in queue order. False keeps the window shown, the timer running and the
    // port open. True hides the window, stops the timer, closes the port and emits programEnded
    // once with code 0.
    void cancellingTheClosingQuestionKeepsEverythingRunning() {
        WindowedStation s(sampleIni);
        s.form1->FormShow();
        QSignalSpy ended(s.form1, &TForm1::programEnded);
        s.form1->show();
        s.prompt.answers = {false};
        s.form1->N11Click();
        QCOMPARE(s.prompt.questions, QStringList{QStringLiteral(
                                         "Вы уверены что хотите закрыть программу мониторинга?")});
        QVERIFY(s.form1->isVisible());
        QVERIFY(s.form1->timer1().isActive());
        QVERIFY(s.link->isOpen());
        QCOMPARE(ended.size(), 0);

        s.prompt.answers = {true};
        s.form1->N11Click();
        QVERIFY(!s.form1->isVisible());
        QVERIFY(!s.form1->timer1().isActive());
        QVERIFY(!s.link->isOpen());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).toInt(), 0);
    }

    // Each call appends the line plus CRLF and creates the file if needed, so a line that already
    // ends in CRLF gets a second one. A directory in the file's place makes NotList throw
    // TextListError.
    void notListAppendsLinesAndCreatesTheFile() {
        WindowedStation s(sampleIni);
        s.form1->NotList(QStringLiteral("notlist.txt"), text::cp("79001 первая"));
        s.form1->NotList(QStringLiteral("notlist.txt"), "second\r\n");
        QFile f(s.dir.filePath(QStringLiteral("notlist.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text::cp("79001 первая") + "\r\nsecond\r\n\r\n");
        QVERIFY(QDir().mkpath(s.dir.filePath(QStringLiteral("taken.txt"))));
        QVERIFY_THROWS_EXCEPTION(TextListError, s.form1->NotList(QStringLiteral("taken.txt"), "x"));
    }

    // showList drops empty lines, decodes cp1251 and sets the window title. It returns false for a
    // file that does not exist and then leaves the title unchanged.
    void theListWindowShowsTheNonEmptyLinesOfAFile() {
        WindowedStation s(sampleIni);
        QFile f(s.dir.filePath(QStringLiteral("Alarm.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text::cp("Первая") + "\r\n\r\n" + text::cp("Вторая") + "\r\n");
        f.close();
        QVERIFY(s.form4().showList(QStringLiteral("Память тревог"), f.fileName()));
        QCOMPARE(s.form4().windowTitle(), QStringLiteral("Память тревог"));
        QCOMPARE(s.form4().ui().Memo1->toPlainText(), QStringLiteral("Первая\nВторая"));
        QVERIFY(
            !s.form4().showList(QStringLiteral("x"), s.dir.filePath(QStringLiteral("none.txt"))));
        QCOMPARE(s.form4().windowTitle(), QStringLiteral("Память тревог"));
    }

    // An empty beep.wav in voice/ is enough to be played. After N18 the sound tick plays nothing
    // for a pending incoming event; after N17, which unchecks N18, the same tick plays the beep.
    // N26 shows Alarm.txt in the list window. A modal runner that only records the dialog stands
    // in for running it, so N6 can be checked to open form6.
    void theMenusReachTheSoundTimerAndTheSmallWindows() {
        WindowedStation s(sampleIni);
        QVERIFY(QDir(s.dir.path()).mkdir(QStringLiteral("voice")));
        QFile beep(s.dir.filePath(QStringLiteral("voice/beep.wav")));
        QVERIFY(beep.open(QIODevice::WriteOnly));
        beep.close();
        QVERIFY(s.form1->timer3().isActive());
        s.ui().N18->trigger();
        s.form1->sounds().incomingEvent = true;
        s.form1->Timer3Timer();
        QCOMPARE(s.player->played, QStringList());
        s.ui().N17->trigger();
        QVERIFY(!s.ui().N18->isChecked());
        s.form1->Timer3Timer();
        QCOMPARE(s.player->played, QStringList({beep.fileName()}));

        QFile alarms(s.dir.filePath(QStringLiteral("Alarm.txt")));
        QVERIFY(alarms.open(QIODevice::WriteOnly));
        alarms.write("<First><31.12.08>\r\n");
        alarms.close();
        s.ui().N26->trigger();
        QVERIFY(s.form4().isVisible());
        QCOMPARE(s.form4().windowTitle(), QStringLiteral("Память тревог"));
        QCOMPARE(s.form4().ui().Memo1->toPlainText(), QStringLiteral("<First><31.12.08>"));

        QDialog* shown = nullptr;
        s.form1->setModalRunner([&shown](QDialog& dialog) { shown = &dialog; });
        s.ui().N6->trigger();
        QCOMPARE(shown, static_cast<QDialog*>(&s.windows->form6()));
    }

    // ComLed7 lights once FormShow opens the port. The four signal states drive ComLed1 to ComLed3
    // on refresh. Incoming data lights ComLed6, which must go out again within 2000 ms.
    void theLedsFollowTheLine() {
        WindowedStation s(sampleIni);
        QVERIFY(!s.ui().ComLed7->isOn());
        s.form1->FormShow();
        QVERIFY(s.ui().ComLed7->isOn());
        s.link->signalState = {true, false, true, false};
        s.form1->findChild<LineIndicators*>()->refresh();
        QVERIFY(s.ui().ComLed1->isOn());
        QVERIFY(!s.ui().ComLed2->isOn());
        QVERIFY(s.ui().ComLed3->isOn());
        s.link->inject("x");
        QVERIFY(s.ui().ComLed6->isOn());
        QTRY_VERIFY_WITH_TIMEOUT(!s.ui().ComLed6->isOn(), 2000);
    }

    // A left-button release on ComLed4 opens the reports window only when Shift, Ctrl and Alt are
    // all held.
    void theRingLightOpensTheReportsOnlyWithShiftCtrlAndAlt() {
        WindowedStation s(sampleIni);
        QTest::mouseRelease(s.ui().ComLed4, Qt::LeftButton,
                            Qt::ShiftModifier | Qt::ControlModifier);
        QVERIFY(!s.form5().isVisible());
        QTest::mouseRelease(s.ui().ComLed4, Qt::LeftButton,
                            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(s.form5().isVisible());
    }

    // N22 and N23 share a radio group, and so do N17 and N18. Triggering N22 unchecks N23 while
    // N17 stays checked until N18 is triggered. The popup menu's items carry a "tag" property;
    // separators are written as "-" in the expected list.
    void menusCarryTheirShortcutsAndRadioGroups() {
        WindowedStation s(sampleIni);
        QCOMPARE(s.ui().N17->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QCOMPARE(s.ui().N18->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
        QCOMPARE(s.ui().N20->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QVERIFY(s.ui().N23->isChecked());
        s.ui().N22->trigger();
        QVERIFY(!s.ui().N23->isChecked());
        QVERIFY(s.ui().N17->isChecked());
        s.ui().N18->trigger();
        QVERIFY(!s.ui().N17->isChecked());
        const QList<QAction*> popup = s.form1->popupMenu1().actions();
        QStringList tags;
        for (QAction* a : popup)
            tags << (a->isSeparator() ? QStringLiteral("-") : a->property("tag").toString());
        QCOMPARE(tags,
                 QStringList({"201", "-", "202", "203", "-", "204", "205", "206", "-", "207"}));
    }
};

// Widgets need a full QApplication, which QTEST_MAIN provides.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
