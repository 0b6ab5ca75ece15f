/*
 * Keeps the station's event log table and the grid model that shows it. bind only stores the path;
 * open opens the table for appending on first use and hands it to the model; close detaches the
 * model before releasing the table. addtables writes records stamped with the current operator and
 * updates the object view.
 */
#include "log/EventLog.h"

#include "objects/ObjectView.h"

namespace tirvon::station {

EventLog::EventLog(ObjectView& view, std::function<QByteArray()> currentOperator)
    : view_(view), currentOperator_(std::move(currentOperator)) {}

EventLog::~EventLog() {
    close();
}

void EventLog::bind(const QString& tablePath) {
    path_ = tablePath;
}

void EventLog::open() {
    if (table_)
        return;
    table_ = log::LogTable::open(path_, log::LogTable::Access::Append);
    model_.setTable(table_.get());
}

void EventLog::sync() {
    if (table_)
        table_->sync();
}

void EventLog::close() {
    model_.setTable(nullptr);
    table_.reset();
}

void EventLog::append(log::LogRecord record) {
    record.alarm = false;
    record.admin = currentOperator_();
    table_->append(record);
    model_.recordsAppended();
}

void EventLog::addtables(const QByteArray& stateKey, const QByteArray& value,
                         const QByteArray& object, const QByteArray& date,
                         const QByteArray& arrival, const QByteArray& sending,
                         const QByteArray& logText) {
    // Opening again is a no-op once a table is open, so every event goes to the one table.
    open();
    log::LogRecord record;
    record.bank = object;
    record.date = date;
    record.time = arrival;
    record.timeo = sending;
    record.mail = logText;
    if (!stateKey.isEmpty()) {
        append(record);
        view_.setRowText(object, logText, date, sending);
        view_.applyState(object, logText, stateKey, value);
    }
    // Plain events, which come with an empty state key, are logged without a state change; in
    // every case the view then follows the object.
    if (value == PlainEvent) {
        append(record);
        view_.setRowText(object, logText, date, sending);
    }
    view_.follow(object);
}

} // namespace tirvon::station
