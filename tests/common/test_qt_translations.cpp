#include "serial/SerialPortLink.h"
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <unistd.h>

using tirvon::ui::installQtTranslations;

namespace {

QString buttonText(QDialogButtonBox::StandardButton which) {
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

QString qtCatalogue(const QString& name) {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + '/' + name +
           QStringLiteral("_ru.qm");
}

} // namespace

// The order matters: once installed, a translator stays for the rest of the run.
class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const QString& name : tirvon::ui::QtCatalogues) {
            if (!QFile::exists(qtCatalogue(name)))
                QFAIL(qPrintable(qtCatalogue(name) + " is missing: install qt6-translations-l10n"));
        }
        // The run starts in English, or the checks below would prove nothing.
        QCOMPARE(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    }

    // An empty folder, or a catalogue without the language in its name, is no
    // Russian.
    void withoutTheRussianCataloguesQtStaysEnglish() {
        QTemporaryDir empty;
        QVERIFY(installQtTranslations(*qApp, empty.path()).isEmpty());
        QVERIFY(QFile::copy(qtCatalogue(QStringLiteral("qtbase")), empty.filePath("qtbase.qm")));
        QVERIFY(installQtTranslations(*qApp, empty.path()).isEmpty());
        QCOMPARE(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    }

    void qtsOwnTextsAndTheCalendarSpeakRussian() {
        QCOMPARE(installQtTranslations(*qApp), tirvon::ui::QtCatalogues);
        QCOMPARE(buttonText(QDialogButtonBox::Ok), QStringLiteral("OK"));
        QCOMPARE(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Отмена"));
        QCOMPARE(buttonText(QDialogButtonBox::Yes), QStringLiteral("&Да"));
        QCOMPARE(buttonText(QDialogButtonBox::No), QStringLiteral("&Нет"));
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Нет"));
        QCOMPARE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
                 QStringLiteral("Просмотр печати"));
        // The calendar's header and week take their names from the default locale.
        QCOMPARE(QLocale().standaloneMonthName(1), QStringLiteral("январь"));
        QCOMPARE(QLocale().firstDayOfWeek(), Qt::Monday);
    }

    // A port another program holds is told in the serial layer's words, now Russian.
    void aPortHeldElsewhereIsToldInRussian() {
        int controller = -1;
        int device = -1;
        char name[256] = {};
        QVERIFY(::openpty(&controller, &device, name, nullptr, nullptr) == 0);
        QTemporaryDir program;
        QVERIFY(QFile::link(QString::fromLocal8Bit(name), program.filePath("COM1")));
        const QString directory = program.path() + '/';
        tirvon::serial::SerialPortLink holder(directory);
        QVERIFY(holder.open(QStringLiteral("COM1")));
        tirvon::serial::SerialPortLink second(directory);
        QVERIFY(!second.open(QStringLiteral("COM1")));
        QCOMPARE(second.errorString(),
                 QStringLiteral("Ошибка доступа в процессе блокировки устройства"));
        holder.close();
        ::close(device);
        ::close(controller);
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "test_qt_translations.moc"
