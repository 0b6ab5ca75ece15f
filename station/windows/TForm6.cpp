/*
 * Builds the frameless about dialog, with the title taken from the application display name, the
 * version from config::versionText(), and Button1 accepting it.
 */
#include "windows/TForm6.h"

#include "config/ProgramVersion.h"

#include <QApplication>

namespace tirvon::station {

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    ui_.setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ui_.TitleLabel->setText(QApplication::applicationDisplayName());
    ui_.VersionLabel->setText(config::versionText());
    connect(ui_.Button1, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace tirvon::station
