/*
 * Drives the station's object list, control panel and registry against an INI file kept in a
 * temporary file. The Objects fixture wires a tree widget, a TForm2 panel, sound requests and a
 * panel switch into an ObjectView over that file, and fills the list once on construction. Each
 * slot then calls setRowText, f2update or applyState and checks the row cells, state icons, panel
 * widgets, sounds and keys written back. ObjectRegistry and loadControlPanel are read against the
 * same file without the view. The twins content holds a repeated Name, a repeated Phone and a
 * section with no Name, so every look-up meets duplicates.
 */
#include "TempIniFile.h"
#include "objects/ControlPanelData.h"
#include "objects/ObjectRegistry.h"
#include "objects/ObjectRows.h"
#include "objects/ObjectView.h"
#include "sound/SoundRequests.h"
#include "text/Cp1251.h"
#include "windows/TForm2.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tirvon;
using namespace tirvon::station;
using text::cp;

namespace {

// Converts a UTF-8 literal to the encoding the file and views hold, so Cyrillic literals compare
// byte for byte with what the code under check stores and returns.
QByteArray u(const char* utf8) {
    return cp(utf8);
}

// Members are built in declaration order, and the file comes from the TempIniFile base before any
// of them. So list, panel, sounds, rows and panelSwitch exist before view takes references to
// them, and moving view above them would hand it unbuilt objects. The view reads the clock through
// QDateTime::currentDateTime.
struct Objects : TempIniFile {
    QTreeWidget list;
    TForm2 panel;
    SoundRequests sounds;
    TreeObjectRows rows{list};
    PanelSwitch panelSwitch;
    ObjectView view{rows, panel, sounds, file, panelSwitch, &QDateTime::currentDateTime};

    // Two columns are set before fill because icon reads column 0 and rowText reads column 1; with
    // the default single column, column 1 would never be shown.
    explicit Objects(const QByteArray& content) : TempIniFile(content) {
        list.setColumnCount(2);
        view.fill();
    }
    // Column 1 holds the last event text of the row's object, and it stays empty until an event
    // arrives.
    QString rowText(int row) const { return list.topLevelItem(row)->text(1); }
    // The state is kept as an int under StateIconRole in column 0 and is cast back for comparison.
    StateIcon icon(int row) const {
        return StateIcon(list.topLevelItem(row)->data(0, StateIconRole).toInt());
    }
    // "<absent>" tells a key that was never written apart from one written with an empty value.
    QByteArray read(const QByteArray& section, const QByteArray& key) {
        return file.readString(section, key, "<absent>");
    }
};

// File order is Bank4, Bank2, Bank3, Bank7. Bank4 and Bank2 share Name=Twin, Bank2 and Bank7 share
// Phone=7002, and Bank3 has no Name. Bank2 has no lArm, while Bank4 stores the alarm text and
// Bank7 the armed text, so the three stored states each appear once.
const QByteArray twins = "[Bank4]\r\nName=Twin\r\nPhone=7004\r\nlArm=" + u("Тревога") +
                         "\r\n"
                         "[Bank2]\r\nName=Twin\r\nPhone=7002\r\n"
                         "[Bank3]\r\nPhone=7003\r\n"
                         "[Bank7]\r\nName=Other\r\nPhone=7002\r\nlArm=" +
                         u("На охране") + "\r\n";

} // namespace

class ObjectsTest : public QObject {
    Q_OBJECT
private slots:
    void lookupsTakeTheLowestSectionAndAnswerNoneOtherwise() {
        Objects o(twins);
        ObjectRegistry registry(o.file);
        // Bank2 wins over Bank4 although Bank4 comes first in the file, so the lowest section
        // number decides and not file order. The phone look-up picks Bank2 over Bank7 the same
        // way.
        QCOMPARE(registry.search_sect("Twin"), QByteArray("Bank2"));
        QCOMPARE(registry.search_sect_phone("7002"), QByteArray("Bank2"));
        // Name matching is case-sensitive and phone matching is exact, so "twin" and "+7002" both
        // fall through to "none".
        QCOMPARE(registry.search_sect("twin"), QByteArray("none"));
        QCOMPARE(registry.search_sect_phone("+7002"), QByteArray("none"));
        // A section without Name is found under the look-ups' default, never as "None".
        QCOMPARE(registry.search_sect(u("Без имени")), QByteArray("Bank3"));
        // "None" is what the list shows for a nameless object, yet it never resolves to that
        // section.
        QCOMPARE(registry.search_sect("None"), QByteArray("none"));
    }

    void theListShowsEveryObjectWithItsStoredState() {
        Objects o(twins);
        // Rows follow section number, Bank2, Bank3, Bank4, Bank7, and not file order, so row 1 is
        // the nameless Bank3. Icons come from the stored lArm: missing gives Disarmed, Bank4's
        // text gives Alarm, Bank7's gives Armed.
        QCOMPARE(o.list.topLevelItemCount(), 4);
        QCOMPARE(o.list.topLevelItem(0)->text(0), QStringLiteral("Twin"));
        QCOMPARE(o.list.topLevelItem(1)->text(0), QStringLiteral("None"));
        QCOMPARE(o.icon(0), StateIcon::Disarmed);
        QCOMPARE(o.icon(2), StateIcon::Alarm);
        QCOMPARE(o.icon(3), StateIcon::Armed);
    }

    void anEventChangesEveryRowOfItsNameAndOnlyThose() {
        Objects o(twins);
        // The cell joins event, date and time with '/'. Rows 0 and 2 (Bank2 and Bank4) both carry
        // "Twin" and both change.
        o.view.setRowText("Twin", "> IN3 OPEN", "09.12.26", "12:32:00");
        QCOMPARE(o.rowText(0), QStringLiteral("> IN3 OPEN/09.12.26/12:32:00"));
        QCOMPARE(o.rowText(2), QStringLiteral("> IN3 OPEN/09.12.26/12:32:00"));
        QCOMPARE(o.rowText(1), QString());
        QCOMPARE(o.rowText(3), QString());
        // A line break ends what the cell shows.
        o.view.setRowText("Other", "> POWER FAULT\r", "09.12.26", "12:33:00");
        QCOMPARE(o.rowText(3), QStringLiteral("> POWER FAULT"));
    }

    void anAlarmThenAnArmingTurnsTheRowRedThenGreen() {
        Objects o(twins);
        // The panel is loaded before the events because applyState compares with the panel's
        // loaded state.
        o.view.f2update("Twin");
        // This event turns both Twin rows to Alarm even though its key is lIN3 and not lArm.
        o.view.applyState("Twin", u("Тревога!!! Вход 3 OPEN"), "lIN3", "OPEN");
        QCOMPARE(o.icon(0), StateIcon::Alarm);
        QCOMPARE(o.icon(2), StateIcon::Alarm);
        // The key is written only to Bank2, the section the look-up resolves, while the icon
        // changes on every row with the name.
        QCOMPARE(o.read("Bank2", "lIN3"), QByteArray("OPEN"));
        QCOMPARE(o.read("Bank4", "lIN3"), QByteArray("<absent>"));
        o.view.applyState("Twin", "> ARM", "lArm", u("На охране"));
        QCOMPARE(o.icon(0), StateIcon::Armed);
        QCOMPARE(o.icon(2), StateIcon::Armed);
        QCOMPARE(o.read("Bank2", "lArm"), u("На охране"));
    }

    void eachStateIconIsDrawnOnceForTheStationsLife() {
        // A new icon at each event would fill Qt's pixmap cache over months.
        const StateIcon states[] = {StateIcon::Disarmed, StateIcon::Alarm, StateIcon::Armed};
        QSet<qint64> keys;
        for (const StateIcon state : states) {
            // Asking twice for one state returns the same cache key, so the pixmap is reused
            // rather than drawn again. The set of three then shows that no two states share a
            // pixmap.
            QCOMPARE(stateIcon(state).cacheKey(), stateIcon(state).cacheKey());
            keys.insert(stateIcon(state).cacheKey());
        }
        QCOMPARE(keys.size(), 3);
    }

    void armingSoundsCompareWithThePanelAsItWasLoaded() {
        Objects o("[Bank1]\r\nName=A\r\nlArm=" + u("Снят с охраны") + "\r\n");
        // The panel now shows the disarmed state loaded from lArm, so the arming event that
        // follows counts as a change and requests the armed sound.
        o.view.f2update("A");
        o.view.applyState("A", "> ARM", "lArm", u("На охране"));
        QVERIFY(o.sounds.armed);
        QVERIFY(!o.sounds.disarmed);
        // The panel still shows the disarmed state: no disarming sound either.
        o.view.applyState("A", "> DISARM", "lArm", u("Снят с охраны"));
        QVERIFY(!o.sounds.disarmed);
        // After a reload the panel shows the stored disarmed text, confirming that applyState
        // wrote lArm even when it played no sound.
        o.view.f2update("A");
        QCOMPARE(o.panel.armingText(), QStringLiteral("Снят с охраны"));
        o.view.applyState("A", "> ARM", "lArm", u("На охране"));
        // The reload after arming makes the panel show the armed state. Clearing the sounds then
        // isolates the disarming request.
        o.view.f2update("A");
        o.sounds.clear();
        o.view.applyState("A", "> DISARM", "lArm", u("Снят с охраны"));
        QVERIFY(o.sounds.disarmed);
        QCOMPARE(o.icon(0), StateIcon::Disarmed);
    }

    void armingCountsOnlyUnderTheExactKey() {
        Objects o("[Bank1]\r\nName=A\r\n");
        // Arming is recognised only under the exact key "lArm", so "LARM" leaves the icon
        // Disarmed. The file still treats "LARM" and "lArm" as one key.
        o.view.applyState("A", "> x", "LARM", u("На охране"));
        QCOMPARE(o.icon(0), StateIcon::Disarmed);
        QCOMPARE(o.read("Bank1", "lArm"), u("На охране")); // the same key for the file
    }

    void aStateOfAnUnknownObjectIsKeptNowhere() {
        Objects o(twins);
        // "Ghost" resolves to "none". applyState must neither create a section of that name nor
        // write the key into any existing section.
        o.view.applyState("Ghost", "> IN1 OPEN", "lIN1", "OPEN");
        QVERIFY(!o.file.sectionExists("none"));
        QVERIFY(!o.file.snapshot()->hasKey("Bank2", "lIN1"));
    }

    void eventsOfAnObjectWithoutNameChangeNoRowButKeepItsState() {
        Objects o(twins);
        // The nameless default finds Bank3 for applyState, but setRowText leaves row 1 unchanged
        // because that row is shown as "None".
        o.view.setRowText(u("Без имени"), "> IN1 OPEN", "09.12.26", "12:00:00");
        o.view.applyState(u("Без имени"), "> IN1 OPEN", "lIN1", "OPEN");
        QCOMPARE(o.rowText(1), QString());
        QCOMPARE(o.read("Bank3", "lIN1"), QByteArray("OPEN"));
    }

    void thePanelLoadsEveryFieldWithTheStationsDefaults() {
        Objects o("[Bank1]\r\nName=A\r\n");
        // Bank1 has only Name, so every other field checked below falls back to the station's
        // defaults.
        const ControlPanelData d = loadControlPanel(o.file, "A");
        QCOMPARE(d.name, QByteArray("A"));
        QCOMPARE(d.address, u("Без адреса"));
        QCOMPARE(d.phone, QByteArray("None"));
        QCOMPARE(d.dtmfPassword, QByteArray("None"));
        QCOMPARE(d.arming, u("Неизвестно"));
        QCOMPARE(d.power, QByteArray("None"));
        QCOMPARE(d.battery, QByteArray("None"));
        QCOMPARE(d.inputs[0].displayName, QByteArray("..."));
        QCOMPARE(d.inputs[0].state, QByteArray("?"));
        QCOMPARE(d.batteryName, u("Заряд батареи, %"));
        QCOMPARE(d.powerName, u("Внешнее питание"));
        for (const auto& p : d.testPoints)
            QCOMPARE(p, (config::TestPoint{0, "00:00"}));
        QVERIFY(!d.alarmWithoutTest);
        QCOMPARE(d.testTolerance, QByteArray("05"));
        // An unknown object still loads, with the nameless default as its name.
        const ControlPanelData unknown = loadControlPanel(o.file, "Ghost");
        QCOMPARE(unknown.name, u("Без имени"));
    }

    void statesFollowTheCurrentShortNames() {
        // BaseStation maps input 1 to the short name D1 and sets the visible names of inputs,
        // outputs, battery and power. Bank1 stores states under "l" plus the short name, and
        // lTTIME holds four "kind.time" test points.
        Objects o("[BaseStation]\r\nIN1_SN=D1\r\nIN1_VN=" + u("Дверь") +
                  "\r\nOUT3_VN=Out3\r\nOUT4_VN=Out4\r\n"
                  "BATTERY=Bat\r\nPOWER=" +
                  u("Сеть") +
                  "\r\n"
                  "[Bank1]\r\nName=A\r\nlD1=OPEN\r\nlIN1=stale\r\nlOUT3=ON\r\nlOUT4="
                  "OFF\r\nlBATTERY=80\r\n"
                  "lTTIME=1.08:30 x.09:00 0.10:15 5.23:59\r\nTALARM=-1\r\nTNOTTEST=7\r\n");
        o.view.f2update("A");
        const auto& ui = o.panel.ui();
        QCOMPARE(o.panel.windowTitle(), QStringLiteral("A"));
        QCOMPARE(ui.IN1_->text(), QStringLiteral("Дверь"));
        // IN1_SN=D1 makes input 1 read lD1, so OPEN is shown and the stale lIN1 is ignored.
        QCOMPARE(ui.IN_1->text(), QStringLiteral("OPEN"));
        QCOMPARE(ui.OUT3_->text(), QStringLiteral("Out3"));
        QCOMPARE(ui.OUT_3->text(), QStringLiteral("ON"));
        QCOMPARE(ui.OUT4_->text(), QStringLiteral("Out4"));
        QCOMPARE(ui.OUT_4->text(), QStringLiteral("OFF"));
        QCOMPARE(ui.OUT_5->text(), QStringLiteral("?"));
        // The battery's visible name gets ", %" appended, as the default "Заряд батареи, %" has
        // it.
        QCOMPARE(ui.BAT->text(), QStringLiteral("Bat, %"));
        QCOMPARE(ui.lBat->text(), QStringLiteral("80"));
        QCOMPARE(ui.PIT->text(), QStringLiteral("Сеть"));
        QCOMPARE(ui.ComboBox1->currentText(), QStringLiteral("Каждый день"));
        QCOMPARE(ui.MaskEdit1->text(), QStringLiteral("08:30"));
        // A day kind that is not a digit shows as inactive, and loading goes on.
        QCOMPARE(ui.ComboBox2->currentText(), QStringLiteral("Не активна"));
        QCOMPARE(ui.MaskEdit2->text(), QStringLiteral("09:00"));
        QCOMPARE(ui.ComboBox3->currentText(), QStringLiteral("Не активна"));
        QCOMPARE(ui.ComboBox4->currentText(), QStringLiteral("Каждый день"));
        QCOMPARE(ui.MaskEdit4->text(), QStringLiteral("23:59"));
        // TALARM=-1 ticks CheckBox1, and TNOTTEST=7 goes to MaskEdit5 as it stands.
        QVERIFY(ui.CheckBox1->isChecked());
        QCOMPARE(ui.MaskEdit5->text(), QStringLiteral("7"));
        QVERIFY(!ui.GroupBox1->isHidden());
    }

    void testPointsOffShowFourInactivePoints() {
        Objects o("[Bank1]\r\nName=A\r\nlTTIME=1.08:30 0.00:00 0.00:00 "
                  "0.00:00\r\n[Bank2]\r\nName=B\r\nlTTIME=OFF\r\n");
        // Loading B after A reuses one panel, so lTTIME=OFF must reset all four points that A had
        // filled, setting each kind to index 0 and each time to 00:00.
        o.view.f2update("A");
        o.view.f2update("B");
        const auto& ui = o.panel.ui();
        for (QComboBox* c : {ui.ComboBox1, ui.ComboBox2, ui.ComboBox3, ui.ComboBox4})
            QCOMPARE(c->currentIndex(), 0);
        for (QLineEdit* e : {ui.MaskEdit1, ui.MaskEdit2, ui.MaskEdit3, ui.MaskEdit4})
            QCOMPARE(e->text(), QStringLiteral("00:00"));
    }

    void everyCommandButtonCarriesItsTag() {
        TForm2 panel;
        const QList<QPair<int, const char*>> buttons = {
            {201, "ARM"},          {202, "DISARM"},       {203, "sbRele1On"},
            {204, "sbRele2On"},    {205, "sbRele1Off"},   {206, "sbRele2Off"},
            {207, "sbOutZumOn"},   {211, "sbUnivOn"},     {212, "sbOutZumOff"},
            {216, "sbUnivOff"},    {500, "sbSetTime"},    {501, "SpeedButton1"},
            {502, "SpeedButton4"}, {503, "SpeedButton2"}, {504, "SpeedButton6"},
            {505, "SpeedButton5"}};
        // Each tag must find the button of that object name, and a wrong mapping fails on the name
        // compare.
        for (const auto& [tag, name] : buttons)
            QCOMPARE(panel.buttonByTag(tag)->objectName(), QString::fromLatin1(name));
        QVERIFY(!panel.ui().AutoButton->isEnabled());
    }
};

QTEST_MAIN(ObjectsTest)
#include "test_objects.moc"
