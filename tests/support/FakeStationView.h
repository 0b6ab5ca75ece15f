/*
 * Stands in for the station's view in tests by recording each call in public fields instead of
 * drawing anything. Panel texts go into a map keyed by the panel's number and, for most setters,
 * into the ordered events log. Object rows are kept as a list that later calls look up by object.
 * The login and modem initialisation windows finish at once by calling back into the station, so
 * station and the login account must be set before those windows are asked for.
 */
#pragma once

#include "log/LogTableModel.h"
#include "main/Station.h"
#include "objects/ObjectView.h"

#include <QList>
#include <QMap>
#include <QStringList>

// What the station shows, kept instead of shown: the status panels, the alarm
// list, the object rows and the control panel, and the modal windows it asks
// for, which are worked at once: the login with the given account, the modem
// initialisation by running its work.
class FakeStationView : public tirvon::station::StationView,
                        public tirvon::station::ObjectRowsView,
                        public tirvon::station::ControlPanelView {
public:
    using Panel = tirvon::station::StatusPanels::Panel;
    using StateIcon = tirvon::station::StateIcon;

    // One object row; its text stays empty until setRowText names its object.
    struct Row {
        QByteArray object;
        StateIcon icon;
        QString text;
    };

    // The station the modal windows answer to.
    tirvon::station::Station* station = nullptr;
    // The account handed to Station::login each time showLogin is called.
    QByteArray loginName;
    QByteArray loginPassword;

    QStringList events; // the windows asked for and the panels set, in order
    // Keyed by the panel's int value, and the latest text wins; showModemNote and showSoundNote
    // also write the SystemInfo entry here.
    QMap<int, QString> panels;
    QList<QStringList> alarmRows;
    QList<Row> rows;
    QList<QByteArray> monitor;
    QString objectWord;
    // Both stay at -1 until the view is first given a value, so a test can tell "never set" from
    // 0.
    int signalBar = -1;
    int gauge = -1;
    int panelFills = 0;
    bool canOpenDocuments = true; // the desktop has a viewer
    int panelSwitches = 0;
    int modalWindowsClosed = 0;
    // The model last shown, not owned by this view.
    tirvon::log::LogTableModel* logModel = nullptr;

    // StationView
    void setPanelText(Panel panel, const QString& text) override {
        panels[panel] = text;
        // For example, text "Ready" on panel 2 logs "panel 2 Ready".
        events.append(QStringLiteral("panel %1 %2").arg(int(panel)).arg(text));
    }
    // A panel never set reads as an empty string.
    QString panelText(Panel panel) const override { return panels.value(panel); }
    void showExchangeOutcome(tirvon::modem::ExchangeOutcome) override {}
    // Unlike showSoundNote, this leaves no entry in events.
    void showModemNote(const QString& text) override { panels[Panel::SystemInfo] = text; }
    void addAlarmRow(const QString& object, const QString& text, const QString& arrival) override {
        alarmRows.append({object, text, arrival});
    }
    int alarmRowCount() const override { return int(alarmRows.size()); }
    void setSignalBar(int position) override { signalBar = position; }
    void showLogModel(tirvon::log::LogTableModel& model) override { logModel = &model; }
    void setObjectWord(const QString& word) override { objectWord = word; }
    void showMonitorEntry(const QByteArray& buffer) override { monitor.append(buffer); }
    void showSoundNote(const QString& text) override {
        panels[Panel::SystemInfo] = text;
        events.append(QStringLiteral("sound note ") + text);
    }
    void showList(const QString& title, const QString& path) override {
        events.append(QStringLiteral("list %1 %2").arg(title, path));
    }
    bool openDocument(const QString& path) override {
        events.append(QStringLiteral("open ") + path);
        // The event is logged whether or not opening succeeds.
        return canOpenDocuments;
    }
    void showLogin(const QList<QByteArray>&, bool) override {
        // Logged before the callback, so whatever the station does during login appears after
        // "login" in events; without a station only the event is recorded.
        events.append(QStringLiteral("login"));
        if (station)
            station->login(loginName, loginPassword);
    }
    void showModemInitialisation() override {
        events.append(QStringLiteral("modem initialisation"));
        if (station)
            station->runModemStartup();
    }
    void setGauge(int percent) override { gauge = percent; }
    void setResultLine(const QString&) override {}
    void closeModalWindows() override { ++modalWindowsClosed; }
    void showReports() override { events.append(QStringLiteral("reports")); }

    // ObjectRowsView
    void clearRows() override { rows.clear(); }
    void addRow(const QByteArray& object, StateIcon icon) override {
        rows.append({object, icon, QString()});
    }
    int rowCount() const override { return int(rows.size()); }
    void setRowText(const QByteArray& object, const QString& cell) override {
        // Every row with this object is updated, so duplicates all change and an unknown object
        // changes nothing.
        for (Row& row : rows)
            if (row.object == object)
                row.text = cell;
    }
    void setRowIcon(const QByteArray& object, StateIcon icon) override {
        for (Row& row : rows)
            if (row.object == object)
                row.icon = icon;
    }

    // ControlPanelView
    QString armingText() const override { return QString(); }
    // Only the count is kept, not the data.
    void fill(const tirvon::station::ControlPanelData&) override { ++panelFills; }
    void showSwitched() override { ++panelSwitches; }
};
