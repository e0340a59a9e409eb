/*
 * Builds the specimen sign-in window in two kinds. The laboratory kind has the barcode scan, a
 * look-up by number, action and reason columns, a grid of the requests behind the current line,
 * and buttons for the pending list, orderly delivery and the sign-in list. The orderly kind offers
 * scanning and saving only. Every scan, look-up and save goes through the SignIn in m_signIn,
 * whose lines are shown by SignInLinesModel. linesChanged resets that model, restores the current
 * line, refreshes the request grid and shows the line count. Database errors arrive as DbError and
 * are shown through ui().error. Receipts go to a PreviewPrintSink unless setPrintSink supplies
 * another sink.
 */
#include "specimen/ui/SignInForm.h"

#include "core/Identifiers.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"
#include "printing/ReportLayout.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/PreviewPrintSink.h"
#include "specimen/ui/SignInListDialog.h"
#include "ui/ui/BusyCursor.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::specimen {

namespace w = texts::signInWindow;
namespace msg = texts::signIn;

// Builds a read-only, single-row-selection grid that is used for the line grid, the request grid
// and both pending lists. The line grid turns editing back on afterwards.
QTableView *signInListGrid(QAbstractItemModel *model, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

namespace {

// The choices of the sign-in grid: 签收/退还 from its two texts, 退还原因 from the return reasons
// (typed text is taken as well).
class SignInLineDelegate : public QStyledItemDelegate {
public:
    SignInLineDelegate(QStringList reasons, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_reasons(std::move(reasons))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the action and reason columns get a combo box. Every other column keeps the default
        // editor.
        if (index.column() != SignInLinesModel::Action && index.column() != SignInLinesModel::Reason)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        if (index.column() == SignInLinesModel::Action) {
            box->addItems(SignInLinesModel::actionChoices());
        } else {
            // The reason box is editable, so a reason that is not in the list can be typed.
            box->setEditable(true);
            box->addItems(m_reasons);
        }
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            const int at = box->findText(text);
            // An unmatched value is kept only in the editable reason box. An unmatched action
            // leaves the box on its first choice, which the box has held since its items were
            // added.
            if (at >= 0)
                box->setCurrentIndex(at);
            else if (box->isEditable())
                box->setEditText(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // currentText is written back, so a typed reason reaches the model exactly as entered.
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QStringList m_reasons;
};

// 查看: the requesting departments with tubes still out; double-click (or Enter) lists a
// department's tubes.
class PendingDialog : public QDialog {
public:
    PendingDialog(SignIn &signIn, QWidget *parent)
        : QDialog(parent)
        , m_signIn(signIn)
    {
        setWindowTitle(w::pendingTitle());
        m_departments = new TextRowsModel({ w::requestingDepartment(), w::tubes() }, this);
        m_tubes = new TextRowsModel({ w::number(), w::patientType(), w::patient(), w::treatment(), w::barcode() }, this);
        auto *left = signInListGrid(m_departments, this);
        left->setObjectName(QStringLiteral("gridDepartments"));
        auto *right = signInListGrid(m_tubes, this);
        right->setObjectName(QStringLiteral("gridTubes"));
        auto *split = new QSplitter(Qt::Horizontal, this);
        split->addWidget(left);
        split->addWidget(right);
        split->setSizes({ 260, 600 });
        left->setColumnWidth(0, 170);
        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(w::quit(), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(split, 1);
        layout->addWidget(buttons);
        resize(900, 520);

        // The department query runs inside the constructor, so a DbError leaves the constructor;
        // showPending catches it. m_list keeps the same order as the grid rows, so a row index
        // picks its department.
        m_list = signIn.pendingDepartments();
        std::vector<QStringList> rows;
        for (const PendingDepartment &d : m_list)
            rows.push_back({ d.name.isEmpty() ? QString::number(d.department) : d.name, QString::number(d.tubes) });
        m_departments->setRows(std::move(rows));
        connect(left, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { showTubes(i.row()); });
        // activated covers Enter as well as the double-click handled above.
        connect(left, &QTableView::activated, this, [this](const QModelIndex &i) { showTubes(i.row()); });
    }
    void showTubes(int row)
    {
        // An index outside the list does nothing.
        if (row < 0 || size_t(row) >= m_list.size())
            return;
        std::vector<QStringList> rows;
        // The tubes are queried again each time a department is picked.
        for (const PendingTube &t : m_signIn.pendingTubes(m_list[size_t(row)].department))
            rows.push_back({ t.number, t.patientType, t.name, t.item, t.barcode });
        m_tubes->setRows(std::move(rows));
    }

private:
    SignIn &m_signIn;
    std::vector<PendingDepartment> m_list;
    TextRowsModel *m_departments = nullptr;
    TextRowsModel *m_tubes = nullptr;
};

} // namespace

SignInForm::SignInForm(Kind kind, BaseFormContext context, const Parameters &params, QWidget *parent)
    : BaseForm(kind == Kind::Laboratory ? forms::specimenSignIn() : forms::orderlySignIn(), context, parent)
    , m_kind(kind)
    , m_db(*context.db)
    , m_boxes(std::make_unique<WidgetInteraction>(this))
{
    m_ui = m_boxes.get();
    // The own sink is created before SignIn so that it can be passed as the receipt output
    // straight away.
    m_ownSink = std::make_unique<PreviewPrintSink>(this);
    const bool lab = kind == Kind::Laboratory;
    setWindowTitle(lab ? w::signInTitle() : w::orderlyTitle());
    m_signIn = std::make_unique<SignIn>(m_db, *context.session, SignInSettings::read(m_db, params));
    m_signIn->setReceiptOutput(m_ownSink.get(), defaultReportsDir());
    m_lines = new SignInLinesModel(*m_signIn, this);
    m_requests = new TextRowsModel(
        { w::item(), w::specimen(), w::patient(), w::number(), w::patientType(), w::department(), w::state(), w::requestedAt() }, this);

    // The scan row: the barcode box, the number box with its choice, the buttons.
    auto *top = new QHBoxLayout;
    auto *scanLabel = new QLabel(w::barcodeLabel(), this);
    m_scan = new QLineEdit(this);
    m_scan->setObjectName(QStringLiteral("EdtTxm"));
    m_scan->setMinimumWidth(180);
    m_scan->setMaxLength(20);
    scanLabel->setBuddy(m_scan);
    top->addWidget(scanLabel);
    top->addWidget(m_scan);
    connect(m_scan, &QLineEdit::returnPressed, this, &SignInForm::scan);
    // The number widgets exist only in the laboratory kind. In the orderly kind m_number stays
    // null, which lookUpNumber checks.
    if (lab) {
        top->addSpacing(16);
        m_inpatient = new QRadioButton(w::inpatientNumber(), this);
        m_outpatient = new QRadioButton(w::outpatientNumber(), this);
        m_inpatient->setChecked(true);
        m_number = new QLineEdit(this);
        m_number->setObjectName(QStringLiteral("EdtZyh"));
        m_number->setMinimumWidth(140);
        m_number->setMaxLength(12);
        top->addWidget(m_inpatient);
        top->addWidget(m_outpatient);
        top->addWidget(m_number);
        connect(m_number, &QLineEdit::returnPressed, this, &SignInForm::lookUpNumber);
    }
    top->addStretch(1);
    m_buttons = new QHBoxLayout;
    auto *saveButton = new QPushButton(w::save(), this);
    saveButton->setObjectName(QStringLiteral("TBtnSave"));
    connect(saveButton, &QPushButton::clicked, this, &SignInForm::save);
    m_buttons->addWidget(saveButton);
    if (lab) {
        auto *pending = new QPushButton(w::pending(), this);
        pending->setObjectName(QStringLiteral("TBtnView"));
        connect(pending, &QPushButton::clicked, this, &SignInForm::showPending);
        auto *delivery = new QPushButton(w::orderlyDelivery(), this);
        delivery->setObjectName(QStringLiteral("TBtnHgsj"));
        connect(delivery, &QPushButton::clicked, this, &SignInForm::recordDelivery);
        m_buttons->addWidget(pending);
        m_buttons->addWidget(delivery);
        // 签收打印: the sign-in list of a ward, in a dialog of its own.
        auto *listButton = new QPushButton(texts::signInListWindow::signInListButton(), this);
        listButton->setObjectName(QStringLiteral("TBtnPrint"));
        connect(listButton, &QPushButton::clicked, this, &SignInForm::printSignInList);
        m_buttons->addWidget(listButton);
    }
    auto *quit = new QPushButton(w::quit(), this);
    quit->setObjectName(QStringLiteral("TBtnExit"));
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    m_buttons->addWidget(quit);
    // Auto-default is turned off for every button in the bar, so none of them becomes a default
    // button that Enter would press.
    for (int i = 0; i < m_buttons->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(m_buttons->itemAt(i)->widget()))
            b->setAutoDefault(false);
    top->addLayout(m_buttons);

    m_grid = signInListGrid(m_lines, this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    // Return reasons are loaded only in the laboratory kind. The orderly kind gets an empty list
    // and hides those columns anyway.
    m_grid->setItemDelegate(new SignInLineDelegate(lab ? returnReasons(m_db) : QStringList(), m_grid));
    // These edit triggers replace the read-only setting made by signInListGrid.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // This array holds nine entries and is indexed up to ColumnCount, so the model must not have
    // more than nine columns.
    const int widths[] = { 44, 44, 120, 80, 160, 80, 150, 80, 150 };
    for (int c = 0; c < SignInLinesModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    if (!lab)
        for (int c : { SignInLinesModel::Action, SignInLinesModel::Reason })
            m_grid->hideColumn(c);
    // In the orderly kind showRequests returns at once, because there is no request grid.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showRequests(); });

    m_status = new QLabel(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    if (lab) {
        m_requestGrid = signInListGrid(m_requests, this);
        m_requestGrid->setObjectName(QStringLiteral("DBGridEh2"));
        auto *split = new QSplitter(Qt::Vertical, this);
        split->addWidget(m_grid);
        split->addWidget(m_requestGrid);
        split->setSizes({ 380, 200 });
        layout->addWidget(split, 1);
        keepColumnWidths(m_requestGrid, QStringLiteral("DBGridEh2"));
    } else {
        layout->addWidget(m_grid, 1);
    }
    layout->addWidget(m_status);
    keepColumnWidths(m_grid, QStringLiteral("DBGridEh1"));
    // The focus proxy sends focus given to the window on to the scan box.
    setFocusProxy(m_scan);
    m_scan->setFocus();
}

SignInForm::~SignInForm() = default;

void SignInForm::setInteraction(Interaction *ui)
{
    // Null restores the window's own message boxes.
    m_ui = ui ? ui : m_boxes.get();
}

void SignInForm::setPrintSink(PrintSink *sink)
{
    // Null restores the own preview sink.
    m_signIn->setReceiptOutput(sink ? sink : m_ownSink.get(), defaultReportsDir());
}

bool SignInForm::hasUnsavedEdits() const
{
    // Any line that is still held counts as unsaved, whether or not it was edited.
    return m_signIn->hasLines();
}

QString SignInForm::unsavedEditsQuestion() const
{
    return m_kind == Kind::Orderly ? msg::unsavedQuestion() : BaseForm::unsavedEditsQuestion();
}

void SignInForm::linesChanged(int current)
{
    m_lines->reset();
    // An index outside the lines, such as -1, leaves no current line.
    if (current >= 0 && current < m_lines->rowCount())
        m_grid->setCurrentIndex(m_lines->index(current, SignInLinesModel::Barcode));
    showRequests();
    m_status->setText(w::linesCount().arg(m_lines->rowCount()));
}

void SignInForm::showRequests()
{
    if (!m_requestGrid)
        return;
    std::vector<QStringList> rows;
    try {
        // On a database error the message is shown and the request grid is emptied.
        for (const LineRequest &r : m_signIn->requestsOf(m_grid->currentIndex().row()))
            rows.push_back({ r.item, r.specimen, r.patient, r.number, r.patientType, r.department, r.state, r.requestedAt });
    } catch (const DbError &e) {
        ui().error(e.engineText());
    }
    m_requests->setRows(std::move(rows));
}

void SignInForm::scan()
{
    ScanResult r;
    try {
        r = m_signIn->scan(ui(), m_scan->text(), m_kind == Kind::Laboratory);
    } catch (const DbError &e) {
        ui().error(e.engineText());
    }
    m_scan->setFocus();
    // A refused scan keeps its text. An added line resets the model and becomes current, while any
    // other result only moves the current row to the line that was reported.
    if (r.kind == ScanResult::Refused) {
        // The next scan replaces the refused text.
        m_scan->selectAll();
        return;
    }
    m_scan->clear();
    if (r.kind == ScanResult::Added)
        linesChanged(r.line);
    else
        m_grid->setCurrentIndex(m_lines->index(r.line, SignInLinesModel::Barcode));
}

void SignInForm::lookUpNumber()
{
    if (!m_number)
        return;
    // The current row becomes index before. With 3 lines beforehand and 2 added, it moves to row
    // 3.
    const int before = m_lines->rowCount();
    try {
        const int added = m_signIn->addRequestsWithoutBarcode(ui(), m_number->text(), m_inpatient->isChecked());
        if (added > 0) {
            m_number->clear();
            linesChanged(before);
            m_scan->setFocus();
            return;
        }
    } catch (const DbError &e) {
        ui().error(e.engineText());
    }
    // When nothing was added, or the look-up failed, the number stays selected for another try.
    m_number->setFocus();
    m_number->selectAll();
}

void SignInForm::save()
{
    m_grid->setFocus(); // an open editor hands its value to the line first
    if (m_kind == Kind::Orderly) {
        // The orderly kind records the hand-over taken from the ward and clears the lines only
        // when that succeeds.
        if (m_signIn->recordOrderly(ui(), takenFromWard())) {
            m_signIn->clear();
            linesChanged(-1);
            m_status->setText(w::handOverRecorded());
        }
        m_scan->setFocus();
        return;
    }
    SignInSaveOutcome out;
    {
        // The busy cursor lasts only while SignIn::save runs and is restored before the list
        // refreshes.
        BusyCursor busy;
        out = m_signIn->save(ui());
    }
    linesChanged(0);
    // The summary appears only when something was signed in or returned; for example, 5 signed in
    // and 1 returned fill its two arguments in that order.
    if (out.signedIn || out.returned)
        m_status->setText(w::savedSummary().arg(out.signedIn).arg(out.returned));
    m_scan->setFocus();
}

void SignInForm::showPending()
{
    try {
        // The dialog's constructor already queries the departments, so a database error can come
        // from this line and is caught here.
        PendingDialog dialog(*m_signIn, this);
        dialog.exec();
    } catch (const DbError &e) {
        ui().error(e.engineText());
    }
    m_scan->setFocus();
}

void SignInForm::recordDelivery()
{
    // The lines stay: the orderly's delivery is recorded, the sign-in itself is still to be saved.
    if (m_signIn->recordOrderly(ui(), deliveredToLaboratory()))
        m_status->setText(w::handOverRecorded());
    m_scan->setFocus();
}

void SignInForm::printSignInList()
{
    SignInListDialog dialog(m_db, *context().session, this);
    // The list dialog uses the form's current interaction, so whatever answers this window's
    // questions also answers the dialog's.
    dialog.setInteraction(m_ui);
    dialog.exec();
}

} // namespace lis::specimen
