/*
 * Checks the bytes the program builds for panel commands and how it reads automation rules: the
 * password envelope, switch bodies and their names from the INI configuration, clock and
 * test-point bodies, fixed descriptions, and RuleRecord parsing, matching and loading from a bank
 * section. Each case builds its own input, either directly or through a TempIniFile written from a
 * literal, and compares the result with exact expected text. Configuration-dependent functions
 * receive that file or a snapshot of it, so cases share no settings.
 */
#include "TempIniFile.h"
#include "commands/Commands.h"
#include "rules/RuleRecord.h"
#include "text/Cp1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tirvon;
using namespace tirvon::commands;
using rules::RuleRecord;
using text::cp;

namespace {

using Config = TempIniFile;

// Returns the entry at that position in config::signalList(). With no overrides, the expected
// bodies below show what each position yields: 8 gives RELE1, 12 gives OUT3 and 14 gives OUT5.
const config::Signal& signal(int index) {
    return config::signalList()[size_t(index)];
}

} // namespace

// Each private slot runs as its own case. A slot ending in _data supplies rows to the slot of the
// same name without that suffix, which reads them with QFETCH.
class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    // The envelope is '/', the password, a space, then the body. An empty password still keeps the
    // space, as '/ DISARM !' shows. TestBody carries no trailing ' !', so each body constant holds
    // its own ending.
    void theEnvelopeIsSlashPasswordBlankBody() {
        QCOMPARE(commandText("4071", ArmBody), QByteArray("/4071 ARM !"));
        QCOMPARE(commandText("", DisarmBody), QByteArray("/ DISARM !"));
        QCOMPARE(commandText(cp("пароль"), TestBody), "/" + cp("пароль") + " TEST");
    }

    // An empty configuration gives the default short name in the body and the default display
    // name, a space and the action word in the description. A [BaseStation] RELE2_SN/RELE2_VN pair
    // replaces both names for the relay at position 9 only.
    void switchesUseTheConfiguredShortAndDisplayNames() {
        Config none("");
        QCOMPARE(switchBody(none.file, signal(8), true), QByteArray("RELE1 ON !"));
        QCOMPARE(switchBody(none.file, signal(14), false), QByteArray("OUT5 OFF !"));
        QCOMPARE(switchDescription(none.file, signal(8), true), cp("Реле 1 Включить"));
        QCOMPARE(switchDescription(none.file, signal(12), false), cp("Выход 3 Выключить"));
        Config named("[BaseStation]\r\nRELE2_SN=K2\r\nRELE2_VN=" + cp("Сирена") + "\r\n");
        QCOMPARE(switchBody(named.file, signal(9), true), QByteArray("K2 ON !"));
        QCOMPARE(switchDescription(named.file, signal(9), false), cp("Сирена Выключить"));
    }

    // The format is day.month.two-digit year.hour:minute, with every field padded to two digits.
    // Seconds are dropped without rounding, so 09:05:59 gives 09:05.
    void theClockKeepsItsLeadingZeros() {
        QCOMPARE(clockBody(QDateTime(QDate(2026, 12, 8), QTime(9, 5, 59))),
                 QByteArray("SETTIME 08.12.26.09:05 !"));
        QCOMPARE(clockBody(QDateTime(QDate(2026, 12, 8), QTime(14, 5))),
                 QByteArray("SETTIME 08.12.26.14:05 !"));
    }

    // Each of the four points prints as flag.time. When every flag is 0 the list collapses to
    // 'TTIME OFF !' whatever the times are. Any non-zero flag, even -1, prints all four points as
    // given.
    void testPointBodies() {
        QCOMPARE(testPointBody({{{1, "08:00"}, {0, "00:00"}, {0, "00:00"}, {1, "20:30"}}}),
                 QByteArray("TTIME 1.08:00 0.00:00 0.00:00 1.20:30 !"));
        QCOMPARE(testPointBody({{{0, "08:00"}, {0, "09:00"}, {0, "00:00"}, {0, "00:00"}}}),
                 QByteArray("TTIME OFF !"));
        QCOMPARE(testPointBody({{{-1, "08:00"}, {0, "00:00"}, {0, "00:00"}, {0, "00:00"}}}),
                 QByteArray("TTIME -1.08:00 0.00:00 0.00:00 0.00:00 !"));
    }

    // Times as the panel's field gives them, blanks for digits left out.
    void testPointTimesInRange_data() {
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<bool>("valid");
        QTest::newRow("morning") << QByteArray("08:00") << true;
        QTest::newRow("last minute") << QByteArray("23:59") << true;
        // A blank stands in for a digit left out, so ' 8:30' and '  :  ' pass. The text must still
        // be exactly five bytes long, which is why '8:00' fails.
        QTest::newRow("hour blank") << QByteArray(" 8:30") << true;
        QTest::newRow("all blank") << QByteArray("  :  ") << true;
        // Hours run 0–23 and minutes 0–59. Values beyond those, a letter, or a separator other
        // than ':' all fail.
        QTest::newRow("hour 24") << QByteArray("24:00") << false;
        QTest::newRow("minute 60") << QByteArray("12:60") << false;
        QTest::newRow("nines") << QByteArray("99:99") << false;
        QTest::newRow("letter") << QByteArray("1a:00") << false;
        QTest::newRow("no colon") << QByteArray("08.00") << false;
        QTest::newRow("short") << QByteArray("8:00") << false;
    }
    void testPointTimesInRange() {
        QFETCH(QByteArray, time);
        QFETCH(bool, valid);
        QCOMPARE(commands::isTestPointTime(time), valid);
    }

    void descriptionsOfThePanelsCommands() {
        QCOMPARE(description::arm(), cp("Поставить объект на охрану"));
        QCOMPARE(description::voiceConnection(), cp("Запрос на голосового соединение"));
        QCOMPARE(description::testPointsOff(), cp("Выключение точек выдачи тестового сообщения"));
    }

    // Fields are cut at each '::' in turn. The description takes everything after the third
    // separator, colons included. A piece with no separator after it is dropped unless it is the
    // description. So 'IN1 OPEN::OUT1 ON::1' keeps the trigger and command but loses the flag, and
    // text with no separator yields nothing.
    void ruleRecordsSplitIntoFourFields_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("trigger");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<QByteArray>("description");
        QTest::newRow("alarm rule")
            << QByteArray("ALARM IN1 OPEN::RELE1 ON !::1::Siren on") << QByteArray("ALARM IN1 OPEN")
            << QByteArray("RELE1 ON !") << QByteArray("1") << QByteArray("Siren on");
        QTest::newRow("colons in the description")
            << QByteArray("IN1 OPEN::OUT1 ON::0::a::b:c") << QByteArray("IN1 OPEN")
            << QByteArray("OUT1 ON") << QByteArray("0") << QByteArray("a::b:c");
        QTest::newRow("two separators")
            << QByteArray("IN1 OPEN::OUT1 ON::1") << QByteArray("IN1 OPEN") << QByteArray("OUT1 ON")
            << QByteArray() << QByteArray();
        QTest::newRow("no separator") << QByteArray("IN1 OPEN") << QByteArray() << QByteArray()
                                      << QByteArray() << QByteArray();
        QTest::newRow("empty fields")
            << QByteArray("::::::") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        // A field written with a closing colon gives it to the next field.
        QTest::newRow("trigger ending in a colon")
            << QByteArray("IN1 OPEN:::OUT1 ON::1::d") << QByteArray("IN1 OPEN")
            << QByteArray(":OUT1 ON") << QByteArray("1") << QByteArray("d");
    }
    void ruleRecordsSplitIntoFourFields() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, trigger);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, flag);
        QFETCH(QByteArray, description);
        // The extra parentheses stop QCOMPARE from splitting the braced initializer at its commas.
        // The initializer lists fields in the order trigger, command, flag, description.
        QCOMPARE(RuleRecord::parse(value), (RuleRecord{trigger, command, flag, description}));
    }

    // Matching behaves as containment of the trigger in the incoming text. A trailing CR or a
    // leading word still matches, a longer trigger never matches a shorter text, an empty trigger
    // matches nothing, and '10%' against '5%' shows no numeric comparison. A rule is active only
    // when the flag is exactly '1', so '01' is inactive.
    void aRuleIsActiveOnlyWithTheFlagOneAndMatchesByItsTrigger() {
        const RuleRecord rule = RuleRecord::parse("IN1 OPEN::RELE1 ON !::1::d");
        QVERIFY(rule.active());
        QVERIFY(rule.matches("IN1 OPEN\r"));
        QVERIFY(rule.matches("ALARM IN1 OPEN"));
        QVERIFY(!rule.matches("IN1 CLOSE"));
        QVERIFY(!RuleRecord::parse("ALARM IN1 OPEN::x::1::d").matches("IN1 OPEN"));
        QVERIFY(!RuleRecord::parse("IN1 OPEN::x::01::d").active());
        QVERIFY(!RuleRecord::parse("::x::1::d").matches("anything"));
        QVERIFY(!RuleRecord::parse("BATTERY 10%::x::1::d").matches("BATTERY 5%"));
    }

    // Reading starts at Action3 and stops at the first missing or empty key. So Action6, after the
    // gap at Action5, is never read, and an empty Action3 yields nothing even though Action4 is
    // set. The third case writes Action3 through Action602 (600 keys) and gets 500 rules. The last
    // is T502, because 3 + 500 - 1 = 502.
    void theStationReadsRulesUpToAGapAndAtMost500() {
        QByteArray section = "[Bank1]\r\nAction3=A::x::1::first\r\nAction4=B::y::1::"
                             "second\r\nAction6=C::z::1::after gap\r\n";
        Config gap(section);
        const auto rules = rules::stationRules(*gap.file.snapshot(), "Bank1");
        QCOMPARE(rules.size(), 2);
        QCOMPARE(rules[1].description, QByteArray("second"));
        Config empty("[Bank1]\r\nAction3=\r\nAction4=B::y::1::d\r\n");
        QVERIFY(rules::stationRules(*empty.file.snapshot(), "Bank1").isEmpty());
        QByteArray many = "[Bank1]\r\n";
        for (int n = 3; n < 603; ++n)
            many +=
                "Action" + QByteArray::number(n) + "=T" + QByteArray::number(n) + "::c::1::d\r\n";
        Config six(many);
        const auto limited = rules::stationRules(*six.file.snapshot(), "Bank1");
        QCOMPARE(limited.size(), 500);
        QCOMPARE(limited.last().trigger, QByteArray("T502"));
    }

    // A time trigger is '_TIME ' followed by HH:MM:SS, two digits each. A one-digit hour, an hour
    // past 23, or any other trigger gives an invalid QTime.
    void timeTriggers() {
        QCOMPARE(rules::timeTrigger("_TIME 08:30:15"), QTime(8, 30, 15));
        QVERIFY(!rules::timeTrigger("_TIME 8:30:15").isValid());
        QVERIFY(!rules::timeTrigger("_TIME 25:00:00").isValid());
        QVERIFY(!rules::timeTrigger("IN1 OPEN").isValid());
    }
};

// Runs the cases under a QCoreApplication, with no GUI. The .moc include supplies the meta-object
// code that the Q_OBJECT class in this .cpp needs.
QTEST_GUILESS_MAIN(CommandsTest)
#include "test_commands.moc"
