/*
 * Builds the about dialog from its designer form, shows the application's display name and version
 * text, and lets Button1 accept it.
 */
#include "windows/TForm2.h"

#include "config/ProgramVersion.h"

#include <QApplication>

namespace tirvon::configurator {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    ui_.setupUi(this);
    ui_.TitleLabel->setText(QApplication::applicationDisplayName());
    ui_.VersionLabel->setText(config::versionText());
    connect(ui_.Button1, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace tirvon::configurator
