#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace tirvon::ui {

// Qt's catalogues of Russian texts the programs use: the widgets, dialogs and
// print preview; the serial port's errors; the multimedia errors.
inline const QStringList QtCatalogues{QStringLiteral("qtbase"), QStringLiteral("qtserialport"),
                                      QStringLiteral("qtmultimedia")};

// The programs speak Russian whatever the desktop's language: makes Russian the
// default locale (the calendar's month and day names, numbers) and installs on the
// application Qt's own Russian texts (the standard buttons, the message boxes, the
// print preview) from the catalogues <name>_ru.qm in `directory`, Qt's
// translations folder when empty (Debian's qt6-translations-l10n fills it). The
// application keeps the translators. Returns the catalogues loaded; a missing one
// leaves its texts in English.
QStringList installQtTranslations(QCoreApplication& app, const QString& directory = {});

} // namespace tirvon::ui
