#pragma once

#include <QList>

class QTreeWidget;

namespace tirvon::station {

// Keeps columns of a list as wide as their widest content, and never narrower
// than the width they have now, as rows come and their texts change: an
// object's name or an alarm's time is never cut off.
void keepColumnsFitted(QTreeWidget& list, const QList<int>& columns);

} // namespace tirvon::station
