/*
 * Builds the sign-in list dialog: a ward combo filled from SignInLists::signInWards, a
 * microbiology tick, a read-only grid over a SheetLinesModel and a row count. Any change of ward
 * or tick calls refresh, which asks SignInLists for that ward's lines and replaces the model's
 * rows. print hands the same ward and tick to SignInLists::printSignInList and refreshes only when
 * it reports success. Database errors are shown through the Interaction; the grid is left empty
 * and the dialog stays open.
 */
#include "specimen/ui/SignInListDialog.h"

#include "core/Interaction.h"
#include "data/Database.h"
#include "printing/ReportPrinting.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/PreviewPrintSink.h"
#include "specimen/ui/SignInForm.h"
#include "ui/ui/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::specimen {

namespace w = texts::signInListWindow;

SignInListDialog::SignInListDialog(Database &db, const Session &session, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_lists(std::make_unique<SignInLists>(db, session))
{
    setWindowTitle(w::dialogTitle());
    // Set before anything below can report a database error, since ui() dereferences m_ui.
    m_ui = givenOrOwnInteraction(this, nullptr, m_ownUi);
    m_model = new SheetLinesModel(this);
    // The columns are set while the model is empty, so the grid shows its headers before the first
    // refresh.
    m_model->setLines({}, SheetLinesModel::signInListColumns());

    m_ward = new QComboBox(this);
    m_ward->setMinimumContentsLength(12);
    m_micro = new QCheckBox(w::microbiology(), this);
    auto *wardLabel = new QLabel(w::ward(), this);
    wardLabel->setBuddy(m_ward);
    auto *printButton = new QPushButton(w::print(), this);
    auto *quit = new QPushButton(w::exit(), this);
    auto *top = new QHBoxLayout;
    top->addWidget(wardLabel);
    top->addWidget(m_ward);
    top->addWidget(m_micro);
    top->addStretch();
    top->addWidget(printButton);
    top->addWidget(quit);

    m_grid = signInListGrid(m_model, this);
    m_count = new QLabel(this);
    // signInListSince yields a yyyyMMdd text; it is parsed and rewritten with dashes for the
    // footer.
    const QString since = QDate::fromString(m_lists->signInListSince(), QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy-MM-dd"));
    auto *foot = new QHBoxLayout;
    foot->addWidget(new QLabel(w::signInSince(since), this));
    foot->addStretch();
    foot->addWidget(m_count);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(foot);
    resize(900, 520);

    // A failed ward query leaves the combo empty, so ward() returns 0 and refresh lists nothing.
    try {
        for (const auto &[id, name] : m_lists->signInWards())
            m_ward->addItem(name, id);
    } catch (const DbError &e) {
        ui().error(e.engineText());
    }
    // Connected only after the wards are added, so filling the combo does not run a refresh per
    // item; the single explicit refresh below loads the first ward.
    connect(m_ward, &QComboBox::currentIndexChanged, this, &SignInListDialog::refresh);
    connect(m_micro, &QCheckBox::toggled, this, &SignInListDialog::refresh);
    connect(printButton, &QPushButton::clicked, this, &SignInListDialog::print);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    printButton->setDefault(true);
    refresh();
}

SignInListDialog::~SignInListDialog() = default;

void SignInListDialog::setInteraction(Interaction *ui)
{
    m_ui = givenOrOwnInteraction(this, ui, m_ownUi);
}

qint64 SignInListDialog::ward() const
{
    // An index of -1 (no wards at all) yields 0, which refresh takes as no ward chosen.
    return m_ward->currentIndex() >= 0 ? m_ward->currentData().toLongLong() : 0;
}

void SignInListDialog::refresh()
{
    std::vector<SheetLine> lines;
    // Ward ids of 0 or less skip the query, but the model is still reset so no stale rows stay.
    if (ward() > 0) {
        try {
            lines = m_lists->signInList(ward(), m_micro->isChecked());
        } catch (const DbError &e) {
            ui().error(e.engineText());
        }
    }
    m_model->setLines(std::move(lines), SheetLinesModel::signInListColumns());
    m_grid->resizeColumnsToContents();
    m_count->setText(texts::signInWindow::rowsCount().arg(m_model->rowCount()));
}

bool SignInListDialog::print()
{
    PreviewPrintSink preview(this);
    // A sink from setPrintSink takes precedence over the local preview, which lives only for this
    // call.
    const PrintEnvironment env { m_db, ui(), m_testSink ? *m_testSink : preview, m_reportsDir };
    const bool printed = m_lists->printSignInList(env, ward(), m_micro->isChecked());
    // Refreshed only after a print that went out, so the grid is read again after printSignInList
    // has stamped the printed rows.
    if (printed)
        refresh();
    return printed;
}

} // namespace lis::specimen
