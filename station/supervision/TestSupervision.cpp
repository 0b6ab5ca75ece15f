/*
 * Watches each object's test reports and names the objects whose daily test points passed without
 * one. reportHandled records report times per section, keeping the newest KeptTests. check, given
 * the current time, judges each point window that closed since the previous check, judges it once
 * only, and forgets judged points older than two days.
 */
#include "supervision/TestSupervision.h"

#include "config/ObjectDirectory.h"
#include "config/Schema.h"
#include "config/TestPoints.h"
#include "text/DateStamps.h"

#include <algorithm>

namespace tirvon::station {

int TestSupervision::toleranceMinutes(const QByteArray& value) {
    // A missing or unreadable value counts as 0 and is raised to the least tolerance; more than 12
    // hours is cut to 720 minutes.
    return std::clamp(ini::parseInteger(value.trimmed()).value_or(0), config::LeastToleranceMinutes,
                      12 * 60);
}

void TestSupervision::reportHandled(const QByteArray& section, bool testReport,
                                    const QDateTime& at) {
    // Any report, test or not, puts the section under watch, so check starts judging it even
    // before its first test.
    Watch& watch = watched_[section];
    if (!testReport)
        return;
    watch.tests.push_back(at);
    if (watch.tests.size() > size_t(KeptTests))
        watch.tests.erase(watch.tests.begin());
}

bool TestSupervision::testWithin(const Watch& watch, const QDateTime& from,
                                 const QDateTime& to) const {
    return std::any_of(watch.tests.begin(), watch.tests.end(),
                       [&](const QDateTime& t) { return from <= t && t <= to; });
}

std::vector<MissedTest> TestSupervision::check(const QDateTime& now) {
    std::vector<MissedTest> missed;
    // Windows that closed after `from` and by `now` are judged now.
    const QDateTime from = lastCheck_.value_or(now);
    lastCheck_ = now;
    // The first check only sets lastCheck_; a clock that goes back or leaps ahead by more than
    // ClockJumpSeconds skips the judging of that interval.
    if (now <= from || from.secsTo(now) > ClockJumpSeconds || watched_.isEmpty())
        return missed;
    using namespace config;
    const auto doc = file_.snapshot();
    for (const int n : ObjectDirectory(file_).objectNumbers()) {
        const QByteArray& section = objectSection(n);
        const auto watched = watched_.find(section);
        if (watched == watched_.end())
            continue; // no report since the start
        // Objects whose TALARM is 0 or missing are not judged.
        if (ini::readInteger(*doc, section, key::TALARM, 0) == 0)
            continue;
        const int tolerance = toleranceMinutes(doc->value(section, key::TNOTTEST).value_or("05"));
        const TestPoints points = parseTestPoints(doc->value(section, key::lTTIME).value_or("OFF"));
        Watch& watch = *watched;
        for (const TestPoint& p : points) {
            const QTime time =
                QTime::fromString(QString::fromLatin1(p.time), text::PointTimeFormat);
            if (p.dayKind < 1 || !time.isValid())
                continue;
            // The window of yesterday's point may close today, after midnight.
            for (const QDate day : {now.date().addDays(-1), now.date()}) {
                const QDateTime point(day, time);
                const QDateTime closes = point.addSecs(tolerance * 60);
                // Example: a point at 23:50 with 15 minutes of tolerance closes at 00:05, so after
                // midnight it is found through yesterday's date.
                if (closes <= from || closes > now || watch.judged.contains(point))
                    continue;
                watch.judged.insert(point);
                // A test counts from tolerance minutes before the point until the window closes,
                // both ends included.
                if (!testWithin(watch, point.addSecs(-tolerance * 60), closes))
                    missed.push_back(
                        {section, doc->value(section, key::Name).value_or("None"), time});
            }
        }
        // Points judged more than two days ago cannot come round again.
        const QDateTime old = now.addDays(-2);
        watch.judged.removeIf([&](const QDateTime& t) { return t < old; });
    }
    return missed;
}

} // namespace tirvon::station
