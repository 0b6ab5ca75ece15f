/*
 * Makes Russian the default locale, then for each name in QtCatalogues loads <name>_ru.qm from the
 * given folder, or from Qt's translations path when the folder is empty, and installs it on the
 * application. Catalogues whose file is absent, fails to load or is not installed are skipped. The
 * names installed are returned in catalogue order.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tirvon::ui {

QStringList installQtTranslations(QCoreApplication& app, const QString& directory) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    const QString folder =
        directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    QStringList loaded;
    for (const QString& catalogue : QtCatalogues) {
        // The exact file only: QTranslator would fall back to "qtbase.qm", no Russian.
        const QString path = QDir(folder).filePath(catalogue + QStringLiteral("_ru.qm"));
        if (!QFileInfo::exists(path))
            continue;
        // Parented to app, so the application owns an installed translator; a failed one is
        // deleted at once.
        auto* translator = new QTranslator(&app);
        if (translator->load(path) && QCoreApplication::installTranslator(translator))
            loaded.append(catalogue);
        else
            delete translator;
    }
    return loaded;
}

} // namespace tirvon::ui
