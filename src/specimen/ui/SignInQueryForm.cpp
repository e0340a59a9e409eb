/*
 * Builds the window that queries tubes already signed in: a barcode box, a department read as
 * executing, requesting or ward with a department list, a date-time range, a grid of the found
 * rows and a return row with a reason box. Both query buttons go through list, which fills a
 * SignedInQuery, keeps the fetched rows in m_rows beside their text copies in the model and
 * selects the first row. returnCurrent returns the grid's current row with the chosen or typed
 * reason after the optional right check, and on success repeats the last listing. Message boxes
 * and the return's printing go to replaceable targets that fall back to the form's own.
 */
#include "specimen/ui/SignInQueryForm.h"

#include "core/Identifiers.h"
#include "core/Session.h"
#include "data/Database.h"
#include "printing/ReportLayout.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/PreviewPrintSink.h"
#include "specimen/ui/SignInForm.h"
#include "ui/ui/BusyCursor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::specimen {

namespace w = texts::signInWindow;
namespace msg = texts::signIn;

SignInQueryForm::SignInQueryForm(BaseFormContext context, const Parameters &params, std::function<bool()> mayReturn, QWidget *parent)
    : BaseForm(forms::signInQuery(), context, parent)
    , m_db(*context.db)
    , m_settings(SignInSettings::read(*context.db, params))
    , m_mayReturn(std::move(mayReturn))
    , m_boxes(std::make_unique<WidgetInteraction>(this))
{
    // Both defaults point at objects the form owns; setInteraction and setPrintSink fall back to
    // them when given null.
    m_ui = m_boxes.get();
    m_ownSink = std::make_unique<PreviewPrintSink>(this);
    m_sink = m_ownSink.get();
    setWindowTitle(w::queryTitle());
    setEnterMovesFocus(true);

    auto *conditions = new QGridLayout;
    m_barcode = new QLineEdit(this);
    m_barcode->setObjectName(QStringLiteral("EdtTxm"));
    m_barcode->setMaxLength(20);
    m_executing = new QRadioButton(w::executingDepartment(), this);
    m_requesting = new QRadioButton(w::requestingDepartment(), this);
    m_ward = new QRadioButton(w::ward(), this);
    m_executing->setChecked(true);
    auto *kinds = new QButtonGroup(this);
    for (QRadioButton *b : { m_executing, m_requesting, m_ward })
        kinds->addButton(b);
    m_department = new QComboBox(this);
    m_department->setMinimumWidth(160);
    // Department id 0 is the any-department entry.
    m_department->addItem(w::anyDepartment(), 0);
    for (const auto &[id, name] : signInDepartments(m_db))
        m_department->addItem(name, id);
    // findData gives -1 when the session's department is not in the list, and then the
    // any-department entry stays chosen.
    const int own = m_department->findData(context.session->departmentId);
    if (own >= 0)
        m_department->setCurrentIndex(own);
    const QDate today = m_db.serverNow().date();
    m_from = new QDateTimeEdit(QDateTime(today, QTime(8, 30, 0)), this);
    m_to = new QDateTimeEdit(QDateTime(today, QTime(10, 30, 0)), this);
    for (QDateTimeEdit *e : { m_from, m_to }) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        e->setCalendarPopup(true);
    }
    auto *queryButton = new QPushButton(w::query(), this);
    queryButton->setObjectName(QStringLiteral("TBtnQuery"));
    auto *allButton = new QPushButton(w::all(), this);
    allButton->setObjectName(QStringLiteral("TBtnAll"));
    connect(queryButton, &QPushButton::clicked, this, &SignInQueryForm::query);
    connect(allButton, &QPushButton::clicked, this, &SignInQueryForm::queryAll);
    // Enter in the barcode box runs the same barcode query as the query button.
    connect(m_barcode, &QLineEdit::returnPressed, this, &SignInQueryForm::query);

    auto *barcodeLabel = new QLabel(w::barcode(), this);
    barcodeLabel->setBuddy(m_barcode);
    conditions->addWidget(barcodeLabel, 0, 0);
    conditions->addWidget(m_barcode, 0, 1);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(m_executing);
    kindRow->addWidget(m_requesting);
    kindRow->addWidget(m_ward);
    kindRow->addWidget(m_department);
    conditions->addLayout(kindRow, 0, 2);
    conditions->addWidget(new QLabel(w::from(), this), 1, 0);
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(m_from);
    timeRow->addWidget(new QLabel(w::to(), this));
    timeRow->addWidget(m_to);
    timeRow->addStretch(1);
    conditions->addLayout(timeRow, 1, 1, 1, 2);
    auto *queryButtons = new QHBoxLayout;
    queryButtons->addWidget(queryButton);
    queryButtons->addWidget(allButton);
    conditions->addLayout(queryButtons, 0, 3, 2, 1);
    conditions->setColumnStretch(4, 1);

    m_model = new TextRowsModel({ w::barcode(), w::patient(), w::number(), w::patientType(), w::item(), w::requestingDepartment(),
                                    w::ward(), w::signedInBy(), w::receivedAt(), w::sampleNo() },
        this);
    m_grid = signInListGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    // One width per model column, in the order of the headers above; the loop indexes this array
    // up to columnCount, so both must keep the same ten entries.
    const int widths[] = { 110, 80, 100, 60, 160, 120, 120, 70, 140, 70 };
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, widths[c]);

    // The return: the dictionary's reasons, then the fixed ones; a typed reason is taken as well.
    auto *returnRow = new QHBoxLayout;
    m_reason = new QComboBox(this);
    m_reason->setObjectName(QStringLiteral("CmbThyy"));
    m_reason->setEditable(true);
    m_reason->setMinimumWidth(220);
    // A fixed reason is appended only when the dictionary lacks it, so the dictionary's order
    // comes first and nothing is listed twice.
    QStringList reasons = returnReasons(m_db);
    for (const QString &r : msg::queryReasons())
        if (!reasons.contains(r))
            reasons << r;
    m_reason->addItems(reasons);
    // No reason is preselected: the box opens with an empty text, which is what returnCurrent
    // passes if nothing is chosen or typed.
    m_reason->setCurrentIndex(-1);
    m_reason->setEditText(QString());
    m_return = new QPushButton(w::returnButton(), this);
    m_return->setObjectName(QStringLiteral("TBtnReturn"));
    connect(m_return, &QPushButton::clicked, this, &SignInQueryForm::returnCurrent);
    auto *quit = new QPushButton(w::quit(), this);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    auto *reasonLabel = new QLabel(w::reason(), this);
    reasonLabel->setBuddy(m_reason);
    m_status = new QLabel(this);
    returnRow->addWidget(reasonLabel);
    returnRow->addWidget(m_reason);
    returnRow->addWidget(m_return);
    returnRow->addStretch(1);
    returnRow->addWidget(m_status);
    returnRow->addWidget(quit);
    for (QPushButton *b : { queryButton, allButton, m_return, quit })
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(conditions);
    layout->addWidget(m_grid, 1);
    layout->addLayout(returnRow);
    keepColumnWidths(m_grid, QStringLiteral("DBGridEh1"));
    // Focus given to the form goes to the barcode box.
    setFocusProxy(m_barcode);
}

SignInQueryForm::~SignInQueryForm() = default;

void SignInQueryForm::setInteraction(Interaction *ui)
{
    m_ui = ui ? ui : m_boxes.get();
}

void SignInQueryForm::setPrintSink(PrintSink *sink)
{
    m_sink = sink ? sink : m_ownSink.get();
}

void SignInQueryForm::query()
{
    list(false);
}

void SignInQueryForm::queryAll()
{
    list(true);
}

void SignInQueryForm::list(bool all)
{
    // Remembered so that returnCurrent can repeat the same kind of listing.
    m_listedAll = all;
    SignedInQuery q;
    q.all = all;
    // The all query leaves the barcode empty; a barcode is trimmed so surrounding spaces do not
    // make it miss.
    if (!all)
        q.barcode = m_barcode->text().trimmed();
    q.departmentKind = m_requesting->isChecked() ? SignedInQuery::DepartmentKind::Requesting
        : m_ward->isChecked()                    ? SignedInQuery::DepartmentKind::Ward
                                                 : SignedInQuery::DepartmentKind::Executing;
    q.department = m_department->currentData().toLongLong();
    // Both ends keep their seconds, so the default range runs from exactly 08:30:00 to 10:30:00.
    q.from = m_from->dateTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss"));
    q.to = m_to->dateTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss"));
    BusyCursor busy;
    try {
        m_rows = signedInRows(m_db, q);
    } catch (const DbError &e) {
        // A failed query empties m_rows, so the grid, the count and returnCurrent never see the
        // previous rows.
        m_rows.clear();
        ui().error(e.engineText());
    }
    std::vector<QStringList> lines;
    // Model rows mirror m_rows index for index; returnCurrent relies on the grid row numbering
    // m_rows.
    for (const SignedInRow &r : m_rows)
        lines.push_back({ r.barcode, r.name, r.number, r.patientType, r.item, r.department, r.ward, r.signedInBy, r.signedInAt, r.sampleNo });
    m_model->setRows(std::move(lines));
    m_status->setText(w::rowsCount().arg(m_rows.size()));
    // Selecting the first row gives returnCurrent a current row without a click.
    if (!m_rows.empty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void SignInQueryForm::returnCurrent()
{
    const int row = m_grid->currentIndex().row();
    // No current row gives -1; the size check also stops a row the model has but m_rows lacks.
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    // Without a check the return goes ahead; a check answering false stops it with a warning.
    if (m_mayReturn && !m_mayReturn()) {
        ui().warn(texts::signIn::noRight(), msg::hintCaption());
        return;
    }
    // After a successful return the same listing is fetched again, so the grid and m_rows are read
    // afresh from the database.
    if (returnSignedIn(m_db, ui(), *context().session, m_settings, m_rows[size_t(row)], m_reason->currentText(), m_sink, defaultReportsDir()))
        list(m_listedAll);
}

} // namespace lis::specimen
