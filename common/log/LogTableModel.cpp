/*
 * Presents a log table to a Qt view, one row per record or per chosen record index, reading each
 * record's fields only when a row is shown and keeping the converted texts in a cache. reset is
 * the one path that swaps the table and clears the row count and the cache. Growth arrives through
 * recordsAppended, which a RowBurst on the same thread defers: each model queues itself once, and
 * the outermost burst's destructor calls each model that still exists.
 */
#include "log/LogTableModel.h"
#include "log/LogTable.h"
#include "text/Cp1251.h"

#include <QPointer>
#include <utility>

namespace tirvon::log {

namespace {

// The open bursts of this thread and the models whose rows wait for their end,
// in the order of their first append.
struct OpenBursts {
    int depth = 0;
    QList<QPointer<LogTableModel>> waiting;
};

// Per thread, so a burst open on one thread never holds back models notified on another.
thread_local OpenBursts bursts;

} // namespace

RowBurst::RowBurst() {
    ++bursts.depth;
}

RowBurst::~RowBurst() {
    if (--bursts.depth > 0)
        return;
    // The list is emptied before the calls, so appends made during them go to a fresh list;
    // QPointer skips models destroyed while waiting.
    for (const QPointer<LogTableModel>& model : std::exchange(bursts.waiting, {})) {
        if (model)
            model->recordsAppended();
    }
}

LogTableModel::LogTableModel(QObject* parent)
    : LogTableModel({{LogField::Date, QStringLiteral("Дата"), 80},
                     {LogField::Bank, QString(), 250},
                     {LogField::Time, QStringLiteral("Время прихода"), 113},
                     {LogField::TimeO, QStringLiteral("Время отправки"), 115},
                     {LogField::Mail, QStringLiteral("Событие"), 0}},
                    parent) {}

LogTableModel::LogTableModel(std::vector<LogColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)),
      bankTitle_(QStringLiteral("Банкомат")) {}

void LogTableModel::reset(const LogTable* table, std::optional<std::vector<int>> records) {
    beginResetModel();
    table_ = table;
    // Detaching with a null table also drops any chosen records.
    records_ = table ? std::move(records) : std::nullopt;
    // With chosen records {5, 2} the model shows 2 rows whatever the table's size.
    rows_ = !table ? 0 : records_ ? int(records_->size()) : table->recordCount();
    // The cache is keyed by row number, so rows kept from the old table would show its texts.
    cache_.clear();
    endResetModel();
}

void LogTableModel::setTable(const LogTable* table) {
    reset(table, std::nullopt);
}

void LogTableModel::setTable(const LogTable* table, std::vector<int> records) {
    reset(table, std::move(records));
}

void LogTableModel::setBankTitle(const QString& title) {
    bankTitle_ = title;
    for (int c = 0; c < int(columns_.size()); ++c) {
        // Only an untitled column shows bankTitle_, so only its header is announced as changed.
        if (columns_[size_t(c)].title.isEmpty())
            emit headerDataChanged(Qt::Horizontal, c, c);
    }
}

void LogTableModel::recordsAppended() {
    if (records_)
        return; // a choice of records stays as it was made
    if (bursts.depth > 0) {
        if (!bursts.waiting.contains(this))
            bursts.waiting.append(this);
        return;
    }
    const int count = table_ ? table_->recordCount() : 0;
    if (count > rows_) {
        // With rows_ 10 and count 13, rows 10 to 12 are inserted.
        beginInsertRows(QModelIndex(), rows_, count - 1);
        rows_ = count;
        endInsertRows();
    } else if (count < rows_) {
        // A table that shrank cannot be shown as an insertion, so the model resets.
        setTable(table_);
    }
}

int LogTableModel::columnWidth(int column) const {
    return column >= 0 && column < int(columns_.size()) ? columns_[size_t(column)].width : 0;
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

const QStringList* LogTableModel::row(int index) const {
    if (const QStringList* cached = cache_.object(index))
        return cached;
    LogRecord record;
    try {
        // A LogError caches nothing, so the read is tried again the next time the row is asked
        // for.
        record = table_->record(records_ ? (*records_)[size_t(index)] : index);
    } catch (const LogError&) {
        return nullptr;
    }
    auto* fresh = new QStringList;
    for (const LogColumn& column : columns_)
        fresh->append(text::toUnicode(record.text(column.field)));
    cache_.insert(index, fresh);
    return fresh;
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
    // These checks keep row() from going past the chosen records or reading through a null table.
    if (role != Qt::DisplayRole || !table_ || !index.isValid() || index.row() >= rows_ ||
        index.column() >= columnCount())
        return {};
    const QStringList* r = row(index.row());
    if (!r)
        return {};
    return r->at(index.column());
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columnCount())
        return {};
    const QString& title = columns_[size_t(section)].title;
    return title.isEmpty() ? bankTitle_ : title;
}

Qt::ItemFlags LogTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace tirvon::log
