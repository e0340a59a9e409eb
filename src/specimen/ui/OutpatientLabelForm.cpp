/*
 * Builds the outpatient label window and passes each button, menu action and scan to the
 * OutpatientLabels object, which holds the patient, the request rows and the database work. The
 * form owns default message boxes, a preview print sink and a printing label library built on
 * first use. setInteraction, setPrintSink and setLabelLibrary can each replace one of these. After
 * any action that may change the rows, rowsChanged resets the grid model, copies the patient
 * fields into the header labels and puts the cursor on the first row's barcode cell.
 */
#include "specimen/ui/OutpatientLabelForm.h"

#include "core/Identifiers.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"
#include "printing/LabelPrinting.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/PatientHeaderBox.h"
#include "specimen/ui/PreviewPrintSink.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::specimen {

namespace w = texts::outpatientLabelsWindow;
namespace msg = texts::outpatientLabels;

namespace {

// Day, month and year run together as yyyyMMdd with no separators; both ends of the request period
// are sent to OutpatientLabels in this form.
QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

OutpatientLabelForm::OutpatientLabelForm(BaseFormContext context, const Parameters &params, QWidget *parent)
    : BaseForm(forms::outpatientLabels(), context, parent)
    , m_db(*context.db)
    , m_boxes(std::make_unique<WidgetInteraction>(this))
{
    // ui() dereferences m_ui, so it must point at the owned boxes before the barcode check or any
    // slot can run; setInteraction may later swap it.
    m_ui = m_boxes.get();
    // The owned preview sink is the fallback that setPrintSink returns to when it is given null.
    m_ownSink = std::make_unique<PreviewPrintSink>(this);
    m_sink = m_ownSink.get();
    setWindowTitle(msg::windowTitle());
    // OutpatientLabels must exist before the model wraps it and before buildRight reads its
    // related items.
    m_labels = std::make_unique<OutpatientLabels>(m_db, *context.session, OutpatientLabelSettings::read(m_db, params));
    m_model = new LabelRowsModel(*m_labels, this);
    // A barcode typed into a row's cell is checked at once through typeBarcode, using whichever
    // interaction is current at that moment.
    m_model->setBarcodeCheck([this](int row, const QString &typed) { return m_labels->typeBarcode(ui(), row, typed); });

    // The registration box, the card button and the request period.
    auto *top = new QHBoxLayout;
    m_number = new QLineEdit(this);
    m_number->setMaxLength(20);
    auto *numberLabel = new QLabel(w::registrationNo(), this);
    numberLabel->setBuddy(m_number);
    auto *card = new QPushButton(w::readCard(), this);
    // Both ends of the period start at the database server's date, not the workstation's clock.
    const QDate today = m_db.serverNow().date();
    m_from = new QDateEdit(today, this);
    m_to = new QDateEdit(today, this);
    for (QDateEdit *d : { m_from, m_to }) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    auto *find = new QPushButton(w::find(), this);
    top->addWidget(numberLabel);
    top->addWidget(m_number);
    top->addWidget(card);
    top->addSpacing(12);
    top->addWidget(new QLabel(w::from(), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(w::to(), this));
    top->addWidget(m_to);
    top->addWidget(find);
    top->addStretch();
    // Enter in the registration box and the find button run the same search.
    connect(m_number, &QLineEdit::returnPressed, this, &OutpatientLabelForm::choose);
    connect(find, &QPushButton::clicked, this, &OutpatientLabelForm::choose);
    connect(card, &QPushButton::clicked, this, &OutpatientLabelForm::readCard);

    // The request grid with its pop-up menu.
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets a scan start editing the current cell without a double-click.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Pixel widths in column order; the loop reads one for each of LabelRowsModel::ColumnCount
    // columns.
    const int widths[] = { 150, 44, 44, 110, 70, 60, 110, 70, 84, 70, 64, 60 };
    for (int c = 0; c < LabelRowsModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_menu->addAction(w::clearSingle(), this, &OutpatientLabelForm::clearSingle);
    m_menu->addAction(w::clearGroup(), this, &OutpatientLabelForm::clearGroup);
    m_menu->addSeparator();
    m_menu->addAction(w::generateSingle(), this, &OutpatientLabelForm::generateSingle);
    m_menu->addAction(w::generateGroup(), this, &OutpatientLabelForm::generateGroup);
    // A right-click first makes the clicked row current, because every menu action works on
    // currentRow(). With no current row the menu stays hidden.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_grid->indexAt(at);
        if (index.isValid())
            m_grid->setCurrentIndex(index);
        if (currentRow() >= 0)
            m_menu->popup(m_grid->viewport()->mapToGlobal(at));
    });
    keepColumnWidths(m_grid, QStringLiteral("DBGridEh1"));

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_grid);
    // The right panel is held between 260 and 340 pixels. Stretch factor 0 leaves all extra width
    // to the grid, which starts at a 1000:300 split.
    split->addWidget(buildRight());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({ 1000, 300 });

    auto *buttons = new QHBoxLayout;
    auto *printButton = new QPushButton(w::print(), this);
    auto *saveButton = new QPushButton(w::save(), this);
    auto *cancelButton = new QPushButton(w::cancel(), this);
    auto *signOffButton = new QPushButton(w::signOff(), this);
    auto *quit = new QPushButton(w::exit(), this);
    buttons->addStretch();
    for (QPushButton *b : { printButton, saveButton, cancelButton, signOffButton, quit })
        buttons->addWidget(b);
    connect(printButton, &QPushButton::clicked, this, &OutpatientLabelForm::print);
    connect(saveButton, &QPushButton::clicked, this, &OutpatientLabelForm::save);
    connect(cancelButton, &QPushButton::clicked, this, &OutpatientLabelForm::cancelTicked);
    connect(signOffButton, &QPushButton::clicked, this, &OutpatientLabelForm::signOff);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(buildPatientBox());
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    // Tab runs from the registration box through the card button, the period and find, then into
    // the grid.
    setTabOrder(m_number, card);
    setTabOrder(card, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, find);
    setTabOrder(find, m_grid);
    m_number->setFocus();
}

OutpatientLabelForm::~OutpatientLabelForm() = default;

// Null restores the owned boxes. The cached printing library was built with the old interaction,
// so it is dropped and library() rebuilds it on its next call.
void OutpatientLabelForm::setInteraction(Interaction *ui)
{
    m_ui = ui ? ui : m_boxes.get();
    m_ownLibrary.reset();
}

// Null restores the owned preview sink. The cached library is dropped for the same reason as in
// setInteraction.
void OutpatientLabelForm::setPrintSink(PrintSink *sink)
{
    m_sink = sink ? sink : m_ownSink.get();
    m_ownLibrary.reset();
}

// An injected library always wins. Otherwise a PrintingLabelLibrary is built on first use from the
// current interaction and sink, and kept until one of them is replaced.
LabelLibrary &OutpatientLabelForm::library()
{
    if (m_library)
        return *m_library;
    if (!m_ownLibrary)
        m_ownLibrary = std::make_unique<PrintingLabelLibrary>(m_db, ui(), *m_sink);
    return *m_ownLibrary;
}

// m_header receives the eight captions with their value labels, in this order; rowsChanged and
// headerValue find labels by these caption texts.
QWidget *OutpatientLabelForm::buildPatientBox()
{
    return newPatientHeaderBox(w::patientBox(),
        { w::name(), w::sex(), w::age(), w::recordNo(), w::feeClass(), w::department(), w::balance(), w::diagnosis() }, m_header, this);
}

QWidget *OutpatientLabelForm::buildRight()
{
    auto *panel = new QWidget(this);
    panel->setMinimumWidth(260);
    panel->setMaximumWidth(340);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);

    auto *related = new QGroupBox(w::relatedItems(), panel);
    auto *rv = new QVBoxLayout(related);
    m_related = new QListWidget(related);
    // Each entry keeps its item id under Qt::UserRole. A double-click orders a blood draw for that
    // id and refreshes the grid only if the order succeeds.
    for (const auto &[id, name] : m_labels->relatedItems()) {
        auto *item = new QListWidgetItem(name, m_related);
        item->setData(Qt::UserRole, id);
    }
    rv->addWidget(m_related);
    connect(m_related, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (m_labels->orderBloodDraw(ui(), item->data(Qt::UserRole).toLongLong()))
            rowsChanged();
    });
    v->addWidget(related, 1);

    auto *signIn = new QGroupBox(w::signInBox(), panel);
    auto *sv = new QVBoxLayout(signIn);
    m_signIn = new QLineEdit(signIn);
    m_signIn->setMaxLength(30);
    sv->addWidget(m_signIn);
    connect(m_signIn, &QLineEdit::returnPressed, this, &OutpatientLabelForm::signIn);
    v->addWidget(signIn);

    auto *deliver = new QGroupBox(w::deliveryPrint(), panel);
    auto *dg = new QGridLayout(deliver);
    // The delivery period starts as the whole server day, from 00:00:00 to 23:59:59.
    const QDateTime now = m_db.serverNow();
    m_deliverFrom = new QDateTimeEdit(QDateTime(now.date(), QTime(0, 0, 0)), deliver);
    m_deliverTo = new QDateTimeEdit(QDateTime(now.date(), QTime(23, 59, 59)), deliver);
    for (QDateTimeEdit *d : { m_deliverFrom, m_deliverTo }) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        d->setCalendarPopup(true);
    }
    dg->addWidget(new QLabel(w::from(), deliver), 0, 0);
    dg->addWidget(m_deliverFrom, 0, 1);
    dg->addWidget(new QLabel(w::to(), deliver), 1, 0);
    dg->addWidget(m_deliverTo, 1, 1);
    auto *deliverButton = new QPushButton(w::deliveryPrint(), deliver);
    dg->addWidget(deliverButton, 2, 1);
    connect(deliverButton, &QPushButton::clicked, this, &OutpatientLabelForm::printDelivery);
    v->addWidget(deliver);
    return panel;
}

// Linear search by caption text; an unknown caption gives an empty string.
QString OutpatientLabelForm::headerValue(const QString &caption) const
{
    for (const auto &[name, label] : m_header)
        if (name == caption)
            return label->text();
    return {};
}

// Gives -1 when the grid has no current cell; the clear and generate calls receive that value
// unchanged.
int OutpatientLabelForm::currentRow() const
{
    const QModelIndex at = m_grid->currentIndex();
    return at.isValid() ? at.row() : -1;
}

void OutpatientLabelForm::rowsChanged()
{
    // The model is reset first, so the grid and the header below both show the state
    // OutpatientLabels now holds.
    m_model->reset();
    const LabelPatient &p = m_labels->patient();
    const std::pair<QString, QString> values[] = { { w::name(), p.name }, { w::sex(), p.sex }, { w::age(), p.age },
        { w::recordNo(), p.recordNo }, { w::feeClass(), p.feeClassName }, { w::department(), p.department }, { w::balance(), p.balance },
        { w::diagnosis(), p.diagnosis } };
    for (const auto &[caption, value] : values)
        for (auto &[name, label] : m_header)
            if (name == caption)
                label->setText(value);
    // The cursor lands on the first row's barcode cell so the next scan types straight into it; an
    // empty grid leaves no current cell.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, LabelRowsModel::Barcode));
}

// The grid is refreshed whether or not a patient is found. On a miss the box keeps focus with its
// text selected, so the next scan replaces it. On a hit the box shows the registration number as
// stored and focus moves to the grid.
void OutpatientLabelForm::choose()
{
    const bool found = m_labels->choose(ui(), m_number->text(), dateText(m_from->date()), dateText(m_to->date()));
    rowsChanged();
    if (!found) {
        m_number->setFocus();
        m_number->selectAll();
        return;
    }
    m_number->setText(m_labels->patient().registrationNo);
    m_grid->setFocus();
}

void OutpatientLabelForm::readCard()
{
    // Uses the same period as choose; the registration box changes only when a card finds a
    // patient, and focus stays where it was.
    const bool found = m_labels->chooseByCard(ui(), dateText(m_from->date()), dateText(m_to->date()));
    rowsChanged();
    if (found)
        m_number->setText(m_labels->patient().registrationNo);
}

void OutpatientLabelForm::print()
{
    m_grid->setFocus(); // commits a barcode still in its editor
    m_labels->print(ui(), library());
    rowsChanged();
}

// Focus moves first for the same reason as in print. A voucher is printed only for the orders that
// save returns, and only after the grid is refreshed.
void OutpatientLabelForm::save()
{
    m_grid->setFocus();
    const std::vector<qint64> orders = m_labels->save(ui());
    rowsChanged();
    if (!orders.empty())
        m_labels->printVoucher(library(), orders);
}

void OutpatientLabelForm::cancelTicked()
{
    if (m_labels->cancelTicked(ui()))
        rowsChanged();
}

void OutpatientLabelForm::signOff()
{
    // The grid is refreshed even when nothing was signed off; the count is reported only when it
    // is above zero.
    const int n = m_labels->signOff();
    rowsChanged();
    if (n > 0)
        ui().inform(msg::signedOff(n), msg::hint());
}

void OutpatientLabelForm::signIn()
{
    // A successful sign-in empties the box and refreshes the grid. Either way focus returns to the
    // box for the next scan.
    if (m_labels->signIn(ui(), m_signIn->text())) {
        m_signIn->clear();
        rowsChanged();
    } else {
        // The next scan replaces the refused text.
        m_signIn->selectAll();
    }
    m_signIn->setFocus();
}

void OutpatientLabelForm::printDelivery()
{
    // Eight date digits followed directly by the time with colons, so noon comes out as the date
    // digits then "12:00:00".
    const QString format = QStringLiteral("yyyyMMddHH:mm:ss");
    OutpatientLabels::Delivery d
        = m_labels->deliveryList(m_deliverFrom->dateTime().toString(format), m_deliverTo->dateTime().toString(format), m_number->text());
    if (d.requests.empty()) {
        ui().warn(msg::nothingToDeliver(), msg::hint());
        return;
    }
    QString error;
    // The list goes out first; only a printed list stamps its rows.
    if (!m_sink->print(*d.document, &error)) {
        // A false result without error text returns quietly; only a reported error is shown, and
        // in both cases no row is stamped.
        if (!error.isEmpty())
            ui().error(error, msg::hint());
        return;
    }
    m_labels->markDelivered(d.requests);
}

void OutpatientLabelForm::clearSingle()
{
    // The clear actions refresh only when they report a change, while the generate actions below
    // always refresh.
    if (m_labels->clearSingle(ui(), currentRow()))
        rowsChanged();
}

void OutpatientLabelForm::clearGroup()
{
    if (m_labels->clearGroup(ui(), currentRow()))
        rowsChanged();
}

void OutpatientLabelForm::generateSingle()
{
    m_labels->generateSingle(ui(), currentRow());
    rowsChanged();
}

void OutpatientLabelForm::generateGroup()
{
    m_labels->generateGroup(ui(), currentRow());
    rowsChanged();
}

} // namespace lis::specimen
