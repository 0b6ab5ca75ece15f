// The tables the station keeps to answer its frequent look-ups: each must
// answer as a fresh pass over the file or the list would, whatever changed
// since it was made and by whatever hand.
#include "TempIniFile.h"
#include "config/ObjectDirectory.h"
#include "config/Schema.h"
#include "ini/IniDocument.h"
#include "objects/ControlPanelData.h"
#include "objects/ObjectRegistry.h"
#include "objects/ObjectView.h"
#include "text/Cp1251.h"

#include <QTest>
#include <QTreeWidget>

using namespace tirvon;
using namespace tirvon::station;

namespace {

// One step of a data row, applied in order by apply.
struct Edit {
    QByteArray section;
    QByteArray key; // empty: the section is erased
    QByteArray value;
};

// Starting file: Bank2 and Bank4 share the name Twin, Bank2 and Bank7 share phone 7002, Bank3 has
// no name and Bank5 is empty. The lookups therefore meet duplicates, gaps and sections listed out
// of number order.
const QByteArray objects = "[BaseStation]\r\nIN1=Door\r\n"
                           "[Bank4]\r\nName=Twin\r\nPhone=7004\r\n"
                           "[Bank2]\r\nName=Twin\r\nPhone=7002\r\n"
                           "[Bank3]\r\nPhone=7003\r\n"
                           "[Bank5]\r\n"
                           "[Bank7]\r\nName=Other\r\nPhone=7002\r\n";

// The label for an object without a name, encoded with text::cp. It is passed to the directory's
// finders and is also looked up as a name and as a phone.
const QByteArray noName = text::cp("Без имени");

// What the station's look-ups answer against what a pass over the sections finds.
void compareWithThePass(const ini::IniFile& file) {
    // Both readers are built fresh from the same file on every call, so each comparison sees the
    // file as it stands after the last edit.
    const ObjectRegistry registry(file);
    const config::ObjectDirectory directory(file);
    const auto section = [](std::optional<int> n) {
        return n ? config::objectSection(*n) : ObjectRegistry::NoSection;
    };
    // Names cover a duplicate, a unique name, one absent at the start, a case variant, the no-name
    // label and an empty name.
    for (const QByteArray& name : {QByteArray("Twin"), QByteArray("Other"), QByteArray("New"),
                                   QByteArray("twin"), noName, QByteArray()})
        QCOMPARE(registry.search_sect(name), section(directory.findByName(name, noName)));
    // Phones cover a shared one, a unique one, one held by a single object, one unused at the
    // start, and the no-name label.
    for (const QByteArray& phone :
         {QByteArray("7002"), QByteArray("7003"), QByteArray("7004"), QByteArray("7009"), noName})
        QCOMPARE(registry.search_sect_phone(phone), section(directory.findByPhone(phone, noName)));
}

void apply(ini::IniFile& file, const Edit& edit) {
    if (edit.key.isEmpty())
        file.eraseSection(edit.section);
    else
        file.writeString(edit.section, edit.key, edit.value);
}

} // namespace

// Lets QTest carry a list of edits as a data column.
Q_DECLARE_METATYPE(QList<Edit>)

class LookupTablesTest : public QObject {
    Q_OBJECT
private slots:
    void objectLookupsAnswerAsAPassOverTheSections_data() {
        QTest::addColumn<QList<Edit>>("edits");
        QTest::newRow("state keys only")
            << QList<Edit>{{"Bank2", "lIN1", "OPEN"}, {"Bank7", "lArm", "x"}};
        QTest::newRow("an object renamed")
            << QList<Edit>{{"Bank2", "Name", "New"}, {"Bank4", "Name", "New"}};
        // Bank1 does not exist at the start, so the write creates it with phone 7002. Bank2 then
        // moves off that phone to 7009.
        QTest::newRow("a phone taken by an earlier object")
            << QList<Edit>{{"Bank1", "Phone", "7002"}, {"Bank2", "Phone", "7009"}};
        QTest::newRow("a name given to an object without one")
            << QList<Edit>{{"Bank3", "Name", "Twin"}, {"Bank3", "Name", "Other"}};
        QTest::newRow("an empty section gains its first key")
            << QList<Edit>{{"Bank5", "lIN1", "OPEN"}, {"Bank5", "Phone", "7003"}};
        // Writing to Bank1 adds a section. Erasing Bank2 removes one holder of Twin and 7002, and
        // erasing Bank1 removes the added section again.
        QTest::newRow("a section added and erased")
            << QList<Edit>{{"Bank1", "lArm", "x"}, {"Bank2", {}, {}}, {"Bank1", {}, {}}};
        // Section, key and value written with spaces and in another case check whether the lookups
        // treat them as the pass over the sections does.
        QTest::newRow("a name written with other blanks and case")
            << QList<Edit>{{" bank7 ", "NAME", " Twin "}, {"BANK2", " name", "Other"}};
    }

    // Each edit on its own, then all of them inside a write batch, where the
    // file's parse is changed in place.
    void objectLookupsAnswerAsAPassOverTheSections() {
        // Every data row runs twice on a fresh copy of the file: first unbatched, then with a
        // WriteBatch open, checking after each edit and again after the commit.
        QFETCH(QList<Edit>, edits);
        for (const bool batched : {false, true}) {
            TempIniFile ini(objects);
            compareWithThePass(ini.file);
            // The batch exists only in the second pass. emplace opens it, and it ends when the
            // optional leaves scope.
            std::optional<ini::WriteBatch> batch;
            if (batched)
                batch.emplace();
            for (const Edit& edit : edits) {
                apply(ini.file, edit);
                compareWithThePass(ini.file);
            }
            if (batch) {
                batch->commit();
                compareWithThePass(ini.file);
            }
        }
    }

    // The file is overwritten with QFile rather than through IniFile, so a fresh ObjectRegistry
    // has to see the new content. Other and 7002 must now answer Bank9, which did not exist
    // before.
    void theFileRewrittenBehindTheReadersBackIsSeen() {
        TempIniFile ini(objects);
        QCOMPARE(ObjectRegistry(ini.file).search_sect("Other"), QByteArray("Bank7"));
        QFile f(ini.file.path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Bank9]\r\nName=Other\r\nPhone=7002\r\n");
        f.close();
        QCOMPARE(ObjectRegistry(ini.file).search_sect("Other"), QByteArray("Bank9"));
        QCOMPARE(ObjectRegistry(ini.file).search_sect_phone("7002"), QByteArray("Bank9"));
    }

    // The panel keeps what it read of BaseStation while the section stays as it was.
    void thePanelSeesEveryChangeOfTheStationSection() {
        // Bank8, named Kassa, holds lIN1 and lDOOR. IN1_SN in BaseStation chooses which state the
        // first input shows, IN1 giving OPEN and DOOR giving CLOSE, and IN1_VN gives its name.
        TempIniFile ini(objects + "[Bank8]\r\nName=Kassa\r\nlIN1=OPEN\r\nlDOOR=CLOSE\r\n");
        for (const bool batched : {false, true}) {
            std::optional<ini::WriteBatch> batch;
            if (batched)
                batch.emplace();
            ini.file.writeString("BaseStation", "IN1_SN", "IN1");
            ini.file.writeString("BaseStation", "IN1_VN", "Door");
            ControlPanelData d = loadControlPanel(ini.file, "Kassa");
            QCOMPARE(d.inputs[0].displayName, QByteArray("Door"));
            QCOMPARE(d.inputs[0].state, QByteArray("OPEN"));
            ini.file.writeString("BaseStation", "IN1_SN", "DOOR");
            ini.file.writeString("BaseStation", "IN1_VN", "Front door");
            ini.file.writeString("BaseStation", "BATTERY", "Charge");
            d = loadControlPanel(ini.file, "Kassa");
            QCOMPARE(d.inputs[0].displayName, QByteArray("Front door"));
            QCOMPARE(d.inputs[0].state, QByteArray("CLOSE"));
            // The battery title is expected to be the BATTERY value with ", %" appended.
            QCOMPARE(d.batteryName, QByteArray("Charge, %"));
            // Another object's state comes from its own section.
            QCOMPARE(loadControlPanel(ini.file, "Other").inputs[0].state, QByteArray("?"));
            // Committing the batch lets the second pass end with the file written.
            if (batch)
                batch->commit();
        }
    }

    // The rows of a name are found however the list changed since the last event.
    void rowsAreFoundAfterAnyChangeOfTheList_data() {
        QTest::addColumn<QString>("change");
        for (const char* change : {"none", "cleared and filled again", "a row deleted",
                                   "a row renamed", "sorted", "a row added by another hand"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void rowsAreFoundAfterAnyChangeOfTheList() {
        QFETCH(QString, change);
        QTreeWidget list;
        list.setColumnCount(2);
        TreeObjectRows rows(list);
        // Two rows are named B, so every lookup for B has to reach both of them.
        for (const char* name : {"B", "A", "B", "C"})
            rows.addRow(name, StateIcon::Disarmed);
        rows.setRowText("B", QStringLiteral("first")); // the table is made here
        // Adds a row directly to the widget, with its name in NameRole, without going through
        // TreeObjectRows.
        const auto addedElsewhere = [&list](const QByteArray& name) {
            auto* row = new QTreeWidgetItem(&list, {QString::fromLatin1(name), QString()});
            row->setData(0, TreeObjectRows::NameRole, name);
        };
        if (change == QLatin1String("cleared and filled again")) {
            rows.clearRows();
            for (const char* name : {"C", "B"})
                rows.addRow(name, StateIcon::Disarmed);
        } else if (change == QLatin1String("a row deleted")) {
            // Deletes the first row, which is one of the two B rows.
            delete list.topLevelItem(0);
        } else if (change == QLatin1String("a row renamed")) {
            // The second row, A, is renamed to B through its NameRole data, so three rows then
            // carry that name.
            list.topLevelItem(1)->setData(0, TreeObjectRows::NameRole, QByteArray("B"));
        } else if (change == QLatin1String("sorted")) {
            // Sorting moves the rows away from the positions they held when the table was made.
            list.sortItems(0, Qt::AscendingOrder);
        } else if (change == QLatin1String("a row added by another hand")) {
            addedElsewhere("B");
        }
        rows.setRowText("B", QStringLiteral("second"));
        rows.setRowIcon("B", StateIcon::Alarm);
        // Every row named B, and only those rows, must show the new text in column 1 and the Alarm
        // icon.
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem& row = *list.topLevelItem(i);
            const bool b = TreeObjectRows::objectName(row) == "B";
            QCOMPARE(row.text(1) == QLatin1String("second"), b);
            QCOMPARE(row.data(0, StateIconRole).toInt() == int(StateIcon::Alarm), b);
        }
    }
};

QTEST_MAIN(LookupTablesTest)
#include "test_lookup_tables.moc"
