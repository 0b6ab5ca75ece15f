/*
 * Tests the object model without any window: loadObject reads one Bank section of an IniDocument
 * into an ObjectConfig, and saveObject writes it back into the document. Helper functions are
 * checked alongside: finding a free section or a name, turning poll ticks into a stored list and
 * back, and deciding whether a save is refused and with which message. Documents are built from
 * UTF-8 literals passed through cp and compared as whole serialized bytes, so the tests fix key
 * order and every default value as well as the values themselves.
 */
#include "config/ObjectConfig.h"
#include "objects/ObjectFields.h"
#include "objects/RuleComposer.h"
#include "text/Cp1251.h"

#include <QTest>

using namespace tirvon;
using namespace tirvon::config;
using tirvon::text::cp;

namespace {

// Test text is written as UTF-8 but compared against stored bytes, so it goes through cp before
// parsing.
ini::IniDocument docOf(const char* utf8) {
    return ini::IniDocument::parse(cp(utf8));
}

// The keys of a new object after its name, with every configurator default.
QByteArray newObjectTail() {
    // The order here is the order a save writes. Every state key defaults to ?, TALARM to -1,
    // TNOTTEST to 05 and lTTIME to OFF.
    return cp(
        "Phone=7\r\nPhoneSec=7\r\nAddres=Без адреса\r\nPass=4071\r\nPassD=4071\r\n"
        "SysTest=\r\nlIN1=?\r\nlIN2=?\r\nlIN3=?\r\nlIN4=?\r\nlIN5=?\r\nlIN6=?\r\nlIN7=?\r\n"
        "lIN8=?\r\nlPOWER=?\r\nlBATTERY=?\r\nlRELE1=?\r\nlRELE2=?\r\nlOUT1=?\r\nlOUT2=?\r\n"
        "lOUT3=?\r\nlOUT4=?\r\nlOUT5=?\r\nlArm=?\r\nTALARM=-1\r\nTNOTTEST=05\r\nlTTIME=OFF\r\n");
}

} // namespace

class ObjectConfigTest : public QObject {
    Q_OBJECT
private slots:
    // A section holding only a name gains every default key on a load followed by a save.
    void aNewObjectHoldsEveryDefaultInTheOrderOfASave() {
        ini::IniDocument doc;
        doc.setValue("Bank1", key::Name, cp("Новый Объект"));
        saveObject(doc, "Bank1", loadObject(doc, "Bank1"));
        QCOMPARE(doc.serialize(), cp("[Bank1]\r\nName=Новый Объект\r\n") + newObjectTail());
    }

    // The save moves Bank1 behind Bank2 and writes the states found in the document at save time,
    // not at load. The one remaining rule is renumbered to Action3 and written after PassD, and
    // the unknown TNEWTEST is dropped.
    void aSaveRewritesTheSectionAtTheEndWithTheStatesOfThatMoment() {
        ini::IniDocument doc = docOf("[Bank1]\r\nName=A\r\nlIN1=CLOSE\r\nlArm=Снят с охраны\r\n"
                                     "TNEWTEST=10:00:00\r\nAction3=IN1 OPEN::RELE1 ON::1::x\r\n"
                                     "Action5=POWER FAULT::OUT1 OFF::0::y\r\n"
                                     "[Bank2]\r\nName=B\r\n");
        ObjectConfig edited = loadObject(doc, "Bank1");
        QCOMPARE(edited.rules,
                 (QList<QByteArray>{"IN1 OPEN::RELE1 ON::1::x", "POWER FAULT::OUT1 OFF::0::y"}));
        // The station reports while the operator edits.
        doc.setValue("Bank1", "lIN1", "OPEN");
        doc.setValue("Bank1", "lArm", cp("На охране"));
        doc.setValue("Bank1", "lPOWER", "FAULT");
        edited.name = "A2";
        edited.rules.removeFirst();
        saveObject(doc, "Bank1", edited);

        QCOMPARE(doc.serialize(),
                 cp("[Bank2]\r\nName=B\r\n[Bank1]\r\nName=A2\r\nPhone=7\r\nPhoneSec=7\r\n"
                    "Addres=Без адреса\r\nPass=4071\r\nPassD=4071\r\n"
                    "Action3=POWER FAULT::OUT1 OFF::0::y\r\nSysTest=\r\nlIN1=OPEN\r\nlIN2=?\r\n"
                    "lIN3=?\r\nlIN4=?\r\nlIN5=?\r\nlIN6=?\r\nlIN7=?\r\nlIN8=?\r\nlPOWER=FAULT\r\n"
                    "lBATTERY=?\r\nlRELE1=?\r\nlRELE2=?\r\nlOUT1=?\r\nlOUT2=?\r\nlOUT3=?\r\n"
                    "lOUT4=?\r\nlOUT5=?\r\nlArm=На охране\r\nTALARM=-1\r\nTNOTTEST=05\r\n"
                    "lTTIME=OFF\r\n"));
    }

    // With IN1_SN=D1 the state key of input 1 is lD1, so a save keeps lD1 and drops the old lIN1.
    void aRenamedShortNameDropsTheOldStateKey() {
        ini::IniDocument doc =
            docOf("[BaseStation]\r\nIN1_SN=D1\r\n[Bank1]\r\nName=A\r\nlIN1=OPEN\r\nlD1=CLOSE\r\n");
        saveObject(doc, "Bank1", loadObject(doc, "Bank1"));
        QVERIFY(!doc.hasKey("Bank1", "lIN1"));
        QCOMPARE(doc.value("Bank1", "lD1"), QByteArray("CLOSE"));
    }

    // The 15 indexes cover IN1 to IN8 as 0 to 7, then RELE1 and RELE2 as 8 and 9, then OUT1 to
    // OUT5 as 10 to 14. For example, IN2_SN=DOOR puts DOOR at index 1.
    void pollLists_data() {
        QTest::addColumn<QByteArray>("shortNames"); // BaseStation lines
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<int>>("ticked"); // signal indexes

        QTest::newRow("inputs 1, 5 and relay 1")
            << QByteArray() << QByteArray("IN1 ? IN5 ? RELE1 ?") << QList<int>{0, 4, 8};
        QTest::newRow("none") << QByteArray() << QByteArray() << QList<int>{};
        QTest::newRow("last output") << QByteArray() << QByteArray("OUT5 ?") << QList<int>{14};
        QTest::newRow("renamed signals") << QByteArray("IN2_SN=DOOR\r\nOUT1_SN=SIREN\r\n")
                                         << QByteArray("DOOR ? SIREN ?") << QList<int>{1, 10};
    }
    // Loading turns SysTest into ticks, and pollListOf must rebuild the very same text, so each
    // row is also the one stored form of its ticks.
    void pollLists() {
        QFETCH(QByteArray, shortNames);
        QFETCH(QByteArray, stored);
        QFETCH(QList<int>, ticked);
        ini::IniDocument doc = ini::IniDocument::parse("[BaseStation]\r\n" + shortNames +
                                                       "[Bank1]\r\nSysTest=" + stored + "\r\n");
        const ObjectConfig loaded = loadObject(doc, "Bank1");
        std::array<bool, 15> expected{};
        for (int i : ticked)
            expected[i] = true;
        QCOMPARE(loaded.polled, expected);
        QCOMPARE(pollListOf(expected, config::shortNames(doc)), stored);
    }

    // Matching finds a short name inside the stored text, so D1 inside D10 ticks input 1 as well.
    void aShortNameInsideAnotherTicksBoth() {
        const ini::IniDocument doc =
            docOf("[BaseStation]\r\nIN1_SN=D1\r\nIN2_SN=D10\r\n[Bank1]\r\nSysTest=D10 ?\r\n");
        const ObjectConfig loaded = loadObject(doc, "Bank1");
        QVERIFY(loaded.polled[0]);
        QVERIFY(loaded.polled[1]);
    }

    // lTTIME holds four points written kind.HH:MM. When all kinds are 0 the save writes OFF, and
    // kind 7 is saved as 1. TALARM reads false only for 0, while -1, 5 and a word all read true; a
    // save writes back -1 or 0.
    void testPointsAndAlarm_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("talarm");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QByteArray>("savedAs");
        QTest::newRow("inactive points are OFF") << QByteArray("0.08:30 0.00:00 0.12:00 0.00:00")
                                                 << QByteArray("0") << false << QByteArray("OFF");
        QTest::newRow("one active point")
            << QByteArray("1.08:30 0.00:00 0.00:00 0.00:00") << QByteArray("-1") << true
            << QByteArray("1.08:30 0.00:00 0.00:00 0.00:00");
        QTest::newRow("higher day kind means every day")
            << QByteArray("7.23:59 0.00:00 0.00:00 0.00:00") << QByteArray("5") << true
            << QByteArray("1.23:59 0.00:00 0.00:00 0.00:00");
        QTest::newRow("TALARM not a number reads true")
            << QByteArray("OFF") << QByteArray("yes") << true << QByteArray("OFF");
    }
    void testPointsAndAlarm() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, talarm);
        QFETCH(bool, alarm);
        QFETCH(QByteArray, savedAs);
        ini::IniDocument doc = ini::IniDocument::parse("[Bank1]\r\nName=A\r\nlTTIME=" + stored +
                                                       "\r\nTALARM=" + talarm + "\r\n");
        const ObjectConfig loaded = loadObject(doc, "Bank1");
        QCOMPARE(loaded.alarmWithoutTest, alarm);
        saveObject(doc, "Bank1", loaded);
        QCOMPARE(doc.value("Bank1", key::lTTIME), savedAs);
        QCOMPARE(doc.value("Bank1", key::TALARM), QByteArray(alarm ? "-1" : "0"));
    }

    // Bank2 has no keys, so it counts as free and is the first free section. Bank3 has keys but no
    // Name, so it carries the default name. The name lookup is case-sensitive, so a does not find
    // A.
    void freeSectionsAndNames() {
        ini::IniDocument doc = docOf("[Bank1]\r\nName=A\r\n[Bank2]\r\n[Bank3]\r\nPhone=1\r\n");
        // A section without keys is not present; one without a name has the default.
        QCOMPARE(firstFreeObject(doc), std::optional<int>(2));
        QCOMPARE(findObjectByName(doc, cp("Без имени")), std::optional<int>(3));
        QCOMPARE(findObjectByName(doc, "a"), std::nullopt);
        for (int n = 1; n <= LastObject; ++n)
            doc.setValue(objectSection(n), key::Name, "x");
        QCOMPARE(firstFreeObject(doc), std::nullopt);
    }

    // The field labels are passed in, which is why these messages say Имя and Телефон, unlike the
    // window's.
    void saveRefusals_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("phone");
        QTest::addColumn<QString>("refusal"); // empty: saved

        const QString notDigits = QStringLiteral(
            "В поле \"Телефон\" допустимы только цифры, перед ними может стоять \"+\"");
        QTest::newRow("unchanged") << QByteArray("A") << QByteArray("7001") << QString();
        QTest::newRow("new name and number")
            << cp("Касса 2") << QByteArray("+79160000003") << QString();
        QTest::newRow("a name differing in case")
            << QByteArray("b") << QByteArray("7001") << QString();
        QTest::newRow("Bank0 is no object") << QByteArray("Z") << QByteArray("7000") << QString();
        QTest::newRow("empty name")
            << QByteArray() << QByteArray("7001") << QStringLiteral("Не заполнено поле \"Имя\"");
        QTest::newRow("blank name") << QByteArray(" \t ") << QByteArray("7001")
                                    << QStringLiteral("Не заполнено поле \"Имя\"");
        QTest::newRow("empty number")
            << QByteArray("A") << QByteArray() << QStringLiteral("Не заполнено поле \"Телефон\"");
        QTest::newRow("a letter") << QByteArray("A") << QByteArray("79O01") << notDigits;
        QTest::newRow("only the plus") << QByteArray("A") << QByteArray("+") << notDigits;
        QTest::newRow("a plus inside") << QByteArray("A") << QByteArray("7+001") << notDigits;
        QTest::newRow("a blank inside") << QByteArray("A") << QByteArray("7001 ") << notDigits;
        QTest::newRow("another object's name")
            << QByteArray("B") << QByteArray("7001")
            << QStringLiteral("Поле \"Имя\": имя \"B\" уже есть у другого объекта");
        QTest::newRow("another object's number")
            << QByteArray("A") << QByteArray("7002")
            << QStringLiteral("Поле \"Телефон\": номер 7002 уже есть у объекта \"B\"");
        QTest::newRow("the default number of an object without one")
            << QByteArray("A") << QByteArray("7")
            << QStringLiteral("Поле \"Телефон\": номер 7 уже есть у объекта \"Без имени\"");
    }
    void saveRefusals() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, phone);
        QFETCH(QString, refusal);
        // Bank0 counts as no object, so its name Z and phone 7000 never clash. Bank5 has no Phone
        // key, so it carries the default 7 and clashes with a phone of 7.
        const ini::IniDocument doc = docOf("[Bank0]\r\nName=Z\r\nPhone=7000\r\n"
                                           "[Bank1]\r\nName=A\r\nPhone=7001\r\n"
                                           "[Bank2]\r\nName=B\r\nPhone=7002\r\n"
                                           "[Bank5]\r\nAddres=x\r\n");
        ObjectConfig object = loadObject(doc, "Bank1");
        object.name = name;
        object.phone = phone;
        const auto shown = configurator::saveRefusal(
            doc, "Bank1", object, {QStringLiteral("Имя"), QStringLiteral("Телефон")});
        QCOMPARE(shown.value_or(QString()), refusal);
    }
};

QTEST_GUILESS_MAIN(ObjectConfigTest)
#include "test_object_config.moc"
