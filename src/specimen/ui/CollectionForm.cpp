/*
 * Runs a specimen collection window. The left panel queries patients by date range, kind, ward,
 * number and name, and the right panel shows the chosen patient's header, request rows, amounts
 * and pickup serial. Data work goes to the Collection object, and the form redraws afterwards
 * through rowsChanged or a full search. An optional CollectionQueue feeds the ticket panel: it is
 * started on first show, ticked by a three-second timer and closed when the window closes. Each
 * queue step runs through queueCall, which marks the step in progress and stops the timer on a
 * database error. The interaction and print sink default to objects the form owns, and the setters
 * swap them.
 */
#include "specimen/ui/CollectionForm.h"

#include "core/Identifiers.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"
#include "printing/LabelPrinting.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/PreviewPrintSink.h"
#include "specimen/ui/QueuePanel.h"
#include "ui/ui/BusyCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace lis::specimen {

namespace w = texts::collectionWindow;
namespace msg = texts::collection;

namespace {

QLabel *legend(const QString &text, const QColor &colour, QWidget *parent)
{
    // autoFillBackground is needed for the Window palette colour to be painted behind the label
    // text.
    auto *l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setContentsMargins(4, 1, 4, 1);
    return l;
}

QString dateText(const QDate &d)
{
    // fromDate and toDate pass dates to Collection in this eight-digit form, with no separators.
    return d.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// Order matters here: m_collection and m_patients must exist before buildLeft reads settings and
// wards, and m_queue before buildRight sets m_stop's visibility. Column widths can be kept only
// once the views exist.
CollectionForm::CollectionForm(BaseFormContext context, const Parameters &params, bool healthCheckDepartment, QWidget *parent,
    const WorkstationSettings &station, bool photoPermission)
    : BaseForm(forms::specimenCollection(), context, parent)
    , m_db(*context.db)
    , m_params(params)
    , m_healthCheckDepartment(healthCheckDepartment)
    , m_boxes(std::make_unique<WidgetInteraction>(this))
{
    // m_boxes owns the default interaction; setInteraction(nullptr) returns to it.
    m_ui = m_boxes.get();
    m_ownSink = std::make_unique<PreviewPrintSink>(this);
    m_sink = m_ownSink.get();
    setWindowTitle(msg::windowTitle());
    m_station = station;
    m_photoPermission = photoPermission;
    CollectionSettings settings = CollectionSettings::read(m_db, params);
    // The workstation's photo flag replaces the value read from the database settings.
    settings.takePhoto = station.takePhoto;
    m_collection = std::make_unique<Collection>(m_db, *context.session, params, std::move(settings));
    if (station.counter.runsCounter())
        m_queue = std::make_unique<CollectionQueue>(m_db, station.counter.machine, station.counter.callInterval);
    m_patients = new PatientListModel(this);
    m_rows = new CollectionRowsModel(*m_collection, this);
    m_rows->setReturnedColour(palette().color(QPalette::Button));

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(buildLeft());
    split->addWidget(buildRight());
    // Only the right panel takes extra width; 340 and 1000 pixels are the starting sizes.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({ 340, 1000 });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);
    keepColumnWidths(m_requestView, QStringLiteral("DBGridEh1"));
    keepColumnWidths(m_patientView, QStringLiteral("DBGridEh2"));

    // The pickup serial's prefix follows the weekday even when the window stays open past midnight.
    m_prefixTimer = new QTimer(this);
    // With a 30-second poll, the prefix changes at most half a minute after midnight.
    m_prefixTimer->setInterval(30 * 1000);
    connect(m_prefixTimer, &QTimer::timeout, this, [this] { m_serialPrefix->setText(m_collection->pickupPrefixName()); });
    m_prefixTimer->start();
    // Ticking or unticking a row recomputes the amounts.
    connect(m_rows, &CollectionRowsModel::ticksChanged, this, &CollectionForm::showAmounts);
    connect(m_requestView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CollectionForm::showPhoto);

    // The counter is topped up every three seconds while the window is open.
    m_queueTimer = new QTimer(this);
    m_queueTimer->setObjectName(QStringLiteral("TimerQueue"));
    // The timer is only set up here; startQueue starts it once the queue reports it opened.
    m_queueTimer->setInterval(3 * 1000);
    connect(m_queueTimer, &QTimer::timeout, this, &CollectionForm::queueTick);
    showSerial();
    // The first search fills the patient list and, through choosePatient, the request rows.
    search();
}

CollectionForm::~CollectionForm() = default;

void CollectionForm::setInteraction(Interaction *ui)
{
    // A null pointer restores the form's own message boxes.
    m_ui = ui ? ui : m_boxes.get();
}

void CollectionForm::setPrintSink(PrintSink *sink)
{
    // A null pointer restores the form's own preview sink.
    m_sink = sink ? sink : m_ownSink.get();
}

QWidget *CollectionForm::buildLeft()
{
    auto *panel = new QWidget(this);
    panel->setMinimumWidth(330);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(w::conditionBox(), panel);
    auto *g = new QGridLayout(box);
    // Both dates start on the database server's current date, not the workstation's.
    const QDate today = m_db.serverNow().date();
    m_from = new QDateEdit(today, box);
    m_to = new QDateEdit(today, box);
    for (QDateEdit *d : { m_from, m_to }) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    g->addWidget(new QLabel(w::requestDate(), box), 0, 0);
    g->addWidget(m_from, 0, 1);
    g->addWidget(new QLabel(w::dateTo(), box), 1, 0, Qt::AlignRight);
    g->addWidget(m_to, 1, 1);
    auto *find = new QPushButton(w::search(), box);
    g->addWidget(find, 0, 2, 2, 1);

    m_outpatient = new QRadioButton(w::outpatient(), box);
    m_inpatient = new QRadioButton(w::inpatient(), box);
    auto *kinds = new QButtonGroup(box);
    kinds->addButton(m_outpatient);
    kinds->addButton(m_inpatient);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(m_outpatient);
    kindRow->addWidget(m_inpatient);
    kindRow->addStretch();
    g->addLayout(kindRow, 2, 0, 1, 3);
    // Only the laboratory's own staff choose; they and health-check departments start on outpatients.
    const qint64 department = context().session->departmentId;
    // setChecked fires toggled here, before the search connections at the end of this method
    // exist, so no search runs during construction.
    const bool lab = m_collection->settings().isLabDepartment(department);
    m_outpatient->setVisible(lab);
    m_inpatient->setVisible(lab);
    (lab || m_healthCheckDepartment ? m_outpatient : m_inpatient)->setChecked(true);

    m_ward = new QComboBox(box);
    m_ward->setEditable(true);
    // NoInsert keeps typed text out of the list; ward() resolves the text by exact match.
    m_ward->setInsertPolicy(QComboBox::NoInsert);
    for (const auto &[id, name] : m_collection->wards())
        m_ward->addItem(name, id);
    m_ward->completer()->setFilterMode(Qt::MatchContains);
    m_ward->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // The user's own department is preselected when it is one of the wards.
    const int own = m_ward->findData(department);
    if (own >= 0)
        m_ward->setCurrentIndex(own);
    g->addWidget(new QLabel(w::ward(), box), 3, 0);
    g->addWidget(m_ward, 3, 1, 1, 2);
    m_number = new QLineEdit(box);
    m_name = new QLineEdit(box);
    g->addWidget(new QLabel(w::number(), box), 4, 0);
    g->addWidget(m_number, 4, 1, 1, 2);
    g->addWidget(new QLabel(w::name(), box), 5, 0);
    g->addWidget(m_name, 5, 1, 1, 2);
    v->addWidget(box);

    m_patientView = new QTableView(panel);
    m_patientView->setModel(m_patients);
    m_patientView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_patientView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_patientView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The Number column is hidden, but search still matches rows by number through patients().
    m_patientView->setColumnHidden(PatientListModel::Number, true);
    m_patientView->verticalHeader()->setDefaultSectionSize(22);
    m_patientView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_patientView->setColumnWidth(PatientListModel::Name, 76);
    // Relies on Bed through Urgent being consecutive column numbers.
    for (int c = PatientListModel::Bed; c <= PatientListModel::Urgent; ++c)
        m_patientView->setColumnWidth(c, 38);
    m_patientView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_patientView->verticalHeader()->setMinimumWidth(24);
    m_patientView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_patientView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(w::uncollectedPrint(), this, &CollectionForm::printUncollected);
        menu.exec(m_patientView->viewport()->mapToGlobal(at));
    });
    v->addWidget(m_patientView, 1);

    m_photo = new QLabel(w::photo(), panel);
    m_photo->setFrameShape(QFrame::StyledPanel);
    m_photo->setMinimumHeight(120);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setVisible(m_collection->settings().takePhoto);
    // The filter catches double-clicks on the photo for viewPhoto.
    m_photo->installEventFilter(this);
    v->addWidget(m_photo);

    connect(find, &QPushButton::clicked, this, &CollectionForm::search);
    connect(m_number, &QLineEdit::returnPressed, this, &CollectionForm::search);
    connect(m_name, &QLineEdit::returnPressed, this, &CollectionForm::search);
    // toggled fires for both radio buttons on a switch; only the one turning on searches, so a
    // switch runs one search.
    connect(m_outpatient, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            search();
    });
    connect(m_inpatient, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            search();
    });
    connect(m_patientView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { choosePatient(current.isValid() ? current.row() : -1); });
    return panel;
}

QWidget *CollectionForm::buildRight()
{
    auto *panel = new QWidget(this);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);

    auto *box = new QGroupBox(w::patientBox(), panel);
    auto *g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Ten fields, five to a row: field i goes in row i/5, caption column (i%5)*2 and value column
    // one to the right, so field 7, the bed, lands in row 1, columns 4 and 5.
    const QString fields[] = { w::inpatientNo(), w::recordNo(), w::name(), w::sex(), w::category(), w::age(), w::feeClass(), w::bed(),
        w::department(), w::balance() };
    int i = 0;
    for (const QString &f : fields) {
        auto *value = new QLabel(box);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(90);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        g->addWidget(new QLabel(f, box), i / 5, (i % 5) * 2, Qt::AlignRight);
        g->addWidget(value, i / 5, (i % 5) * 2 + 1);
        // showHeader and headerValue find labels by caption text, so the captions must differ from
        // one another.
        m_header.emplace_back(f, value);
        ++i;
    }
    m_card = new QLineEdit(box);
    m_card->setReadOnly(true);
    // With HIS charging the card number is masked and the read-card button is shown.
    const bool his = m_collection->settings().hisCharging();
    if (his)
        m_card->setEchoMode(QLineEdit::Password);
    m_readCard = new QPushButton(w::readCard(), box);
    m_readCard->setVisible(his);
    connect(m_readCard, &QPushButton::clicked, this, &CollectionForm::readCard);
    auto *diagnosis = new QLabel(box);
    diagnosis->setFrameShape(QFrame::Panel);
    diagnosis->setFrameShadow(QFrame::Sunken);
    m_header.emplace_back(w::diagnosis(), diagnosis);
    g->addWidget(new QLabel(w::cardNo(), box), 2, 0, Qt::AlignRight);
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(m_card, 1);
    cardRow->addWidget(m_readCard);
    g->addLayout(cardRow, 2, 1, 1, 3);
    g->addWidget(new QLabel(w::diagnosis(), box), 2, 4, Qt::AlignRight);
    g->addWidget(diagnosis, 2, 5, 1, 5);
    // Only the value columns 1, 3, 5, 7 and 9 stretch.
    for (int c = 1; c < 10; c += 2)
        g->setColumnStretch(c, 1);
    // The counter's tickets beside the patient box: the clerk sees who is called next while working.
    auto *top = new QHBoxLayout;
    top->addWidget(box, 1);
    m_queuePanel = new QueuePanel(panel);
    // Hidden until showTickets has tickets to show.
    m_queuePanel->setVisible(false);
    connect(m_queuePanel, &QueuePanel::nextRequested, this, &CollectionForm::nextInQueue);
    connect(m_queuePanel, &QueuePanel::callAgainRequested, this, &CollectionForm::callAgain);
    top->addWidget(m_queuePanel);
    v->addLayout(top);

    // Filter, barcode, amounts and pickup serial on one line.
    auto *line = new QHBoxLayout;
    m_filters = new QButtonGroup(panel);
    const std::pair<ListFilter, QString> filters[]
        = { { ListFilter::Waiting, w::waiting() }, { ListFilter::Collected, w::collected() }, { ListFilter::Returned, w::returned() } };
    for (const auto &[f, caption] : filters) {
        auto *b = new QRadioButton(caption, panel);
        // Button IDs are the ListFilter values, and currentFilter casts the checked ID back.
        m_filters->addButton(b, int(f));
        line->addWidget(b);
    }
    // Checked before the idToggled connection exists, so no reload happens yet.
    m_filters->button(int(ListFilter::Waiting))->setChecked(true);
    // idToggled also fires for the button being unchecked; only the newly checked one applies the
    // filter.
    connect(m_filters, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (!on)
            return;
        m_collection->setFilter(currentFilter());
        rowsChanged();
    });
    line->addSpacing(12);
    line->addWidget(new QLabel(w::barcode(), panel));
    m_barcode = new QLineEdit(panel);
    m_barcode->setMinimumWidth(130);
    QFont big = m_barcode->font();
    // The barcode box is 1.3 times the normal font size.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_barcode->setFont(big);
    connect(m_barcode, &QLineEdit::returnPressed, this, &CollectionForm::scan);
    line->addWidget(m_barcode);
    line->addSpacing(8);
    line->addWidget(new QLabel(w::arrears(), panel));
    m_arrears = new QLabel(QStringLiteral("0.00"), panel);
    line->addWidget(m_arrears);
    line->addWidget(new QLabel(w::amount(), panel));
    m_amount = new QLabel(QStringLiteral("0.00"), panel);
    line->addWidget(m_amount);
    line->addSpacing(8);
    line->addWidget(new QLabel(w::pickupSerial(), panel));
    m_serialPrefix = new QLabel(panel);
    m_serial = new QLabel(panel);
    QFont bold = m_serial->font();
    bold.setBold(true);
    m_serial->setFont(bold);
    m_serialPrefix->setFont(bold);
    line->addWidget(m_serialPrefix);
    line->addWidget(m_serial);
    line->addStretch();
    v->addLayout(line);

    m_requestView = new QTableView(panel);
    m_requestView->setModel(m_rows);
    m_requestView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_requestView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_requestView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_requestView->verticalHeader()->setDefaultSectionSize(22);
    const int widths[] = { 110, 36, 40, 36, 100, 60, 60, 60, 56, 80, 80, 76, 80, 64 };
    // widths is indexed by column, so it needs an entry for each of the ColumnCount columns.
    for (int c = 0; c < CollectionRowsModel::ColumnCount; ++c)
        m_requestView->setColumnWidth(c, widths[c]);
    v->addWidget(m_requestView, 1);

    auto *legends = new QHBoxLayout;
    legends->addWidget(legend(w::legendReviewed(), CollectionRowsModel::reviewedColour(), panel));
    legends->addWidget(legend(w::legendSignedIn(), CollectionRowsModel::signedInColour(), panel));
    legends->addWidget(legend(w::legendCharged(), CollectionRowsModel::chargedColour(), panel));
    legends->addWidget(legend(w::legendUncharged(), CollectionRowsModel::unchargedColour(), panel));
    legends->addStretch();
    m_draw = new QCheckBox(w::bloodDraw(), panel);
    m_drawCount = new QSpinBox(panel);
    // At least one draw is counted; showAmounts uses the count only while the box is visible and
    // checked.
    m_drawCount->setRange(1, 99);
    m_drawCount->setValue(1);
    const bool draw = m_collection->settings().bloodDrawShown();
    m_draw->setVisible(draw);
    m_drawCount->setVisible(draw);
    auto *countLabel = new QLabel(w::drawCount(), panel);
    countLabel->setVisible(draw);
    legends->addWidget(m_draw);
    legends->addWidget(countLabel);
    legends->addWidget(m_drawCount);
    m_stop = new QCheckBox(w::stopValid(), panel);
    // The stop box exists only for a workstation that runs the counter queue.
    m_stop->setVisible(m_queue != nullptr);
    connect(m_stop, &QCheckBox::toggled, this, &CollectionForm::stopToggled);
    legends->addWidget(m_stop);
    connect(m_draw, &QCheckBox::toggled, this, &CollectionForm::showAmounts);
    connect(m_drawCount, qOverload<int>(&QSpinBox::valueChanged), this, &CollectionForm::showAmounts);
    v->addLayout(legends);

    auto *buttons = new QHBoxLayout;
    m_deliver = new QPushButton(w::deliveryPrint(), panel);
    m_save = new QPushButton(w::save(), panel);
    m_undo = new QPushButton(w::remove(), panel);
    m_signOff = new QPushButton(w::signOff(), panel);
    m_signOff->setVisible(false);
    auto *refreshButton = new QPushButton(w::refresh(), panel);
    auto *all = new QPushButton(w::selectAll(), panel);
    auto *quit = new QPushButton(w::exit(), panel);
    buttons->addStretch();
    for (QPushButton *b : { m_deliver, m_save, m_undo, m_signOff, refreshButton, all, quit })
        buttons->addWidget(b);
    connect(m_deliver, &QPushButton::clicked, this, &CollectionForm::printDelivery);
    connect(m_save, &QPushButton::clicked, this, &CollectionForm::save);
    connect(m_undo, &QPushButton::clicked, this, &CollectionForm::undo);
    connect(m_signOff, &QPushButton::clicked, this, &CollectionForm::signOff);
    connect(refreshButton, &QPushButton::clicked, this, &CollectionForm::refresh);
    connect(all, &QPushButton::clicked, this, &CollectionForm::selectAll);
    // Exit goes through close(), so closeEvent closes the queue.
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    v->addLayout(buttons);
    // Stays off until rowsChanged finds rows under the Collected filter.
    m_undo->setEnabled(false);
    return panel;
}

QRadioButton *CollectionForm::filterButton(ListFilter f) const
{
    return qobject_cast<QRadioButton *>(m_filters->button(int(f)));
}

ListFilter CollectionForm::currentFilter() const
{
    const int id = m_filters->checkedId();
    // With no button checked, checkedId is -1 and the filter falls back to Waiting.
    return id < 0 ? ListFilter::Waiting : ListFilter(id);
}

QString CollectionForm::fromDate() const
{
    return dateText(m_from->date());
}

QString CollectionForm::toDate() const
{
    return dateText(m_to->date());
}

qint64 CollectionForm::ward() const
{
    // Text that matches no ward name exactly, such as a half-typed name, falls back to the
    // session's department.
    const int at = m_ward->findText(m_ward->currentText());
    return at >= 0 ? m_ward->itemData(at).toLongLong() : context().session->departmentId;
}

QString CollectionForm::headerValue(const QString &caption) const
{
    for (const auto &[name, label] : m_header)
        if (name == caption)
            return label->text();
    // Returns an empty string for a caption that is not in the header.
    return {};
}

bool CollectionForm::hasUnsavedEdits() const
{
    // A row counts as unsaved when its scanned barcode differs from the one last saved.
    for (const CollectionRow &r : m_collection->rows())
        if (r.barcode != r.savedBarcode)
            return true;
    return false;
}

void CollectionForm::search()
{
    BusyCursor busy;
    PatientQuery q;
    q.inpatient = m_inpatient->isChecked();
    q.from = fromDate();
    q.to = toDate();
    q.ward = ward();
    q.name = m_name->text();
    q.cardPatientId = m_cardPatient;
    q.examinationDepartment = m_healthCheckDepartment;
    QString number = m_number->text().trimmed();
    // An inpatient number that fails to normalise selects the text and stops before the list
    // changes. The normalised form is written back, and ward orders are imported before the query
    // so they show up.
    if (q.inpatient) {
        if (!m_collection->normaliseInpatientNumber(ui(), number)) {
            m_number->selectAll();
            return;
        }
        m_number->setText(number);
        m_collection->importWardOrders(ui(), q.ward, q.from, q.to);
    }
    q.number = number;
    // Reselection picks the last row matching the typed number; with no number, the previously
    // chosen patient; otherwise the first row. An empty list clears the collection.
    const QString keep = m_collection->patient().valid ? m_collection->patient().number : QString();
    m_patients->setPatients(m_collection->patients(q));
    int at = -1;
    for (int i = 0; i < m_patients->rowCount(); ++i) {
        const QString n = m_patients->patients()[size_t(i)].number;
        if ((!number.isEmpty() && n == number) || (number.isEmpty() && n == keep))
            at = i;
    }
    if (at < 0 && m_patients->rowCount() > 0)
        at = 0;
    if (at >= 0) {
        // setCurrentIndex signals only when the row changes, so choosePatient is also called
        // directly to reload a patient on the same row.
        m_patientView->setCurrentIndex(m_patients->index(at, 0));
        choosePatient(at);
    } else {
        m_collection->clear();
        rowsChanged();
    }
}

void CollectionForm::choosePatient(int row)
{
    if (row < 0 || row >= m_patients->rowCount()) {
        m_collection->clear();
        rowsChanged();
        return;
    }
    const PatientListRow &p = m_patients->patients()[size_t(row)];
    // All of these must hold to skip the reload: same valid visit and number, rows loaded and at
    // least one unsaved scan.
    if (m_collection->patient().valid && m_collection->patient().visitId == p.visitId && m_collection->patient().number == p.number
        && !m_collection->rows().empty() && hasUnsavedEdits())
        return; // the same patient again (a refreshed list): keep the scans
    m_collection->choosePatient(p, currentFilter(), fromDate(), toDate(), ward());
    rowsChanged();
}

void CollectionForm::showHeader()
{
    const CollectionPatient &p = m_collection->patient();
    // Category reads "1" as inpatient and anything else as outpatient, and stays blank when no
    // patient is chosen.
    const std::pair<QString, QString> values[] = { { w::inpatientNo(), p.number }, { w::recordNo(), p.recordNo }, { w::name(), p.name },
        { w::sex(), p.sex }, { w::category(), p.valid ? (p.patientType == u"1" ? w::inpatient() : w::outpatient()) : QString() },
        { w::age(), p.age }, { w::feeClass(), p.feeClassName }, { w::bed(), p.bed }, { w::department(), p.department },
        { w::balance(), p.balance }, { w::diagnosis(), p.diagnosis } };
    for (const auto &[caption, value] : values)
        for (auto &[name, label] : m_header)
            if (name == caption)
                label->setText(value);
    // Delivery printing is offered only in inpatient mode.
    m_deliver->setEnabled(m_inpatient->isChecked());
}

void CollectionForm::showAmounts()
{
    // Amounts print with two decimals, so 12.5 shows as "12.50".
    const Collection::Amounts a = m_collection->amounts(m_draw->isVisible() && m_draw->isChecked() ? m_drawCount->value() : 0);
    m_arrears->setText(QString::number(a.arrears, 'f', 2));
    m_amount->setText(QString::number(a.amount, 'f', 2));
}

void CollectionForm::showSerial()
{
    m_serial->setText(m_collection->pickupSerial());
    m_serialPrefix->setText(m_collection->pickupPrefixName());
}

void CollectionForm::rowsChanged()
{
    m_rows->reset();
    showHeader();
    showAmounts();
    showSerial();
    // Undo needs collected rows; save is off under the Collected filter.
    m_undo->setEnabled(currentFilter() == ListFilter::Collected && !m_collection->rows().empty());
    m_save->setEnabled(currentFilter() != ListFilter::Collected);
    if (m_rows->rowCount() > 0)
        m_requestView->setCurrentIndex(m_rows->index(0, 0));
}

void CollectionForm::scan()
{
    const QString text = m_barcode->text();
    const ScanOutcome out = m_collection->scan(ui(), text);
    // Only the cells are refreshed, so the row selection survives the scan.
    m_rows->refreshCells();
    showAmounts();
    if (out.kind == ScanOutcome::Refused || out.kind == ScanOutcome::Declined) {
        // The next scan replaces the refused text.
        m_barcode->setFocus();
        m_barcode->selectAll();
        return;
    }
    // An accepted scan clears the box for the next barcode.
    m_barcode->clear();
    m_barcode->setFocus();
}

void CollectionForm::save()
{
    SaveOutcome out;
    {
        // The busy cursor is scoped to the save alone, so it is gone before any print dialog or
        // message.
        BusyCursor busy;
        out = m_collection->save(ui(), { m_draw->isVisible() && m_draw->isChecked(), m_drawCount->value() });
    }
    if (!out.saved) {
        // A failed save keeps the scans and only redraws their cells.
        m_rows->refreshCells();
        return;
    }
    m_drawCount->setValue(1);
    const CollectionPatient &p = m_collection->patient();
    // A voucher prints only for patient type "0", with printVoucher set and a laboratory
    // department logged in. If printing fails, the rows are redrawn and the re-search is skipped.
    if (p.patientType == u"0" && m_collection->settings().printVoucher
        && m_collection->settings().isLabDepartment(context().session->departmentId)) {
        PrintEnvironment env { m_db, ui(), *m_sink, QString() };
        if (!hzdPrint(env, p.number, m_collection->orderList(out))) {
            rowsChanged();
            return;
        }
    }
    // The re-search reloads the saved state; the photo message is set after it so showPhoto does
    // not overwrite it.
    search();
    if (!out.photoMessage.isEmpty())
        m_photo->setText(out.photoMessage);
    m_barcode->setFocus();
}

void CollectionForm::undo()
{
    const QModelIndex at = m_requestView->currentIndex();
    if (!at.isValid())
        return;
    // Undo acts on the request view's current row and then reloads everything.
    m_collection->undo(ui(), at.row());
    search();
}

void CollectionForm::signOff()
{
    m_collection->signOff();
    search();
}

void CollectionForm::selectAll()
{
    m_collection->selectAll();
    m_rows->refreshCells();
    showAmounts();
}

void CollectionForm::refresh()
{
    search();
}

void CollectionForm::printDelivery()
{
    const auto doc = m_collection->deliveryList(fromDate(), toDate(), ward());
    QString error;
    // The list goes out first; only a printed list stamps its rows.
    if (!m_sink->print(*doc, &error)) {
        // A failed print with no error text shows no message.
        if (!error.isEmpty())
            ui().error(error);
        return;
    }
    // The stamp uses the same dates and ward as the printed list.
    m_collection->markDelivered(fromDate(), toDate(), ward());
}

void CollectionForm::printUncollected()
{
    const auto doc = m_collection->uncollectedList(fromDate(), toDate(), ward());
    QString error;
    if (!m_sink->print(*doc, &error) && !error.isEmpty())
        ui().error(error);
}

void CollectionForm::readCard()
{
    const qint64 patient = m_collection->readCard(ui());
    if (patient <= 0)
        return;
    // The card's patient filters this one search only and is reset afterwards, so later searches
    // are not narrowed by it.
    m_cardPatient = patient;
    if (m_queue) {
        queueCall([&] { m_queue->markCardRead(patient); });
        showTickets();
    }
    search();
    m_cardPatient = 0;
}

void CollectionForm::showEvent(QShowEvent *event)
{
    BaseForm::showEvent(event);
    // The queue starts on the first show only, not in the constructor, and not again on later
    // shows.
    if (!m_queueStarted) {
        m_queueStarted = true;
        startQueue();
    }
}

void CollectionForm::closeEvent(QCloseEvent *event)
{
    BaseForm::closeEvent(event);
    // Closing the queue happens once, and only when the base class accepted the close.
    if (!event->isAccepted() || !m_queue || m_queueClosed)
        return;
    // The window goes: the counter closes; the clerk decides whether its tickets go back to waiting.
    m_queueClosed = true;
    // The timer stops first so no tick reaches a closed queue.
    m_queueTimer->stop();
    queueCall([&] { m_queue->close(ui()); });
}

bool CollectionForm::queueCall(const std::function<void()> &operation)
{
    // m_inQueueCall lets queueTick skip a tick that arrives while a step is still running.
    m_inQueueCall = true;
    try {
        operation();
    } catch (const DbError &e) {
        m_inQueueCall = false;
        // A queue that cannot reach the database stops calling rather than repeat the error.
        m_queueTimer->stop();
        ui().error(e.engineText());
        // False after a database error, once the timer is stopped and the engine's text shown.
        return false;
    }
    m_inQueueCall = false;
    return true;
}

void CollectionForm::startQueue()
{
    if (!m_queue)
        return;
    bool opened = false;
    // A checked stop box keeps the queue from opening; the tickets are shown either way.
    if (!m_stop->isChecked())
        queueCall([&] { opened = m_queue->start(m_station.counter.targetCount(), m_station.counter.closingTime); });
    if (opened)
        m_queueTimer->start();
    showTickets();
}

void CollectionForm::stopToggled(bool stopped)
{
    // Ignored without a queue or after the window has closed it.
    if (!m_queue || m_queueClosed)
        return;
    if (stopped) {
        queueCall([&] { m_queue->pause(); });
        showTickets();
        return;
    }
    // Unchecking stop opens the queue again and restarts the timer when that succeeds.
    startQueue();
}

void CollectionForm::queueTick()
{
    // A tick that falls while the clerk answers a question, or inside another queue step, waits for
    // the next one.
    if (!m_queue || m_inQueueCall || QApplication::activeModalWidget())
        return;
    queueCall([&] { m_queue->tick(m_station.counter.targetCount(), m_station.counter.closingTime); });
    showTickets();
}

void CollectionForm::nextInQueue()
{
    if (!m_queue)
        return;
    queueCall([&] { m_queue->nextPatient(); });
    showTickets();
}

void CollectionForm::callAgain()
{
    if (!m_queue)
        return;
    queueCall([&] { m_queue->callAgain(); });
    showTickets();
}

void CollectionForm::showTickets()
{
    std::vector<QueueTicket> tickets;
    // Without a queue, the list stays empty and the panel is hidden.
    if (m_queue)
        queueCall([&] { tickets = m_queue->tickets(); });
    const bool any = !tickets.empty();
    m_queuePanel->setTickets(std::move(tickets));
    m_queuePanel->setVisible(any);
}

void CollectionForm::showPhoto()
{
    if (!m_collection->settings().takePhoto)
        return;
    QPixmap picture;
    // Without photo permission the placeholder text is shown, even when a picture exists.
    if (m_photoPermission) {
        const QModelIndex at = m_requestView->currentIndex();
        if (at.isValid())
            picture.loadFromData(m_collection->photo(at.row()));
    }
    if (picture.isNull()) {
        m_photo->setPixmap({});
        m_photo->setText(w::photo());
        return;
    }
    // Scaled to the label's size minus 4 pixels each way, so a 300×120 label gets at most 296×116.
    m_photo->setPixmap(picture.scaled(m_photo->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CollectionForm::viewPhoto()
{
    const QModelIndex at = m_requestView->currentIndex();
    if (!m_photoPermission || !at.isValid())
        return;
    QPixmap picture;
    if (!picture.loadFromData(m_collection->photo(at.row())))
        return;
    auto *view = new QDialog(this);
    view->setObjectName(QStringLiteral("PhotoView"));
    // The dialog deletes itself on close, so each double-click opens a fresh one.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(w::photo());
    auto *label = new QLabel(view);
    label->setAlignment(Qt::AlignCenter);
    // Only pictures larger than 1000×700 are scaled down: 2000×1000 becomes 1000×500, keeping its
    // aspect.
    label->setPixmap(picture.width() > 1000 || picture.height() > 700
            ? picture.scaled(QSize(1000, 700), Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture);
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(label);
    view->show();
}

bool CollectionForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_photo && event->type() == QEvent::MouseButtonDblClick) {
        viewPhoto();
        // The double-click is consumed so the label does nothing else with it.
        return true;
    }
    return BaseForm::eventFilter(watched, event);
}

} // namespace lis::specimen
