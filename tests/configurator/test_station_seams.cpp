#include "config/TestPoints.h"
#include "supervision/TestSupervision.h"

#include <QTest>

using namespace tirvon;

// What the configurator says of the station, checked against the station's own
// code.
class StationSeamsTest : public QObject {
    Q_OBJECT
private slots:
    // The object editor's hint names this least tolerance for an empty field.
    void anEmptyToleranceGivesTheLeastOne() {
        QCOMPARE(station::TestSupervision::toleranceMinutes(""), config::LeastToleranceMinutes);
        QCOMPARE(station::TestSupervision::toleranceMinutes("00"), config::LeastToleranceMinutes);
    }
};

QTEST_GUILESS_MAIN(StationSeamsTest)
#include "test_station_seams.moc"
