/*
 * Makes the given columns of a tree widget follow their contents, never going below the widths
 * they had when this was called.
 */
#include "widgets/ColumnFit.h"

#include <QTreeWidget>

#include <limits>

namespace tirvon::station {

void keepColumnsFitted(QTreeWidget& list, const QList<int>& columns) {
    QList<int> least;
    for (const int column : columns)
        least.append(list.columnWidth(column));
    // The lambda holds copies of columns and least, so it outlives this call; a dataChanged range
    // refits only the listed columns inside it, and an insert refits them all.
    const auto fit = [&list, columns, least](int first, int last) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            if (column < first || column > last)
                continue;
            list.resizeColumnToContents(column);
            if (list.columnWidth(column) < least[i])
                list.setColumnWidth(column, least[i]);
        }
    };
    QAbstractItemModel* model = list.model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &list,
                     [fit] { fit(0, std::numeric_limits<int>::max()); });
    QObject::connect(
        model, &QAbstractItemModel::dataChanged, &list,
        [fit](const QModelIndex& from, const QModelIndex& to) { fit(from.column(), to.column()); });
}

} // namespace tirvon::station
