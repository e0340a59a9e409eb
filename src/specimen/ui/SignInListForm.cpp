/*
 * Builds the sign-in sheet printing window: a choice of four sheet kinds, a date range with an
 * optional time part, and ward, patient-kind and group filters, beside buttons to list, preview
 * and print. query() turns the controls into one SheetQuery; find passes it to
 * SignInLists::sheetLines for the grid, and printTo passes it to SignInLists::printSheet.
 * sheetChanged enables only the filters the chosen sheet takes and clears the grid with that
 * sheet's columns, so one sheet's rows never show under another's headers. Both find and printTo
 * first refuse a range that runs backwards.
 */
#include "specimen/ui/SignInListForm.h"

#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "data/Database.h"
#include "printing/ReportPrinting.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/PreviewPrintSink.h"
#include "specimen/ui/SignInForm.h"
#include "ui/ui/BusyCursor.h"
#include "ui/ui/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::specimen {

namespace w = texts::signInListWindow;
namespace t = texts::signInLists;

SignInListForm::SignInListForm(BaseFormContext context, QWidget *parent)
    : BaseForm(forms::signInListPrinting(), context, parent)
{
    setWindowTitle(w::windowTitle());
    // Set first so that ui() is usable by every later step.
    m_ui = givenOrOwnInteraction(this, nullptr, m_ownUi);
    // Built before the ward and group combos, which are filled from it.
    m_lists = std::make_unique<SignInLists>(*context.db, *context.session);
    m_model = new SheetLinesModel(this);

    m_sheet = new QComboBox(this);
    // Each item carries its SheetKind as an int; query and sheetChanged cast it back.
    for (SheetKind k : { SheetKind::SpecimenSignIn, SheetKind::WorkSheet, SheetKind::ReportReceipt, SheetKind::RequestSheet })
        m_sheet->addItem(SignInLists::sheetName(k), int(k));
    m_byDepartment = new QCheckBox(w::byDepartment(), this);
    m_byDepartment->setChecked(true);

    // The times stay in the edits while only the date is displayed, so the range covers the whole
    // server day and still does once the time tick is set.
    const QDate today = context.db->serverNow().date();
    m_from = new QDateTimeEdit(QDateTime(today, QTime(0, 0, 0)), this);
    m_to = new QDateTimeEdit(QDateTime(today, QTime(23, 59, 59)), this);
    for (QDateTimeEdit *e : { m_from, m_to }) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_withTime = new QCheckBox(w::withTime(), this);

    m_ward = new QComboBox(this);
    // Id 0 stands for every ward; the group combo below uses 0 the same way.
    m_ward->addItem(t::allWards(), qint64(0));
    for (const auto &[id, name] : m_lists->wards())
        m_ward->addItem(name, id);
    m_patients = new QComboBox(this);
    m_patients->addItem(t::allPatients(), int(PatientKind::All));
    m_patients->addItem(t::inpatients(), int(PatientKind::Inpatient));
    m_patients->addItem(t::outpatients(), int(PatientKind::Outpatient));
    m_patients->addItem(t::examinations(), int(PatientKind::Examination));
    m_group = new QComboBox(this);
    m_group->addItem(t::allGroups(), qint64(0));
    for (const auto &[id, name] : m_lists->groups())
        m_group->addItem(name, id);
    for (QComboBox *c : { m_sheet, m_ward, m_patients, m_group })
        c->setMinimumContentsLength(10);

    auto *choices = new QGridLayout;
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    choices->addWidget(label(w::sheet(), m_sheet), 0, 0);
    choices->addWidget(m_sheet, 0, 1);
    choices->addWidget(m_byDepartment, 0, 2, 1, 2);
    choices->addWidget(label(w::from(), m_from), 1, 0);
    choices->addWidget(m_from, 1, 1);
    choices->addWidget(label(w::to(), m_to), 1, 2);
    choices->addWidget(m_to, 1, 3);
    choices->addWidget(m_withTime, 1, 4);
    choices->addWidget(label(w::ward(), m_ward), 2, 0);
    choices->addWidget(m_ward, 2, 1);
    choices->addWidget(label(w::patients(), m_patients), 2, 2);
    choices->addWidget(m_patients, 2, 3);
    choices->addWidget(label(w::group(), m_group), 2, 4);
    choices->addWidget(m_group, 2, 5);
    choices->setColumnStretch(6, 1);

    auto *findButton = new QPushButton(w::find(), this);
    auto *previewButton = new QPushButton(w::preview(), this);
    auto *printButton = new QPushButton(w::print(), this);
    auto *quit = new QPushButton(w::exit(), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : { findButton, previewButton, printButton, quit })
        buttons->addWidget(b);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(choices, 1);
    top->addLayout(buttons);

    m_grid = signInListGrid(m_model, this);
    m_count = new QLabel(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_count);

    connect(m_sheet, &QComboBox::currentIndexChanged, this, &SignInListForm::sheetChanged);
    // Only the display changes; query reads the time parts only when the tick is set.
    connect(m_withTime, &QCheckBox::toggled, this, [this](bool on) {
        for (QDateTimeEdit *e : { m_from, m_to })
            e->setDisplayFormat(on ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    });
    connect(findButton, &QPushButton::clicked, this, &SignInListForm::find);
    connect(previewButton, &QPushButton::clicked, this, &SignInListForm::preview);
    connect(printButton, &QPushButton::clicked, this, &SignInListForm::print);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    // The tab order follows the grid of choices row by row, then the buttons top to bottom, then
    // the result grid.
    setTabOrder(m_sheet, m_byDepartment);
    setTabOrder(m_byDepartment, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_withTime);
    setTabOrder(m_withTime, m_ward);
    setTabOrder(m_ward, m_patients);
    setTabOrder(m_patients, m_group);
    setTabOrder(m_group, findButton);
    setTabOrder(findButton, previewButton);
    setTabOrder(previewButton, printButton);
    setTabOrder(printButton, quit);
    setTabOrder(quit, m_grid);
    // Called directly because the connection was made after the sheets were added, so the first
    // sheet's enabling and columns must be applied by hand.
    sheetChanged();
    m_sheet->setFocus();
}

SignInListForm::~SignInListForm() = default;

void SignInListForm::setInteraction(Interaction *ui)
{
    m_ui = givenOrOwnInteraction(this, ui, m_ownUi);
}

// Dates are written as yyyyMMdd and times as HH:mm:ss, fixed-width texts that sort in time order;
// without the tick the times stay empty.
SheetQuery SignInListForm::query() const
{
    SheetQuery q;
    q.sheet = SheetKind(m_sheet->currentData().toInt());
    q.withTime = m_withTime->isChecked();
    q.fromDate = m_from->date().toString(QStringLiteral("yyyyMMdd"));
    q.toDate = m_to->date().toString(QStringLiteral("yyyyMMdd"));
    if (q.withTime) {
        q.fromTime = m_from->time().toString(QStringLiteral("HH:mm:ss"));
        q.toTime = m_to->time().toString(QStringLiteral("HH:mm:ss"));
    }
    q.ward = m_ward->currentData().toLongLong();
    q.patients = PatientKind(m_patients->currentData().toInt());
    q.group = m_group->currentData().toLongLong();
    q.byDepartment = m_byDepartment->isChecked();
    return q;
}

// Each sheet offers the choices it takes: the sign-in sheet is of inpatients and may group by
// department; only the work sheet is of one professional group.
void SignInListForm::sheetChanged()
{
    const SheetKind sheet = SheetKind(m_sheet->currentData().toInt());
    m_byDepartment->setEnabled(sheet == SheetKind::SpecimenSignIn);
    m_patients->setEnabled(sheet != SheetKind::SpecimenSignIn);
    m_group->setEnabled(sheet == SheetKind::WorkSheet);
    m_model->setLines({}, SheetLinesModel::screenColumns(sheet));
    m_count->clear();
}

bool SignInListForm::checkRange()
{
    const SheetQuery q = query();
    // The joined texts compare like the moments they stand for because each part is fixed width;
    // with the tick off both times are empty and only the dates count, and with it on and equal
    // dates, 10:00:00 against 09:30:00 is refused.
    if (q.fromDate + q.fromTime > q.toDate + q.toTime) {
        ui().warn(t::badRange());
        m_from->setFocus();
        return false;
    }
    return true;
}

void SignInListForm::find()
{
    if (!checkRange())
        return;
    const SheetQuery q = query();
    BusyCursor busy;
    try {
        // If sheetLines throws, setLines is never reached: the previous lines stay in the model
        // and the count is not updated.
        m_model->setLines(m_lists->sheetLines(q), SheetLinesModel::screenColumns(q.sheet));
    } catch (const DbError &e) {
        ui().error(e.engineText());
        return;
    }
    m_grid->resizeColumnsToContents();
    // The count is taken from the model after the lines are set, so it matches what the grid
    // shows.
    m_count->setText(texts::signInWindow::rowsCount().arg(m_model->rowCount()));
}

void SignInListForm::printTo(PrintSink &sink)
{
    if (!checkRange())
        return;
    // A sink from setPrintSink replaces whichever sink the pressed button made.
    const PrintEnvironment env { *context().db, ui(), m_testSink ? *m_testSink : sink, m_reportsDir };
    m_lists->printSheet(env, query());
}

void SignInListForm::preview()
{
    // The preview sink lives only for this call.
    PreviewPrintSink sink(this);
    printTo(sink);
}

void SignInListForm::print()
{
    // The printer dialog sink lives only for this call as well.
    PrinterDialogSink sink(this);
    printTo(sink);
}

} // namespace lis::specimen
