#pragma once

#include "ini/IniFile.h"
#include "objects/ControlPanelData.h"
#include "objects/ObjectRows.h"
#include "panel/PanelSwitch.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace tirvon::station {

struct SoundRequests;

// The rows of the object list as the object view changes them. Rows are found
// by their object name, exactly; two objects of one name share every change.
class ObjectRowsView {
public:
    virtual ~ObjectRowsView() = default;
    virtual void clearRows() = 0;
    virtual void addRow(const QByteArray& object, StateIcon icon) = 0;
    virtual int rowCount() const = 0;
    virtual void setRowText(const QByteArray& object, const QString& cell) = 0;
    virtual void setRowIcon(const QByteArray& object, StateIcon icon) = 0;
};

// The object rows in a tree widget: the name in column 0 (its bytes under a
// role of their own), the last event in column 1.
//
// Every event changes the rows of its object, so the rows of each name are kept
// in a table, made by one pass over the list when first needed; it is dropped
// whenever rows come, go or are reordered, or a row's name changes, by whatever
// hand.
class TreeObjectRows : public ObjectRowsView {
public:
    explicit TreeObjectRows(QTreeWidget& list);

    void clearRows() override;
    void addRow(const QByteArray& object, StateIcon icon) override;
    int rowCount() const override;
    void setRowText(const QByteArray& object, const QString& cell) override;
    void setRowIcon(const QByteArray& object, StateIcon icon) override;

    // The object name of a row.
    static QByteArray objectName(const QTreeWidgetItem& row);
    // Item data role of a row that holds the bytes of its object name.
    static constexpr int NameRole = Qt::UserRole + 2;

private:
    QList<QTreeWidgetItem*> rowsOf(const QByteArray& object) const;

    QTreeWidget& list_;
    // The connections to the list's model end with this object.
    QObject watcher_;
    mutable std::optional<QHash<QByteArray, QList<QTreeWidgetItem*>>> rows_;
};

// The control panel as the object view sees it.
class ControlPanelView {
public:
    virtual ~ControlPanelView() = default;
    virtual QString armingText() const = 0;
    virtual void fill(const ControlPanelData& data) = 0;
    // The panel has just changed its object by itself: it shows so for
    // PanelSwitch::RecentMs.
    virtual void showSwitched() = 0;
};

// The object list and its rows: filled once at start, then changed by the view
// rules of every event.
class ObjectView {
public:
    ObjectView(ObjectRowsView& rows, ControlPanelView& panel, SoundRequests& sounds,
               ini::IniFile& file, PanelSwitch& panelSwitch, std::function<QDateTime()> clock);

    void fill();

    // Rule 1: the last-event text of every row of the object.
    void setRowText(const QByteArray& object, const QByteArray& logText, const QByteArray& date,
                    const QByteArray& sendTime);
    // Rules 2 to 5: alarm icon, stored state, arming icons and their sounds.
    void applyState(const QByteArray& object, const QByteArray& logText, const QByteArray& stateKey,
                    const QByteArray& value);
    // The object the operator chose, loaded into the control panel.
    void f2update(const QByteArray& object);
    // Rule 6: the panel follows the object of an event; a change of its object
    // is shown and noted for the command buttons.
    void follow(const QByteArray& object);

    // The object name of a row.
    static QByteArray objectName(const QTreeWidgetItem& row) {
        return TreeObjectRows::objectName(row);
    }

private:
    ObjectRowsView& rows_;
    ControlPanelView& panel_;
    SoundRequests& sounds_;
    ini::IniFile& file_;
    PanelSwitch& panelSwitch_;
    std::function<QDateTime()> clock_;
};

} // namespace tirvon::station
