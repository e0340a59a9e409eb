/*
 * Builds the critical-value query window: the filter widgets, two tabs that each have their own
 * model and grid, and buttons to query, print all, print one and close. query() reads the filters
 * through filter(), loads the rows of the current tab into that tab's model and shows their count.
 * The constructor runs it once, and switching tabs runs it again. Printing copies the current
 * tab's rows into a list document and sends it to the print sink, with failures reported through
 * the interaction. Both the sink and the interaction fall back to objects the form owns whenever
 * none is given.
 */
#include "results/ui/CriticalQueryForm.h"

#include "core/Identifiers.h"
#include "core/Session.h"
#include "data/Database.h"
#include "results/ui/ReportPreviewSink.h"
#include "results/ResultsTexts.h"
#include "results/SampleList.h"
#include "ui/ui/BusyCursor.h"
#include "ui/ui/WidgetInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::results {

namespace tq = texts::criticalQuery;

namespace {

// Read-only with one selected row; rows are one font height plus 6 pixels tall. Columns default to
// the width of an eight-digit date string plus 20 pixels, and the last column stretches.
QTableView *newGrid(CriticalQueryModel *model)
{
    auto *view = new QTableView;
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    // Most columns hold a date, a sample number, a name or a short result.
    view->horizontalHeader()->setDefaultSectionSize(view->fontMetrics().horizontalAdvance(QStringLiteral("20261231")) + 20);
    return view;
}

// The validator is reparented to the edit so it is deleted with it; without one, any text up to
// length is accepted.
QLineEdit *rangeEdit(int length, QValidator *validator = nullptr)
{
    auto *e = new QLineEdit;
    e->setMaxLength(length);
    if (validator) {
        validator->setParent(e);
        e->setValidator(validator);
    }
    return e;
}

// Appends each caption with its code as the item data, after whatever the box already holds.
void fill(QComboBox *box, const std::vector<FilterChoice> &choices)
{
    for (const FilterChoice &c : choices)
        box->addItem(c.caption, c.code);
}

} // namespace

// m_ui falls back on m_boxes, so m_boxes has to stay declared before m_ui in the class; otherwise
// it would still be null when m_ui is initialised. context.db and context.session must not be
// null.
CriticalQueryForm::CriticalQueryForm(BaseFormContext context, QWidget *parent)
    : BaseForm(forms::criticalValueQuery(), context, parent)
    , m_db(*context.db)
    , m_boxes(std::make_unique<WidgetInteraction>(this))
    , m_ui(context.ui ? context.ui : m_boxes.get())
{
    setWindowTitle(tq::caption());
    m_ownSink = std::make_unique<ReportPreviewSink>(this);
    m_sink = m_ownSink.get();

    // The server date comes as yyyyMMdd, and both date edits start on that day.
    const QDate today = QDate::fromString(m_db.serverDate(), QStringLiteral("yyyyMMdd"));
    const auto dateEdit = [&] {
        auto *d = new QDateEdit(today);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    m_dateFrom = dateEdit();
    m_dateTo = dateEdit();
    // Sample numbers take at most four digits from 0 to 9999, ages at most three from 0 to 200;
    // record numbers are free text of up to 20 characters.
    m_sampleFrom = rangeEdit(4, new QIntValidator(0, 9999));
    m_sampleTo = rangeEdit(4, new QIntValidator(0, 9999));
    m_recordFrom = rangeEdit(20);
    m_recordTo = rangeEdit(20);
    m_ageFrom = rangeEdit(3, new QIntValidator(0, 200));
    m_ageTo = rangeEdit(3, new QIntValidator(0, 200));
    m_sex = new QComboBox;
    m_sex->addItems(tq::sexChoices());
    m_patientType = new QComboBox;
    m_patientType->addItems(tq::patientTypeChoices());
    m_specimen = new QComboBox;
    // The first entry carries a null value, which filter() turns into an empty specimen code.
    m_specimen->addItem(tq::allSpecimens(), QVariant());
    fill(m_specimen, specimenChoices(m_db));
    m_useTreatment = new QCheckBox(tq::columns().at(CriticalQueryModel::Item));
    m_treatment = new QComboBox;
    fill(m_treatment, treatmentChoices(m_db));
    m_useDepartment = new QCheckBox(tq::columns().at(CriticalQueryModel::Department));
    m_department = new QComboBox;
    fill(m_department, departmentChoices(m_db));
    m_useInstrument = new QCheckBox(tq::instrumentBox());
    m_instrument = new QComboBox;
    for (const Instrument &i : visibleInstruments(m_db, context.session->staffId))
        m_instrument->addItem(i.display(), i.code);
    // Each of these combo boxes is disabled until its box is ticked. filter() also checks the
    // tick, so a value left in a disabled box is ignored.
    for (auto [box, combo] : { std::pair { m_useTreatment, m_treatment }, std::pair { m_useDepartment, m_department },
             std::pair { m_useInstrument, m_instrument } }) {
        combo->setEnabled(false);
        connect(box, &QCheckBox::toggled, combo, &QWidget::setEnabled);
    }

    // The filters by name, for whatever drives the window without a person (tests, automation).
    for (auto [widget, name] : std::initializer_list<std::pair<QWidget *, const char *>> { { m_sampleFrom, "sampleFrom" },
             { m_sampleTo, "sampleTo" }, { m_recordFrom, "recordFrom" }, { m_recordTo, "recordTo" }, { m_ageFrom, "ageFrom" },
             { m_ageTo, "ageTo" }, { m_sex, "sex" }, { m_patientType, "patientType" }, { m_specimen, "specimen" },
             { m_useTreatment, "useTreatment" }, { m_treatment, "treatment" }, { m_useDepartment, "useDepartment" },
             { m_department, "department" }, { m_useInstrument, "useInstrument" }, { m_instrument, "instrument" } })
        widget->setObjectName(QString::fromLatin1(name));

    // Ranges fill columns 0 to 3, the plain choices columns 4 and 5, the ticked choices columns 6
    // and 7; only column 7 stretches.
    auto *filters = new QGridLayout;
    const auto range = [&](int row, int column, const QString &label, QWidget *from, QWidget *to) {
        filters->addWidget(new QLabel(label), row, column);
        filters->addWidget(from, row, column + 1);
        filters->addWidget(new QLabel(tq::to()), row, column + 2);
        filters->addWidget(to, row, column + 3);
    };
    range(0, 0, tq::dateLabel(), m_dateFrom, m_dateTo);
    range(1, 0, tq::sampleLabel(), m_sampleFrom, m_sampleTo);
    range(2, 0, tq::recordLabel(), m_recordFrom, m_recordTo);
    range(3, 0, tq::ageLabel(), m_ageFrom, m_ageTo);
    filters->addWidget(new QLabel(tq::sexLabel()), 0, 4);
    filters->addWidget(m_sex, 0, 5);
    filters->addWidget(new QLabel(tq::patientTypeLabel()), 1, 4);
    filters->addWidget(m_patientType, 1, 5);
    filters->addWidget(new QLabel(tq::specimenLabel()), 2, 4);
    filters->addWidget(m_specimen, 2, 5);
    filters->addWidget(m_useTreatment, 0, 6);
    filters->addWidget(m_treatment, 0, 7);
    filters->addWidget(m_useDepartment, 1, 6);
    filters->addWidget(m_department, 1, 7);
    filters->addWidget(m_useInstrument, 2, 6);
    filters->addWidget(m_instrument, 2, 7);
    filters->setColumnStretch(7, 1);

    m_critical = new CriticalQueryModel(this);
    m_epidemic = new CriticalQueryModel(this);
    m_criticalView = newGrid(m_critical);
    m_epidemicView = newGrid(m_epidemic);
    m_pages = new QTabWidget;
    m_pages->addTab(m_criticalView, tq::criticalPage());
    m_pages->addTab(m_epidemicView, tq::epidemicPage());

    auto *buttons = new QHBoxLayout;
    m_count = new QLabel;
    buttons->addWidget(m_count);
    buttons->addStretch(1);
    auto *queryButton = new QPushButton(tq::queryButton());
    auto *printButton = new QPushButton(tq::printButton());
    auto *printOne = new QPushButton(tq::printOneButton());
    auto *close = new QPushButton(tq::closeButton());
    for (QPushButton *b : { queryButton, printButton, printOne, close })
        buttons->addWidget(b);
    connect(queryButton, &QPushButton::clicked, this, &CriticalQueryForm::query);
    connect(printButton, &QPushButton::clicked, this, &CriticalQueryForm::printAll);
    connect(printOne, &QPushButton::clicked, this, &CriticalQueryForm::printSelected);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Connected only after the pages are added, because adding the first page changes the current
    // index. Connected earlier, that change would run query() before m_count exists.
    connect(m_pages, &QTabWidget::currentChanged, this, &CriticalQueryForm::query);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    // Each grid's column widths are kept under its own key.
    keepColumnWidths(m_criticalView, QStringLiteral("critical"));
    keepColumnWidths(m_epidemicView, QStringLiteral("epidemic"));
    query();
}

CriticalQueryForm::~CriticalQueryForm() = default;

// A null pointer brings back the form's own message boxes.
void CriticalQueryForm::setInteraction(Interaction *ui)
{
    m_ui = ui ? ui : m_boxes.get();
}

// A null pointer brings back the form's own preview sink.
void CriticalQueryForm::setPrintSink(PrintSink *sink)
{
    m_sink = sink ? sink : m_ownSink.get();
}

CriticalPage CriticalQueryForm::currentPage() const
{
    // Tab index 1 is the epidemic page; any other index is treated as the critical page.
    return m_pages->currentIndex() == 1 ? CriticalPage::Epidemic : CriticalPage::Critical;
}

CriticalQueryFilter CriticalQueryForm::filter() const
{
    CriticalQueryFilter f;
    f.dateFrom = m_dateFrom->date().toString(QStringLiteral("yyyyMMdd"));
    f.dateTo = m_dateTo->date().toString(QStringLiteral("yyyyMMdd"));
    f.sampleFrom = m_sampleFrom->text();
    f.sampleTo = m_sampleTo->text();
    f.recordFrom = m_recordFrom->text();
    f.recordTo = m_recordTo->text();
    // An age is set only when its text parses: an empty box leaves the bound unset, "45" sets 45.
    bool ok = false;
    if (const int a = m_ageFrom->text().toInt(&ok); ok)
        f.ageFrom = a;
    if (const int a = m_ageTo->text().toInt(&ok); ok)
        f.ageTo = a;
    // Index 1 and 2 map to fixed codes; index 0 leaves the field empty.
    f.sex = m_sex->currentIndex() == 1 ? QStringLiteral("M") : m_sex->currentIndex() == 2 ? QStringLiteral("F") : QString();
    f.patientType = m_patientType->currentIndex() == 1 ? QStringLiteral("0") : m_patientType->currentIndex() == 2 ? QStringLiteral("1") : QString();
    f.specimen = m_specimen->currentData().toString();
    // Both the tick and a valid item value are needed, so a ticked but empty box adds no
    // condition.
    if (m_useTreatment->isChecked() && m_treatment->currentData().isValid())
        f.treatment = m_treatment->currentData().toLongLong();
    if (m_useDepartment->isChecked() && m_department->currentData().isValid())
        f.department = m_department->currentData().toLongLong();
    // Unlike the two above, a ticked instrument is always taken, which gives an empty code when
    // the box has no entries.
    if (m_useInstrument->isChecked())
        f.instrument = m_instrument->currentData().toString();
    return f;
}

void CriticalQueryForm::query()
{
    // The busy cursor stays until the query returns and the count is shown.
    const BusyCursor busy;
    const CriticalPage page = currentPage();
    model(page)->setRows(loadCriticalResults(m_db, filter(), page));
    m_count->setText(tq::count(model(page)->rowCount()));
}

// Copies every row of the current tab's model. printAll passes an empty text, printSelected the
// row's test date followed by its sample number. The error is shown only when the sink gives one,
// and false is returned either way.
bool CriticalQueryForm::print(const QString &onlySample)
{
    const CriticalQueryModel *m = model(currentPage());
    std::vector<CriticalQueryRow> rows;
    for (int r = 0; r < m->rowCount(); ++r)
        rows.push_back(m->row(r));
    const auto doc = criticalListDocument(rows, onlySample);
    QString error;
    if (!m_sink->print(*doc, &error)) {
        if (!error.isEmpty())
            m_ui->error(error);
        return false;
    }
    return true;
}

void CriticalQueryForm::printAll()
{
    print({});
}

void CriticalQueryForm::printSelected()
{
    const QModelIndex current = view(currentPage())->currentIndex();
    // Without a current row in the visible grid, the user is warned and nothing is printed.
    if (!current.isValid()) {
        m_ui->warn(tq::nothingSelected());
        return;
    }
    const CriticalQueryRow &r = model(currentPage())->row(current.row());
    print(r.pyrq00 + r.ybh000);
}

} // namespace lis::results
