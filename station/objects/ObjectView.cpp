/*
 * Keeps the object list and the control panel in step with the events. TreeObjectRows puts one row
 * per object into a tree widget and finds an object's rows through a name table. The table is
 * built on first need and dropped on any change to the widget model's rows. ObjectView fills the
 * list from the configuration, writes an event's text and state icons to the rows, stores the
 * state key in the object's section and asks for arming sounds. f2update and follow load the
 * control panel for the chosen object or for an event's object, and follow also shows when the
 * panel switched by itself.
 */
#include "objects/ObjectView.h"

#include "config/Schema.h"
#include "objects/ObjectRegistry.h"
#include "sound/SoundRequests.h"
#include "text/Cp1251.h"

#include <QTreeWidget>

namespace tirvon::station {

namespace {

// Counts bytes up to the first CR or LF: for "a\r\nb" the scan stops at 1 and "a" is returned, and
// text with no break comes back whole.
QByteArray firstLine(const QByteArray& text) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    return text.left(end);
}
} // namespace

TreeObjectRows::TreeObjectRows(QTreeWidget& list) : list_(list) {
    QAbstractItemModel* model = list_.model();
    // Any change that can add, remove or reorder rows drops the table, so the next rowsOf builds
    // it from the rows there are at that moment.
    const auto drop = [this] {
        rows_.reset();
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &watcher_, drop);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &watcher_, drop);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &watcher_, drop);
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &watcher_, drop);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &watcher_, drop);
    // The rows' own changes (texts, icons) keep the table.
    QObject::connect(model, &QAbstractItemModel::dataChanged, &watcher_,
                     [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         // An empty roles list means any role may have changed, so it counts as a
                         // name change as well.
                         if (roles.isEmpty() || roles.contains(NameRole))
                             rows_.reset();
                     });
}

QByteArray TreeObjectRows::objectName(const QTreeWidgetItem& row) {
    return row.data(0, NameRole).toByteArray();
}

void TreeObjectRows::clearRows() {
    list_.clear();
}

void TreeObjectRows::addRow(const QByteArray& object, StateIcon icon) {
    // The cell shows the name converted to Unicode, while NameRole keeps the raw bytes so look-ups
    // compare bytes exactly; inserting the row drops the name table.
    auto* item = new QTreeWidgetItem(&list_, {text::toUnicode(object), QString()});
    item->setData(0, NameRole, object);
    item->setIcon(0, stateIcon(icon));
    item->setData(0, StateIconRole, int(icon));
}

int TreeObjectRows::rowCount() const {
    return list_.topLevelItemCount();
}

QList<QTreeWidgetItem*> TreeObjectRows::rowsOf(const QByteArray& object) const {
    // Each top-level row is appended under its name in list order, so rows sharing a name collect
    // in one list.
    if (!rows_) {
        rows_.emplace();
        for (int i = 0; i < list_.topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list_.topLevelItem(i);
            (*rows_)[objectName(*row)].append(row);
        }
    }
    // An unknown object gives an empty list, so the setters then change nothing.
    return rows_->value(object);
}

void TreeObjectRows::setRowText(const QByteArray& object, const QString& cell) {
    for (QTreeWidgetItem* row : rowsOf(object))
        row->setText(1, cell);
}

void TreeObjectRows::setRowIcon(const QByteArray& object, StateIcon icon) {
    for (QTreeWidgetItem* row : rowsOf(object)) {
        row->setIcon(0, stateIcon(icon));
        row->setData(0, StateIconRole, int(icon));
    }
}

ObjectView::ObjectView(ObjectRowsView& rows, ControlPanelView& panel, SoundRequests& sounds,
                       ini::IniFile& file, PanelSwitch& panelSwitch,
                       std::function<QDateTime()> clock)
    : rows_(rows), panel_(panel), sounds_(sounds), file_(file), panelSwitch_(panelSwitch),
      clock_(std::move(clock)) {}

void ObjectView::fill() {
    // Clearing the list drops the name table; rows are then added in the order loadObjectRows
    // gives.
    rows_.clearRows();
    for (const ObjectRow& row : loadObjectRows(file_))
        rows_.addRow(row.name, row.icon);
}

void ObjectView::setRowText(const QByteArray& object, const QByteArray& logText,
                            const QByteArray& date, const QByteArray& sendTime) {
    // The row shows the first line of the text, as a line break ends the cell.
    rows_.setRowText(object, text::toUnicode(firstLine(logText + "/" + date + "/" + sendTime)));
}

void ObjectView::applyState(const QByteArray& object, const QByteArray& logText,
                            const QByteArray& stateKey, const QByteArray& value) {
    static const QByteArray alarm = text::cp("Тревога");
    static const QByteArray armed = text::cp("На охране");
    static const QByteArray disarmed = text::cp("Снят с охраны");

    // The alarm icon depends only on the text containing the alarm word, whatever the state key
    // is.
    if (logText.contains(alarm))
        rows_.setRowIcon(object, StateIcon::Alarm);
    if (!stateKey.isEmpty()) {
        // A state of no known object is kept nowhere, rather than in a section
        // "none" that nothing reads.
        const QByteArray section = ObjectRegistry(file_).search_sect(object);
        if (section != ObjectRegistry::NoSection)
            file_.writeString(section, stateKey, value);
    }
    // The panel still shows the previous event's object: its arming state tells
    // whether this event changes it.
    const QByteArray panelArming = text::fromUnicode(panel_.armingText());
    // A sound is asked for only when the list has rows and the panel showed the opposite arming
    // state; otherwise the icon changes silently.
    const bool listHasRows = rows_.rowCount() > 0;
    if (stateKey == config::key::lArm && value == armed) {
        rows_.setRowIcon(object, StateIcon::Armed);
        if (panelArming == disarmed && listHasRows)
            sounds_.armed = true;
    }
    // Unlike the armed case, the state key is not checked: any value equal to the disarmed text
    // sets the icon.
    if (value == disarmed) {
        rows_.setRowIcon(object, StateIcon::Disarmed);
        if (panelArming == armed && listHasRows)
            sounds_.disarmed = true;
    }
}

void ObjectView::f2update(const QByteArray& object) {
    const ControlPanelData data = loadControlPanel(file_, object);
    // The operator's choice is recorded by the object's phone before the panel is filled.
    panelSwitch_.chosen(data.phone);
    panel_.fill(data);
}

void ObjectView::follow(const QByteArray& object) {
    const ControlPanelData data = loadControlPanel(file_, object);
    // The current time lets PanelSwitch judge how recently it switched; the switch is shown only
    // when followed reports a change.
    const bool switched = panelSwitch_.followed(data.phone, clock_());
    panel_.fill(data);
    if (switched)
        panel_.showSwitched();
}

} // namespace tirvon::station
