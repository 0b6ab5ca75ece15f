// The printed report read back from its PDF: what it says on which page, what
// becomes of text too long for its column, of records that cannot be read and
// of files that cannot be written, and the report window's save to PDF.
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "log/LogTable.h"
#include "reports/ReportPrinter.h"
#include "text/Cp1251.h"
#include "windows/TForm8.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tirvon;
using namespace tirvon::station;

namespace {

// The object column title comes from the heading, so this word must show in the report, and it
// must give way to TForm8's own word in the preview.
const QString objectWord = QStringLiteral("Объект78");
const QString period = QStringLiteral("Отчет за период c 01.12.2026 по 09.12.2026");
const QDateTime madeAt(QDate(2026, 12, 9), QTime(15, 12, 4));
const QString longMail =
    QStringLiteral("Тревога: вскрытие корпуса, шлейф 3 разомкнут, питание от резерва, "
                   "связь по второму каналу, оператор уведомлен, выезд группы назначен, "
                   "отметка о прибытии ожидается, журнал дополнен записью номер 4417 конец");
// With no spaces it cannot wrap at a word break, so it can only fit its column by being broken.
const QString unbrokenBank = QString(120, QChar(0x0416)); // Ж, a letter used nowhere else

// Builds a record with fixed time, date and flag fields and text converted to the table's
// encoding. Each record gets its own TIMEO, so markOf can find its line.
log::LogRecord record(const QString& bank, const QString& timeo, const QString& mail,
                      const QString& admin) {
    return {text::fromUnicode(bank), "10:20:30", text::fromUnicode(timeo), "09.12.26",
            text::fromUnicode(mail), false,      text::fromUnicode(admin)};
}

// A statistics copy of the log in a folder of its own.
struct Copy {
    // dir is declared before path because path is built from it, and swapping them would call
    // filePath on an unbuilt QTemporaryDir.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("stat.dbf"));

    // Creates the table and then opens it for writing to append the records.
    explicit Copy(const QList<log::LogRecord>& records) {
        log::LogTable::create(path);
        const auto table = log::LogTable::open(path);
        for (const auto& r : records)
            table->append(r);
    }
    // The report code receives a table opened read-only.
    std::unique_ptr<log::LogTable> read() const {
        return log::LogTable::open(path, log::LogTable::Access::ReadOnly);
    }
    QString file(const QString& name) const { return dir.filePath(name); }
};

ReportHeading heading() {
    return {period, objectWord, madeAt};
}

// The state mark printed on the line of the row whose TIMEO is timeo.
QString markOf(const QString& page, const QString& timeo) {
    // The mark is taken as the first space-separated word of the first line holding timeo, because
    // the state column is printed first.
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.contains(timeo))
            return line.trimmed().section(QLatin1Char(' '), 0, 0);
    // A missing row yields a text no mark can equal, so the compare fails instead of passing on an
    // empty match.
    return QStringLiteral("<no row>");
}

const QStringList columnTitles{
    QStringLiteral("Сост."),       QStringLiteral("Дата"), objectWord,
    QStringLiteral("Событие"),     QStringLiteral("Ушло"), QStringLiteral("Пришло"),
    QStringLiteral("Пользователь")};

} // namespace

class TestReportPrinter : public QObject {
    Q_OBJECT
private slots:
    void aReportHoldsItsHeadingAndEveryField() {
        const Copy copy({record(QStringLiteral("Сбербанк Тверская 7"), QStringLiteral("10:00:01"),
                                QStringLiteral("Вход в режим охраны"), QStringLiteral("Петров")),
                         record(unbrokenBank, QStringLiteral("10:00:02"), longMail,
                                QStringLiteral("Сидорова Анна Павловна, старшая смена")),
                         record(QStringLiteral("Почта 105"), QStringLiteral("10:00:03"),
                                QStringLiteral("Снятие с охраны"), QStringLiteral("Иванов"))});
        StateMark mark;
        const QString pdf = copy.file(QStringLiteral("r.pdf"));
        // Rows 0, 1, 2 print in that order. The save must succeed, and three short rows fit on one
        // page.
        QVERIFY(saveReportPdf(pdf, heading(), *copy.read(), {0, 1, 2}, mark));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QString& page = pages[0];
        for (const QString& expected :
             QStringList{QStringLiteral("Отчет"), period,
                         QStringLiteral("Время формирования отчета - 09.12.2026 15:12:04"),
                         QStringLiteral("В отчет выведено строк - 3"),
                         QStringLiteral("Сбербанк Тверская 7"), QStringLiteral("Почта 105"),
                         QStringLiteral("Вход в режим охраны"), QStringLiteral("Снятие с охраны"),
                         QStringLiteral("09.12.26"), QStringLiteral("10:20:30"),
                         QStringLiteral("Петров"), QStringLiteral("Иванов"),
                         QStringLiteral("старшая смена")} +
                 columnTitles)
            QVERIFY2(page.contains(expected), qPrintable(expected));
        // The records hold this only in lower case, inside "Сбербанк", so any occurrence would
        // have to come from elsewhere on the page.
        QVERIFY(!page.contains(QStringLiteral("Банк")));
        // The long event wraps onto several lines and keeps every word, in order.
        qsizetype at = 0;
        const QStringList words = longMail.split(QLatin1Char(' '));
        for (const QString& word : words) {
            // Searching from the last hit proves the words come in order and that none is dropped.
            at = page.indexOf(word, at);
            QVERIFY2(at >= 0, qPrintable(word));
        }
        // A line break between the first and last word shows that the event was wrapped.
        QVERIFY(page.mid(page.indexOf(words.first()), at - page.indexOf(words.first()))
                    .contains(QLatin1Char('\n')));
        // The word longer than its column is broken, not cut.
        QCOMPARE(page.count(QChar(0x0416)), unbrokenBank.size());
        QVERIFY(!page.contains(unbrokenBank));
        // The state marks: "-" for the first row of the run, "Ок" after it.
        QCOMPARE(markOf(page, QStringLiteral("10:00:01")), QStringLiteral("-"));
        QCOMPARE(markOf(page, QStringLiteral("10:00:02")), QStringLiteral("Ок"));
        QCOMPARE(markOf(page, QStringLiteral("10:00:03")), QStringLiteral("Ок"));
        QVERIFY(mark.printed());
        // A second report of the run starts with "Ок".
        QVERIFY(saveReportPdf(pdf, heading(), *copy.read(), {2, 0}, mark));
        const QString again = pdfPages(pdf).value(0);
        QCOMPARE(markOf(again, QStringLiteral("10:00:03")), QStringLiteral("Ок"));
        QCOMPARE(markOf(again, QStringLiteral("10:00:01")), QStringLiteral("Ок"));
        QVERIFY(again.indexOf(QStringLiteral("Почта 105")) <
                again.indexOf(QStringLiteral("Сбербанк")));
    }

    void aLongReportRepeatsHeaderAndFooterOnEveryPage() {
        QList<log::LogRecord> records;
        std::vector<int> rows;
        for (int n = 0; n < 100; ++n) {
            const QString no = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
            // Each event is 60+n characters of longMail, so rows grow taller and fill at least
            // three pages. The zero-padded number keeps "Событие 001" from matching inside
            // "Событие 010".
            records.append(record(
                QStringLiteral("Банкомат у вокзала номер ") + no, QStringLiteral("11:00:00"),
                QStringLiteral("Событие ") + no + QStringLiteral(": ") + longMail.left(60 + n),
                QStringLiteral("Оператор") + no));
            rows.push_back(n);
        }
        const Copy copy(records);
        StateMark mark;
        const QString pdf = copy.file(QStringLiteral("long.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The page is set up before painting, as the preview slot below also does.
        setUpReportPage(printer);
        // paintReport returns the number of pages it painted, and this must equal the pages found
        // in the PDF.
        const int painted = paintReport(printer, heading(), *copy.read(), rows, mark);
        const QStringList pages = pdfPages(pdf);
        QVERIFY(pages.size() >= 3);
        QCOMPARE(painted, pages.size());
        for (int p = 0; p < pages.size(); ++p) {
            const QString& page = pages[p];
            QVERIFY(page.contains(QStringLiteral("Стр. - %1").arg(p + 1)));
            QVERIFY(page.contains(QStringLiteral("Руководитель отдела")));
            QVERIFY(page.contains(QStringLiteral("Главный инженер")));
            for (const QString& title : columnTitles)
                QVERIFY2(page.contains(title), qPrintable(title));
            // The generation time and the period belong to page 1 only. Column titles, page number
            // and signatures repeat on every page.
            QCOMPARE(page.contains(QStringLiteral("Время формирования отчета")), p == 0);
            QCOMPARE(page.contains(period), p == 0);
            // No row runs into the footer.
            QString footer = page.mid(page.indexOf(QStringLiteral("Руководитель отдела")));
            for (const QString& caption :
                 {QStringLiteral("Руководитель отдела"), QStringLiteral("Главный инженер"),
                  QStringLiteral("Стр. - %1").arg(p + 1)})
                footer.remove(caption);
            QCOMPARE(footer.trimmed(), QString());
        }
        // Every row is printed once, whole on one page, in order.
        int lastPage = 0;
        for (int n = 0; n < 100; ++n) {
            const QString no = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
            QList<int> on;
            for (int p = 0; p < pages.size(); ++p)
                if (pages[p].contains(QStringLiteral("Событие ") + no))
                    on.append(p);
            QCOMPARE(on.size(), 1);
            // Page indices never go back, so rows print in order. Finding exactly one page per
            // event shows no row is lost or duplicated.
            QVERIFY(on[0] >= lastPage);
            lastPage = on[0];
            QVERIFY(pages[on[0]].contains(QStringLiteral("Оператор") + no));
            // The operator and the last word of the event sit on the same page as the event's
            // start, so no row is split.
            QVERIFY(pages[on[0]].contains(longMail.left(60 + n).split(QLatin1Char(' ')).last()));
        }
    }

    void anUnreadableRecordPrintsAsAnEmptyRow() {
        const Copy copy({record(QStringLiteral("Касса 1"), QStringLiteral("10:00:01"),
                                QStringLiteral("Первое"), QStringLiteral("Петров")),
                         record(QStringLiteral("Касса 2"), QStringLiteral("10:00:02"),
                                QStringLiteral("Второе"), QStringLiteral("Иванов"))});
        StateMark mark;
        const QString pdf = copy.file(QStringLiteral("r.pdf"));
        // Index 7 is beyond the two records. It still counts as a printed row, making three.
        QVERIFY(saveReportPdf(pdf, heading(), *copy.read(), {0, 7, 1}, mark));
        const QString page = pdfPages(pdf).value(0);
        QVERIFY(page.contains(QStringLiteral("В отчет выведено строк - 3")));
        QCOMPARE(markOf(page, QStringLiteral("10:00:01")), QStringLiteral("-"));
        QCOMPARE(markOf(page, QStringLiteral("10:00:02")), QStringLiteral("Ок"));
        const QStringList lines = page.split(QLatin1Char('\n'));
        const int first = lines.indexOf(QRegularExpression(QStringLiteral(".*Первое.*")));
        const int second = lines.indexOf(QRegularExpression(QStringLiteral(".*Второе.*")));
        // The lines between the two rows hold only the empty row's mark, "Ок", because it is not
        // the first row of the run.
        QCOMPARE(lines.mid(first + 1, second - first - 1).join(QString()).trimmed(),
                 QStringLiteral("Ок"));
    }

    void aReportThatCannotBeWrittenLeavesNoFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withRows");
        // A missing folder and an empty row list must both make the save fail.
        QTest::newRow("folder missing") << QStringLiteral("nowhere/r.pdf") << true;
        QTest::newRow("no rows") << QStringLiteral("r.pdf") << false;
    }
    void aReportThatCannotBeWrittenLeavesNoFile() {
        QFETCH(QString, name);
        QFETCH(bool, withRows);
        const Copy copy({record(QStringLiteral("Касса"), QStringLiteral("10:00:01"),
                                QStringLiteral("Первое"), QStringLiteral("Петров"))});
        StateMark mark;
        const std::vector<int> rows = withRows ? std::vector<int>{0} : std::vector<int>{};
        QVERIFY(!saveReportPdf(copy.file(name), heading(), *copy.read(), rows, mark));
        QVERIFY(!QFile::exists(copy.file(name)));
        // Neither the target nor a ".tmp" file beside it may be left behind.
        QVERIFY(!QFile::exists(copy.file(name + QStringLiteral(".tmp"))));
        // The folder must hold only the table it started with.
        QCOMPARE(QDir(copy.dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("stat.dbf")});
    }

    void thePreviewSavesThePdfTheOperatorPicks_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << QStringLiteral("out.pdf") << true << QString();
        // An empty pick stands for the operator cancelling the file prompt.
        QTest::newRow("cancelled") << QString() << false << QString();
        QTest::newRow("unwritable") << QStringLiteral("nowhere/out.pdf") << false
                                    << QStringLiteral("Не удалось записать файл ");
    }
    void thePreviewSavesThePdfTheOperatorPicks() {
        QFETCH(QString, picked);
        QFETCH(bool, saved);
        QFETCH(QString, message);
        const Copy copy({record(QStringLiteral("Касса"), QStringLiteral("10:00:01"),
                                QStringLiteral("Первое"), QStringLiteral("Петров"))});
        const auto table = copy.read();
        const std::vector<int> rows{0};
        TForm8 form;
        form.setObjectWord(QStringLiteral("Терминал"));
        ScriptedPrompt prompt;
        // An empty pick stays empty and is not turned into a path, so the prompt reports a cancel,
        // and QFile::exists on it is false, as saved expects.
        prompt.pickedFile = picked.isEmpty() ? QString() : copy.file(picked);
        StateMark mark;
        QPrinter printer(QPrinter::HighResolution);
        setUpReportPage(printer);
        const auto dialog =
            form.makePreview(printer, heading(), *table, rows, mark, prompt, nullptr);
        // The preview must open at 0.8 zoom.
        QVERIFY(qFuzzyCompare(dialog->findChild<QPrintPreviewWidget*>()->zoomFactor(), 0.8));
        auto* save = dialog->findChild<QAction*>(QStringLiteral("savePdfAction"));
        QVERIFY(save);
        save->trigger();
        QCOMPARE(prompt.pickedIn.size(), 1);
        // The prompt must be asked once, with a default name ending ".pdf" and a PDF-only filter.
        QVERIFY(prompt.pickedIn[0].endsWith(QStringLiteral(".pdf|PDF (*.pdf)")));
        QCOMPARE(QFile::exists(prompt.pickedFile), saved);
        QCOMPARE(prompt.messages,
                 message.isEmpty() ? QStringList{} : QStringList{message + prompt.pickedFile});
        if (saved) {
            const QString page = pdfPages(prompt.pickedFile).value(0);
            // The form's object word replaces the heading's, so objectWord must not appear.
            QVERIFY(page.contains(QStringLiteral("Терминал")));
            QVERIFY(!page.contains(objectWord));
        }
    }
};

QTEST_MAIN(TestReportPrinter)
#include "test_report_printer.moc"
