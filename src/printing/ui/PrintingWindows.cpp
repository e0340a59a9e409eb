/*
 * Holds two windows. In ResultQueryWindow, search turns the condition fields into a
 * ResultQueryFilter, stores the rows from queryReports in m_rows, and rebuilds the model in the
 * same order, so a view row index is an index into m_rows. printSelected and previewReport depend
 * on that and search again after printing, because printing changes a report's state.
 * InpatientLabelWindow works the same way: reload fills m_rows and a model with a tick column, and
 * printTicked sends the distinct ticked orders to TxmPrint, then reloads. Both windows take their
 * default dates from the database server's date.
 */
#include "printing/ui/PrintingWindows.h"

#include "core/Identifiers.h"
#include "core/ProcessFormats.h"
#include "data/Database.h"
#include "printing/LabelPrinting.h"
#include "printing/PrintingTexts.h"
#include "printing/ReportLayout.h"
#include "printing/ReportPrinting.h"
#include "printing/ui/OutputDialog.h"
#include "printing/ui/PrintingLibrary.h"
#include "ui/ui/GridSizing.h"
#include "ui/ui/WidgetInteraction.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace lis {

namespace {
QDateEdit *dateEdit(const QDate &date, QWidget *parent)
{
    auto *e = new QDateEdit(date, parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(ProcessFormats::shortDate());
    return e;
}

// Produces the YYYYMMDD text that the queries compare PYRQ00 and SQRQ00 against.
QString ymd(const QDateEdit *e)
{
    return e->date().toString(QStringLiteral("yyyyMMdd"));
}

// Uses the server's date instead of the workstation clock; text that does not parse as yyyyMMdd
// gives an invalid QDate.
QDate serverToday(Database &db)
{
    return QDate::fromString(db.serverDate(), QStringLiteral("yyyyMMdd"));
}
} // namespace

ResultQueryWindow::ResultQueryWindow(Database &db, QString department, QWidget *parent)
    : BaseForm(forms::resultQuery(), BaseFormContext { &db, nullptr, {}, nullptr }, parent)
    , m_db(db)
    , m_department(std::move(department))
{
    setWindowTitle(printing::texts::resultQuery::caption());
    auto *layout = new QVBoxLayout(this);
    auto *conditions = new QHBoxLayout;
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_patientNo = new QLineEdit(this);
    m_barcode = new QLineEdit(this);
    m_barcode->setObjectName(QStringLiteral("barcode"));
    // The default range runs from seven days before today through today, both ends included.
    const QDate today = serverToday(db);
    m_from = dateEdit(today.addDays(-7), this);
    m_to = dateEdit(today, this);
    form->addRow(printing::texts::resultQuery::nameLabel(), m_name);
    form->addRow(printing::texts::resultQuery::patientNoLabel(), m_patientNo);
    form->addRow(printing::texts::resultQuery::barcodeLabel(), m_barcode);
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(printing::texts::windows::dateTo(), this));
    dates->addWidget(m_to);
    // A label with an accelerator needs its buddy, or it shows the "&" instead of underlining.
    auto *dateLabel = new QLabel(printing::texts::resultQuery::dateLabel(), this);
    dateLabel->setBuddy(m_from);
    form->addRow(dateLabel, dates);
    conditions->addLayout(form, 1);
    auto *buttons = new QVBoxLayout;
    auto *find = new QPushButton(printing::texts::resultQuery::find(), this);
    auto *print = new QPushButton(printing::texts::windows::print(), this);
    auto *close = new QPushButton(printing::texts::windows::close(), this);
    find->setDefault(true);
    buttons->addWidget(find);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    conditions->addLayout(buttons);
    layout->addLayout(conditions);

    // Nine columns, matching the nine values appended for each row in search().
    m_model = new QStandardItemModel(0, 9, this);
    m_model->setHorizontalHeaderLabels({ printing::texts::resultQuery::columnTestDate(), printing::texts::resultQuery::columnSample(), printing::texts::resultQuery::columnName(),
        printing::texts::resultQuery::columnSexAge(), printing::texts::resultQuery::columnPatientNo(), printing::texts::resultQuery::columnDepartment(), printing::texts::resultQuery::columnBarcode(),
        printing::texts::resultQuery::columnItems(), printing::texts::resultQuery::columnState() });
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    // Rows are read-only and select as whole rows, so selectedRows() returns each picked row once.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_view, 1);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    // A scanned barcode ends with Enter: search at once.
    connect(m_barcode, &QLineEdit::returnPressed, this, &ResultQueryWindow::search);
    // Enter in the other conditions searches as well ("查询" is the default button).
    connect(m_name, &QLineEdit::returnPressed, this, &ResultQueryWindow::search);
    connect(m_patientNo, &QLineEdit::returnPressed, this, &ResultQueryWindow::search);
    connect(find, &QPushButton::clicked, this, &ResultQueryWindow::search);
    connect(print, &QPushButton::clicked, this, &ResultQueryWindow::printSelected);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { previewReport(index.row()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    setEscapeCloses(true);
    resize(960, 560);
}

void ResultQueryWindow::search()
{
    ResultQueryFilter f;
    f.name = m_name->text();
    f.patientNo = m_patientNo->text();
    f.barcode = m_barcode->text();
    // A barcode or number finds the patient on any date.
    if (f.barcode.trimmed().isEmpty() && f.patientNo.trimmed().isEmpty()) {
        f.dateFrom = ymd(m_from);
        f.dateTo = ymd(m_to);
    }
    // An empty department, which laboratory users get, searches every department.
    f.department = m_department;
    try {
        m_rows = queryReports(m_db, f);
    } catch (const DbError &e) {
        WidgetInteraction(this).error(e.engineText());
        return;
    }
    // The model is rebuilt in m_rows order, so model row i describes m_rows[i].
    m_model->removeRows(0, m_model->rowCount());
    for (const auto &r : m_rows) {
        QList<QStandardItem *> items;
        for (const QString &t : { ProcessFormats::showDate(r.testDate), r.sampleNo, r.name, r.sexAge, r.patientNo, r.department, r.barcode,
                 r.items, r.stateName })
            items << new QStandardItem(t);
        m_model->appendRow(items);
    }
    fitColumnsToContents(m_view);
    m_status->setText(m_rows.empty() ? printing::texts::windows::nothingFound() : printing::texts::windows::reportsFound(qsizetype(m_rows.size())));
    // The barcode text is selected so that the next scan replaces it.
    m_barcode->selectAll();
}

void ResultQueryWindow::printSelected()
{
    const auto selected = m_view->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        WidgetInteraction(this).warn(printing::texts::windows::selectReport());
        return;
    }
    // Each selected row prints as a one-sample range (first and last sample equal) with staff id
    // 0. The result is ignored because the sink shows its own messages.
    for (const QModelIndex &index : selected) {
        const ResultQueryRow &r = m_rows.at(index.row());
        // Reviewed reports print as a first print, printed ones as a reprint.
        PrintResult(this, m_db, r.testDate, r.sampleNo, r.sampleNo, 0, r.instrument, r.state);
    }
    // Searches again so that the state column shows the reports that moved from 6 to 8.
    search();
}

void ResultQueryWindow::previewReport(int row)
{
    // Rejects an invalid index such as -1 before indexing m_rows.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const ResultQueryRow &r = m_rows.at(std::size_t(row));
    WidgetInteraction ui(this);
    PreviewSink sink(this);
    ReportRequest request;
    request.testDate = r.testDate;
    request.firstSample = r.sampleNo;
    request.lastSample = r.sampleNo;
    request.instrument = r.instrument;
    request.state = r.state;
    // PreviewSink returns true only when the user printed from the preview, so merely closing it
    // leaves the list as it is.
    if (printResult({ m_db, ui, sink, defaultReportsDir() }, request))
        search(); // printed from the preview: the state moved on
}

InpatientLabelWindow::InpatientLabelWindow(Database &db, QString ward, qint64 staffId, QWidget *parent)
    : BaseForm(forms::inpatientLabels(), BaseFormContext { &db, nullptr, {}, nullptr }, parent)
    , m_db(db)
    , m_ward(std::move(ward))
    , m_staffId(staffId)
{
    setWindowTitle(printing::texts::inpatientLabels::caption());
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const QDate today = serverToday(db);
    // The label window looks back three days by default.
    m_from = dateEdit(today.addDays(-3), this);
    m_to = dateEdit(today, this);
    bar->addWidget(new QLabel(printing::texts::inpatientLabels::dateLabel(), this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(printing::texts::windows::dateTo(), this));
    bar->addWidget(m_to);
    auto *refresh = new QPushButton(printing::texts::inpatientLabels::reload(), this);
    auto *all = new QPushButton(printing::texts::inpatientLabels::tickAll(), this);
    auto *print = new QPushButton(printing::texts::windows::print(), this);
    auto *close = new QPushButton(printing::texts::windows::close(), this);
    bar->addWidget(refresh);
    bar->addStretch();
    bar->addWidget(all);
    bar->addWidget(print);
    bar->addWidget(close);
    layout->addLayout(bar);
    // Eight columns: the tick column followed by the seven candidate texts.
    m_model = new QStandardItemModel(0, 8, this);
    m_model->setHorizontalHeaderLabels({ printing::texts::inpatientLabels::columnPrint(), printing::texts::inpatientLabels::columnBed(), printing::texts::inpatientLabels::columnName(), printing::texts::inpatientLabels::columnItems(),
        printing::texts::inpatientLabels::columnSpecimen(), printing::texts::inpatientLabels::columnPrefix(), printing::texts::inpatientLabels::columnBarcode(), printing::texts::inpatientLabels::columnState() });
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_view, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(m_status);
    connect(refresh, &QPushButton::clicked, this, &InpatientLabelWindow::reload);
    connect(all, &QPushButton::clicked, this, [this] {
        // Ticks every row; nothing here unticks them.
        for (int r = 0; r < m_model->rowCount(); ++r)
            m_model->item(r, 0)->setCheckState(Qt::Checked);
    });
    connect(print, &QPushButton::clicked, this, &InpatientLabelWindow::printTicked);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    reload();
}

QSize InpatientLabelWindow::sizeHint() const
{
    // Sizes the window around the grid through windowSizeAroundGrid, starting from the default
    // size hint.
    return windowSizeAroundGrid(QWidget::sizeHint(), m_view, 12, 20);
}

void InpatientLabelWindow::reload()
{
    try {
        // On a database error, m_rows and the model keep their previous contents.
        m_rows = inpatientLabelCandidates(m_db, m_ward, ymd(m_from), ymd(m_to));
    } catch (const DbError &e) {
        WidgetInteraction(this).error(e.engineText());
        return;
    }
    m_model->removeRows(0, m_model->rowCount());
    for (const auto &c : m_rows) {
        auto *tick = new QStandardItem;
        tick->setCheckable(true);
        // Requests without a barcode start ticked; requests that already have one start unticked,
        // so a reprint needs an explicit tick.
        tick->setCheckState(c.barcode.isEmpty() ? Qt::Checked : Qt::Unchecked);
        QList<QStandardItem *> items { tick };
        for (const QString &t : { c.bed, c.name, c.item, c.specimen, c.prefix, c.barcode, c.state })
            items << new QStandardItem(t);
        m_model->appendRow(items);
    }
    fitColumnsToContents(m_view);
    m_status->setText(m_rows.empty() ? printing::texts::windows::nothingFound() : printing::texts::windows::requestsFound(qsizetype(m_rows.size())));
}

void InpatientLabelWindow::printTicked()
{
    std::vector<qint64> orders;
    // Several rows can share one order, so each order id is kept once, in the order it was first
    // ticked. m_rows[r] matches model row r because reload builds both together.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->item(r, 0)->checkState() == Qt::Checked && std::find(orders.begin(), orders.end(), m_rows[r].order) == orders.end())
            orders.push_back(m_rows[r].order);
    if (orders.empty()) {
        WidgetInteraction(this).warn(printing::texts::windows::selectRequests());
        return;
    }
    // A false result, which includes a cancelled output, shows the print error warning.
    if (TxmPrint(this, m_db, makeOrderList(orders), m_staffId))
        WidgetInteraction(this).inform(printing::texts::windows::labelsPrinted());
    else
        WidgetInteraction(this).warn(printing::texts::windows::printError());
    // Reloads in either case so new barcodes and states appear.
    reload();
}

} // namespace lis
