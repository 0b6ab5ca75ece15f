/*
 * Checks a grid model over a log table: its five column titles and the renamable object column,
 * read-only rows that give each record's fields as text in table order, new rows after appends
 * either at once or when a RowBurst ends, emptying when detached, correct reads in any order over
 * many rows, and empty cells for records that a shortened file lost. Each case builds its own
 * table file through tableWith and points a LogTableModel at it with setTable. After records are
 * appended to the table, the model takes them up only when recordsAppended is called.
 */
#include "LogSamples.h"
#include "log/LogTable.h"
#include "log/LogTableModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tirvon;
using namespace tirvon::log;
using namespace tirvon::log::samples;

namespace {

// A row of the grid as it should read: date, object, arrival, sending, event.
QStringList shown(const LogRecord& r) {
    // Gives the expected cell texts for a record: each field is converted with text::toUnicode, so
    // a wrong column order or wrong decoding shows up as a difference between the two lists.
    return {text::toUnicode(r.date), text::toUnicode(r.bank), text::toUnicode(r.time),
            text::toUnicode(r.timeo), text::toUnicode(r.mail)};
}

// Reads a row back as its display texts across every column the model reports. An index past the
// end yields an invalid QVariant, whose toString is an empty string.
QStringList row(const LogTableModel& model, int row) {
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

} // namespace

class LogModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Counts the files made so far, so each call to tableWith writes a new name, m1.dbf, then
    // m2.dbf, in the same temporary directory.
    int serial_ = 0;

    // Creates an empty table file, opens it and appends the records in order. The caller keeps the
    // returned owner alive for as long as a model reads from the table.
    std::unique_ptr<LogTable> tableWith(const QList<LogRecord>& records) {
        const QString path = dir_.filePath(QStringLiteral("m%1.dbf").arg(++serial_));
        LogTable::create(path);
        auto table = LogTable::open(path);
        for (const LogRecord& r : records)
            table->append(r);
        return table;
    }

private slots:
    // setBankTitle must rename only the object column and emit headerDataChanged exactly once.
    void columnsCarryTheGridTitles() {
        LogTableModel model;
        QCOMPARE(model.columnCount(), 5);
        QStringList titles;
        for (int c = 0; c < model.columnCount(); ++c)
            titles << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles,
                 QStringList({"Дата", "Банкомат", "Время прихода", "Время отправки", "Событие"}));
        QSignalSpy changed(&model, &QAbstractItemModel::headerDataChanged);
        model.setBankTitle(QStringLiteral("Объект"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.headerData(LogTableModel::BankColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Объект"));
    }

    // A model without a table has no rows. Once a table is set, rows follow the records one to
    // one. Cells are display-only, with no editable flag and no EditRole data, and the row one
    // past the end yields no data.
    void rowsShowTheRecordsInTableOrder() {
        const auto table = tableWith(tricky());
        LogTableModel model;
        QCOMPARE(model.rowCount(), 0);
        model.setTable(table.get());
        QCOMPARE(model.rowCount(), tricky().size());
        for (int i = 0; i < tricky().size(); ++i)
            QCOMPARE(row(model, i), shown(tricky()[i]));
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
        QVERIFY(!model.data(model.index(tricky().size(), 0)).isValid());
    }

    // Appending to the table alone does not change the model. recordsAppended brings both new
    // records in as one rowsInserted signal. A second call with nothing new emits nothing.
    void appendedRecordsBecomeNewRows() {
        const auto table = tableWith({tricky()[0]});
        LogTableModel model;
        model.setTable(table.get());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        table->append(tricky()[1]);
        table->append(tricky()[2]);
        model.recordsAppended();
        QCOMPARE(inserted.count(), 1);
        // The arguments of rowsInserted are parent, first and last, so indexes 1 and 2 are the
        // first and last inserted rows.
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(inserted[0][2].toInt(), 2);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(row(model, 2), shown(tricky()[2]));
        model.recordsAppended();
        QCOMPARE(inserted.count(), 1);
    }

    // Appends inside bursts (nested: only the outermost counts) become rows in
    // one insertion per model when the burst ends; a model gone meanwhile is
    // left out, one whose table was replaced counts the new table.
    void appendsOfABurstBecomeRowsOnceItEnds() {
        // The table that gets two appends during the burst, a table that already holds two
        // records, and a table that gets one append before otherModel is moved off it.
        const auto table = tableWith({tricky()[0]});
        const auto other = tableWith({tricky()[0], tricky()[1]});
        const auto replaced = tableWith({tricky()[0]});
        LogTableModel model, otherModel;
        auto gone = std::make_unique<LogTableModel>();
        model.setTable(table.get());
        otherModel.setTable(replaced.get());
        gone->setTable(table.get());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy otherInserted(&otherModel, &QAbstractItemModel::rowsInserted);
        {
            const RowBurst outer;
            for (int i = 1; i <= 2; ++i) {
                const RowBurst inner;
                table->append(tricky()[i]);
                model.recordsAppended();
                gone->recordsAppended();
            }
            replaced->append(tricky()[1]);
            otherModel.recordsAppended();
            otherModel.setTable(other.get()); // two rows: what the burst's end finds
            gone.reset();
            // Inside the burst, no insertion has reached the model, and its row count is still the
            // one record it started with.
            QCOMPARE(inserted.count(), 0);
            QCOMPARE(model.rowCount(), 1);
        }
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(inserted[0][2].toInt(), 2);
        QCOMPARE(row(model, 2), shown(tricky()[2]));
        // otherModel must see no insertion at all, yet it shows the two rows of the table it was
        // switched to.
        QCOMPARE(otherInserted.count(), 0);
        QCOMPARE(otherModel.rowCount(), 2);
        // Outside a burst an append shows at once again.
        table->append(tricky()[3]);
        model.recordsAppended();
        QCOMPARE(inserted.count(), 2);
    }

    // After a null table is set, there are zero rows and no data at 0,0, and recordsAppended adds
    // nothing.
    void detachingEmptiesTheModel() {
        const auto table = tableWith(tricky());
        LogTableModel model;
        model.setTable(table.get());
        model.setTable(nullptr);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.data(model.index(0, 0)).isValid());
        model.recordsAppended();
        QCOMPARE(model.rowCount(), 0);
    }

    // More rows than the cache holds, read in an order that evicts and refills it.
    void rowsReadBackRightWhateverTheOrder() {
        QList<LogRecord> records;
        for (int i = 0; i < 1500; ++i)
            records << burstRecord(i);
        const auto table = tableWith(records);
        LogTableModel model;
        model.setTable(table.get());
        QCOMPARE(model.rowCount(), 1500);
        // Jumps between both ends and the middle and revisits rows 0 and 1499 after others. The
        // loops below then stride up by 7 and down by 13.
        for (const int i : {1499, 0, 700, 1498, 1, 1200, 3, 600, 0, 1499})
            QCOMPARE(row(model, i), shown(records[i]));
        for (int i = 0; i < 1500; i += 7)
            QCOMPARE(row(model, i), shown(records[i]));
        for (int i = 1499; i >= 0; i -= 13)
            QCOMPARE(row(model, i), shown(records[i]));
    }

    // A file cut short under an open table: the rows it lost show empty.
    void rowsOfALostRecordShowEmpty() {
        const auto writer = tableWith(tricky());
        // writer holds the file open for writing. table is a second, read-only handle on the same
        // path.
        const auto table = LogTable::open(writer->path(), LogTable::Access::ReadOnly);
        // The file is cut to a length at which, as the checks below expect, record 1 still reads
        // whole and record 2 does not.
        QFile::resize(writer->path(), 257 + 776 * 2 + 100);
        LogTableModel model;
        model.setTable(table.get());
        QCOMPARE(model.rowCount(), tricky().size());
        QCOMPARE(row(model, 1), shown(tricky()[1]));
        QVERIFY(!model.data(model.index(2, 0)).isValid());
        QVERIFY(!model.data(model.index(4, 4)).isValid());
        // The failed read left nothing behind that passes for the record read
        // before it.
        QCOMPARE(table->record(1), tricky()[1]);
        // The read of record 2 must throw LogError. Afterwards, row 0 must still read correctly.
        QVERIFY_THROWS_EXCEPTION(LogError, table->record(2));
        QCOMPARE(row(model, 0), shown(tricky()[0]));
    }
};

// Runs the slots with a core application only, because the model needs no widgets.
QTEST_GUILESS_MAIN(LogModelTest)
#include "test_log_model.moc"
