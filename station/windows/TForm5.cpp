/*
 * Runs the reports window. It gathers the operator's choices into a ReportRequest and has the
 * attached Reports build from it. It then shows the counters and the grid model that Reports
 * returns, and sends the marked records to TForm8 for the print preview. attach() must come first;
 * until then, showing the window and pressing either button do nothing. Each show reloads the
 * object filter, and closing the window detaches the grid and closes the reports.
 */
#include "windows/TForm5.h"

#include "windows/TForm8.h"

#include <QCloseEvent>
#include <QDateTime>

namespace tirvon::station {

TForm5::TForm5(QWidget* parent) : QWidget(parent) {
    ui_.setupUi(this);
    ui_.DateEdit1->setDate(QDate::currentDate());
    ui_.DateEdit1->setCalendarOnly(true);
    // The category widgets are held in fixed arrays of six, so ReportCategoryCount may be at most
    // 6.
    for (int c = 0; c < ReportCategoryCount; ++c) {
        categoryBox(c)->setText(reportCategories()[size_t(c)].caption);
        counterLabel(c)->setText(reportCategories()[size_t(c)].counterCaption);
    }
    connect(ui_.Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(ui_.Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
}

QCheckBox* TForm5::categoryBox(int category) const {
    // CheckBox6 is left out because request() reads it as the whole-period flag, not as a
    // category.
    QCheckBox* const boxes[] = {ui_.CheckBox1, ui_.CheckBox2, ui_.CheckBox3,
                                ui_.CheckBox4, ui_.CheckBox5, ui_.CheckBox7};
    return boxes[category];
}

QLabel* TForm5::counterLabel(int category) const {
    QLabel* const labels[] = {ui_.Label7,  ui_.Label8,  ui_.Label9,
                              ui_.Label10, ui_.Label15, ui_.Label16};
    return labels[category];
}

QLabel* TForm5::counterValue(int category) const {
    QLabel* const values[] = {ui_.Count7,  ui_.Count8,  ui_.Count9,
                              ui_.Count10, ui_.Count15, ui_.Count16};
    return values[category];
}

void TForm5::attach(Reports& reports, TForm8& printout, ui::Prompt& prompt) {
    reports_ = &reports;
    printout_ = &printout;
    prompt_ = &prompt;
}

void TForm5::setObjectWord(const QString& word) {
    ui_.GroupBox1->setTitle(word);
    if (reports_)
        reports_->grid().setBankTitle(word);
}

ReportRequest TForm5::request() const {
    ReportRequest r;
    r.object = ui_.ComboBox1->currentText();
    r.wholePeriod = ui_.CheckBox6->isChecked();
    r.from = ui_.DateEdit1->text();
    r.to = ui_.DateEdit2->text();
    for (int c = 0; c < ReportCategoryCount; ++c)
        r.shown[size_t(c)] = categoryBox(c)->isChecked();
    return r;
}

void TForm5::FormShow() {
    if (!reports_)
        return;
    const QString chosen = ui_.ComboBox1->currentText();
    ui_.ComboBox1->clear();
    ui_.ComboBox1->addItems(reports_->objectFilter());
    // If the earlier choice is no longer in the list, findText gives -1 and qMax turns that into
    // 0, the first entry.
    ui_.ComboBox1->setCurrentIndex(qMax(0, ui_.ComboBox1->findText(chosen)));
}

void TForm5::Button1Click() {
    if (!reports_)
        return;
    // The grid is detached before building. If build fails, the grid stays empty and the counters
    // keep their old numbers.
    ui_.DBGrid1->setModel(nullptr);
    if (!reports_->build(request()))
        return;
    for (int c = 0; c < ReportCategoryCount; ++c)
        counterValue(c)->setText(QString::number(reports_->counters()[size_t(c)]));
    log::LogTableModel& grid = reports_->grid();
    ui_.DBGrid1->setModel(&grid);
    for (int i = 0; i < grid.columnCount(); ++i)
        ui_.DBGrid1->setColumnWidth(i, grid.columnWidth(i));
}

void TForm5::Button2Click() {
    if (!reports_ || !printout_ || !prompt_)
        return;
    if (!reports_->copy() || reports_->marked().empty()) {
        prompt_->inform(NothingToPrint);
        return;
    }
    // The period line takes the two date fields as they stand, also for the
    // whole period.
    ReportHeading heading;
    heading.periodLine = QStringLiteral("Отчет за период c ") + ui_.DateEdit1->text() +
                         QStringLiteral(" по ") + ui_.DateEdit2->text();
    heading.madeAt = QDateTime::currentDateTime();
    printout_->preview(heading, *reports_->copy(), reports_->marked(), reports_->stateMark(),
                       *prompt_, this);
}

void TForm5::showEvent(QShowEvent* event) {
    // The object list is refreshed before the base handler runs, so it is current by the time the
    // window appears.
    FormShow();
    QWidget::showEvent(event);
}

void TForm5::closeEvent(QCloseEvent* event) {
    // The view lets go of the grid model before the reports are closed.
    ui_.DBGrid1->setModel(nullptr);
    if (reports_)
        reports_->close();
    QWidget::closeEvent(event);
}

} // namespace tirvon::station
