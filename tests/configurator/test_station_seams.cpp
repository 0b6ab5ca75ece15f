#include "config/TestPoints.h"
#include "supervision/TestSupervision.h"
#include "windows/TForm6.h"

#include <QLabel>
#include <QTest>
#include <algorithm>

using namespace tirvon;

// What the configurator and the package say of the station, checked against the
// station's own code.
class StationSeamsTest : public QObject {
    Q_OBJECT
private slots:
    void theAboutWindowShowsThePackagesVersion() {
        station::TForm6 about;
        const QList<QLabel*> labels = about.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
            return label->text() == QStringLiteral("Версия " TIRVON_VERSION);
        }));
    }

    // The object editor's hint names this least tolerance for an empty field.
    void anEmptyToleranceGivesTheLeastOne() {
        QCOMPARE(station::TestSupervision::toleranceMinutes(""), config::LeastToleranceMinutes);
        QCOMPARE(station::TestSupervision::toleranceMinutes("00"), config::LeastToleranceMinutes);
    }
};

QTEST_MAIN(StationSeamsTest)
#include "test_station_seams.moc"
