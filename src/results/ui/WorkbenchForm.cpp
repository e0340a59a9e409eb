/*
 * Builds the result workbench as three panes: the sample header on the left, tabs with the result
 * grid and the matching panel in the middle, and the filters, tube scan and sample list on the
 * right. The filter widgets feed refreshList, which builds a SampleListQuery for SampleListModel.
 * A change of the current list row calls showSample, which opens the sample through
 * Workbench::openSample, fills the header labels and flag boxes, and loads ResultRowsModel.
 * m_shownSample is the shared marker of what is displayed, and clearing it before a reselect
 * forces a reload. Every question from the logic passes through the relay, which reads m_ui at
 * call time.
 */
#include "results/ui/WorkbenchForm.h"

#include "core/Identifiers.h"
#include "core/Session.h"
#include "data/Database.h"
#include "results/Calculation.h"
#include "results/Instruments.h"
#include "results/ResultsTexts.h"
#include "results/ui/MatchingPanel.h"
#include "results/ui/ResultDelegate.h"
#include "results/ui/ReviewCommands.h"
#include "ui/ui/BusyCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::results {

namespace tw = texts::workbench;

namespace {

// The questions of the logic go to whatever the form is told to use, even after the models that
// hold on to it were made.
class InteractionRelay : public Interaction {
public:
    // Keeps the address of the form's m_ui pointer, not its value, so each forwarded call reaches
    // whatever setInteraction last stored. The form owns both, so the pointed-to pointer lives as
    // long as the relay.
    explicit InteractionRelay(Interaction **target)
        : m_target(target)
    {
    }
    // Each override forwards its arguments unchanged and returns the target's answer. The form
    // never stores null in m_ui, because it falls back to its own message boxes.
    void warn(const QString &t, const QString &c) override { (*m_target)->warn(t, c); }
    void error(const QString &t, const QString &c) override { (*m_target)->error(t, c); }
    void inform(const QString &t, const QString &c) override { (*m_target)->inform(t, c); }
    bool ask(const QString &t, const QString &c) override { return (*m_target)->ask(t, c); }
    bool askDefaultNo(const QString &t, const QString &c) override { return (*m_target)->askDefaultNo(t, c); }
    bool askOkCancel(const QString &t, const QString &c) override { return (*m_target)->askOkCancel(t, c); }
    std::optional<QString> askText(const QString &p, const QString &c, const QString &i) override { return (*m_target)->askText(p, c, i); }
    std::optional<QString> askChoice(const QString &p, const QStringList &l, const QString &c) override
    {
        return (*m_target)->askChoice(p, l, c);
    }
    std::optional<Identity> askIdentity(const QString &c) override { return (*m_target)->askIdentity(c); }
    bool progress(const QString &s, qint64 d, qint64 t) override { return (*m_target)->progress(s, d, t); }

private:
    // Pointer to the form's m_ui member, dereferenced on every call.
    Interaction **m_target;
};

// Urgent samples stand out in the list.
class UrgentColours : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the foreground role of urgent rows is replaced. The urgent flag is read from the same
    // index through the base proxy, and every other role passes through untouched.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && QIdentityProxyModel::data(index, SampleListModel::UrgentRole).toBool())
            return QColor(200, 0, 0);
        return QIdentityProxyModel::data(index, role);
    }
};

// Returns empty when no header was found. The column names "NL" and "QSRQSJ" are joined from two
// header texts, and stay blank when the first text is empty: with BBSDRQ "A" and BBSDSJ "B" it
// shows "A B", and with BBSDRQ empty it shows nothing even if BBSDSJ is set. Any other column is
// the row's text, trimmed.
QString headerText(const SampleHeader &h, const QString &column)
{
    if (!h.found)
        return {};
    if (column == u"NL")
        return h.text("NL0000").isEmpty() ? QString() : h.text("NL0000") + h.text("NLDWMC");
    if (column == u"QSRQSJ")
        return h.text("BBSDRQ").isEmpty() ? QString() : h.text("BBSDRQ") + u' ' + h.text("BBSDSJ");
    return h.row.text(column).trimmed();
}

} // namespace

// Members are initialised in declaration order, and m_boxes is declared before m_ui, so the
// fallback m_boxes.get() is already valid when m_ui is set.
WorkbenchForm::WorkbenchForm(BaseFormContext context, WorkbenchSettings settings, QWidget *parent)
    : BaseForm(forms::resultWorkbench(), context, parent)
    , m_db(*context.db)
    , m_boxes(std::make_unique<WidgetInteraction>(this))
    , m_ui(context.ui ? context.ui : m_boxes.get())
{
    setWindowTitle(tw::caption());
    // The relay must exist before the bench and the models, since each of them is handed a
    // reference to it.
    m_relay = std::make_unique<InteractionRelay>(&m_ui);
    m_bench = std::make_unique<Workbench>(m_db, *context.session, *m_relay, std::move(settings));
    m_samples = new SampleListModel(m_db, this);
    m_results = new ResultRowsModel(m_db, *context.session, *m_relay, this);
    // A saved numeric result computes the calculated items that use it again.
    m_results->setCalculation(new FormulaCalculation(*context.session, *m_relay, this));
    // Read through m_bench because the settings were moved into it one line above.
    m_results->setComparisonGroups(m_bench->settings().comparisonGroups);
    setUpEdits();
    buildLayout();
    // Needs m_group and m_instrument from buildLayout. refreshList comes after it, so the first
    // query already has an instrument when one is visible.
    loadInstruments();
    refreshList();
}

WorkbenchForm::~WorkbenchForm() = default;

void WorkbenchForm::setInteraction(Interaction *ui)
{
    // Null restores the form's own message boxes. The relay sees the change on its next call.
    m_ui = ui ? ui : m_boxes.get();
}

void WorkbenchForm::buildLayout()
{
    auto *centre = new QWidget;
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    m_requested = new QLabel;
    m_requested->setWordWrap(true);
    centreLayout->addWidget(m_requested);
    m_resultView = new QTableView;
    m_resultView->setModel(m_results);
    auto *delegate = new ResultDelegate(m_resultView);
    m_resultView->setItemDelegateForColumn(ResultRowsModel::Result, delegate);
    // The previous result and the change are coloured like results.
    m_resultView->setItemDelegateForColumn(ResultRowsModel::Previous, new ResultDelegate(m_resultView));
    m_resultView->setItemDelegateForColumn(ResultRowsModel::Change, new ResultDelegate(m_resultView));
    // Enter in a result saves it and moves on to the next item.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
        if (hint != QAbstractItemDelegate::SubmitModelCache)
            return;
        const QModelIndex current = m_resultView->currentIndex();
        if (current.isValid() && current.row() + 1 < m_results->rowCount())
            m_resultView->setCurrentIndex(m_results->index(current.row() + 1, ResultRowsModel::Result));
    });
    m_resultView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_resultView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_resultView->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Row height is the font height plus 8 pixels.
    m_resultView->verticalHeader()->setDefaultSectionSize(m_resultView->fontMetrics().height() + 8);
    m_resultView->verticalHeader()->hide();
    m_resultView->horizontalHeader()->setStretchLastSection(true);
    m_resultView->setColumnWidth(ResultRowsModel::Marker, 28);
    m_resultView->setColumnWidth(ResultRowsModel::Item, 170);
    m_resultView->setColumnWidth(ResultRowsModel::Result, 110);
    m_resultView->setColumnWidth(ResultRowsModel::Unit, 80);
    m_resultView->setColumnWidth(ResultRowsModel::Range, 110);
    m_resultView->setColumnWidth(ResultRowsModel::Previous, 80);
    m_resultView->setColumnWidth(ResultRowsModel::Change, 60);
    // The form filters the grid's key presses so that Enter moves to the next row; see
    // eventFilter.
    m_resultView->installEventFilter(this);
    // Under the results, in the state 对 应, the panel that matches the patient's requests to the sample.
    m_matching = new MatchingPanel(m_db, *context().session, *m_relay, m_bench->settings().matching);
    m_matching->hide();
    // m_shownSample is cleared so that selectSample shows the matched sample again even if it was
    // already on screen. If the sample is no longer listed after the refresh, the whole list is
    // requeried.
    connect(m_matching, &MatchingPanel::matched, this, [this](const QString &ybh000) {
        m_shownSample.clear();
        m_samples->refresh();
        m_count->setText(m_samples->countText());
        if (!selectSample(ybh000))
            refreshList();
    });
    auto *centreSplit = new QSplitter(Qt::Vertical);
    centreSplit->addWidget(m_resultView);
    centreSplit->addWidget(m_matching);
    centreSplit->setStretchFactor(0, 3);
    centreSplit->setStretchFactor(1, 2);
    centreLayout->addWidget(centreSplit, 1);
    centreLayout->addWidget(buildOdRow());
    auto *pages = new QTabWidget;
    pages->addTab(centre, tw::resultPage());
    buildPages(pages);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(buildHeaderPanel());
    splitter->addWidget(pages);
    splitter->addWidget(buildListPanel());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({ 260, 560, 330 });

    auto *buttons = new QHBoxLayout;
    buildEditButtons(buttons);
    buttons->addStretch(1);
    // Review, printing and cancelling: their own commands on the current sample.
    ReviewCommands::Host host;
    host.instrument = [this] { return currentInstrument(); };
    host.date = [this] { return currentDate(); };
    host.sample = [this] { return m_shownSample; };
    host.state = [this] { return currentState(); };
    // The ybh000 of each listed row, in the list's current order.
    host.listedSamples = [this] {
        QStringList out;
        for (int r = 0; r < m_samples->rowCount(); ++r)
            out << m_samples->row(r).ybh000;
        return out;
    };
    host.commitEdits = [this] {
        // Leaving an open result editor or a header field saves it.
        if (QWidget *w = QApplication::focusWidget(); w && w != m_sampleView && isAncestorOf(w))
            m_sampleView->setFocus();
    };
    host.refresh = [this] { refreshList(); };
    // Built after buildListPanel, because addMenuTo needs m_sampleView to exist.
    m_review = new ReviewCommands(m_db, *context().session, *m_relay, m_bench->settings().review, std::move(host), this);
    m_review->addButtons(buttons);
    m_review->addMenuTo(m_sampleView);
    auto *refresh = new QPushButton(tw::refreshButton());
    auto *close = new QPushButton(tw::closeButton());
    buttons->addWidget(refresh);
    buttons->addWidget(close);
    connect(refresh, &QPushButton::clicked, this, &WorkbenchForm::refreshList);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    keepColumnWidths(m_sampleView, QStringLiteral("samples"));
    keepColumnWidths(m_resultView, QStringLiteral("results"));
    // Scanning order: sample number, barcode, urgent box, sample list, result grid.
    setTabOrder(m_sampleNumber, m_barcode);
    setTabOrder(m_barcode, m_urgent);
    setTabOrder(m_urgent, m_sampleView);
    setTabOrder(m_sampleView, m_resultView);
}

QWidget *WorkbenchForm::buildHeaderPanel()
{
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);
    form->setLabelAlignment(Qt::AlignRight);
    // A field with an editor is not added to m_headerFields, so showSample never overwrites it and
    // headerValue looks it up separately.
    for (const auto &[column, caption] : tw::headerFields()) {
        // The remark, the comment and the diagnosis are written here.
        if (QWidget *editor = headerEditorFor(column)) {
            form->addRow(caption + u'：', editor);
            continue;
        }
        auto *value = new QLabel;
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        value->setMinimumWidth(120);
        form->addRow(caption + u'：', value);
        m_headerFields.emplace_back(column, value);
    }
    // The check boxes in rows of three, so that none is cut off in the narrow panel.
    auto *flags = new QGridLayout;
    m_compare = new QCheckBox(tw::compareBox());
    flags->addWidget(m_compare, 0, 0);
    connect(m_compare, &QCheckBox::toggled, this, [this](bool on) {
        // Reloading the results with or without history can take a while, so the busy cursor is
        // shown meanwhile.
        const BusyCursor busy;
        m_results->setCompareHistory(on);
    });
    // Slot 0 holds the compare box, so the flags start at 1. For example, at=4 lands in row 1,
    // column 1.
    int at = 1;
    for (const auto &[column, caption] : tw::headerFlags()) {
        auto *box = new QCheckBox(caption);
        addFlagBox(column, box);
        flags->addWidget(box, at / 3, at % 3);
        ++at;
        m_headerFlags.emplace_back(column, box);
    }
    form->addRow(flags);
    form->addRow(buildQcMark());
    auto *scroll = new QScrollArea;
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(230);
    return scroll;
}

QWidget *WorkbenchForm::buildListPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    auto *form = new QFormLayout;
    m_group = new QComboBox;
    // The entry for all groups carries an invalid QVariant, which loadInstruments reads as no
    // group filter.
    m_group->addItem(tw::allGroups(), QVariant());
    for (const InstrumentCode &g : specialtyGroups(m_db))
        m_group->addItem(g.caption, g.code);
    m_instrument = new QComboBox;
    m_date = new QDateEdit(QDate::fromString(m_db.serverDate(), QStringLiteral("yyyyMMdd")));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_patients = new QComboBox;
    m_patients->addItems(tw::patientTypeChoices());
    form->addRow(tw::groupLabel(), m_group);
    form->addRow(tw::instrumentLabel(), m_instrument);
    form->addRow(tw::dateLabel(), m_date);
    form->addRow(tw::patientTypeLabel(), m_patients);
    layout->addLayout(form);

    auto *states = new QGroupBox;
    auto *stateLayout = new QGridLayout(states);
    m_states = new QButtonGroup(this);
    const QStringList choices = tw::stateChoices();
    // Button ids equal positions in stateChoices. The code later uses int(ListState) as a button
    // id, so the enum values must follow this order.
    for (int i = 0; i < choices.size(); ++i) {
        auto *radio = new QRadioButton(choices.at(i));
        m_states->addButton(radio, i);
        stateLayout->addWidget(radio, i / 3, i % 3);
    }
    m_states->button(int(ListState::ToReview))->setChecked(true);
    layout->addWidget(states);

    auto *scan = new QFormLayout;
    m_sampleNumber = new QLineEdit;
    m_sampleNumber->setMaxLength(4);
    // Up to four digits, and the box may be empty.
    m_sampleNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_sampleNumber));
    m_barcode = new QLineEdit;
    m_barcode->setMaxLength(kBarcodeMaxLength);
    m_urgent = new QCheckBox(tw::urgentBox());
    auto *numberLabel = new QLabel(tw::sampleNumberLabel());
    numberLabel->setBuddy(m_sampleNumber);
    auto *barcodeLabel = new QLabel(tw::barcodeLabel());
    barcodeLabel->setBuddy(m_barcode);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(m_sampleNumber, 1);
    numberRow->addWidget(m_urgent);
    scan->addRow(numberLabel, numberRow);
    scan->addRow(barcodeLabel, m_barcode);
    layout->addLayout(scan);

    m_sampleView = new QTableView;
    auto *colours = new UrgentColours(this);
    colours->setSourceModel(m_samples);
    m_sampleView->setModel(colours);
    m_sampleView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sampleView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sampleView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sampleView->verticalHeader()->hide();
    m_sampleView->verticalHeader()->setDefaultSectionSize(m_sampleView->fontMetrics().height() + 6);
    m_sampleView->horizontalHeader()->setSectionsClickable(true);
    m_sampleView->horizontalHeader()->setStretchLastSection(true);
    m_sampleView->setColumnWidth(SampleListModel::SampleNumber, 70);
    m_sampleView->setColumnWidth(SampleListModel::Name, 70);
    m_sampleView->setColumnWidth(SampleListModel::Sector, 30);
    m_sampleView->setColumnWidth(SampleListModel::Cup, 30);
    layout->addWidget(m_sampleView, 1);
    buildSearchRow(layout);
    m_count = new QLabel;
    layout->addWidget(m_count);
    panel->setMinimumWidth(300);

    auto *tabs = new QTabWidget;
    tabs->addTab(panel, tw::listPage());

    connect(m_group, &QComboBox::currentIndexChanged, this, [this] {
        loadInstruments();
        refreshList();
    });
    connect(m_instrument, &QComboBox::currentIndexChanged, this, &WorkbenchForm::refreshList);
    connect(m_date, &QDateEdit::dateChanged, this, &WorkbenchForm::refreshList);
    connect(m_patients, &QComboBox::currentIndexChanged, this, &WorkbenchForm::refreshList);
    connect(m_states, &QButtonGroup::idClicked, this, &WorkbenchForm::refreshList);
    // Enter in the number box requeries the list only in the All state. In every state it hands
    // over to the barcode box with its text selected, so the next scan overwrites it.
    connect(m_sampleNumber, &QLineEdit::returnPressed, this, [this] {
        if (currentState() == ListState::All)
            refreshList();
        m_barcode->setFocus();
        m_barcode->selectAll();
    });
    connect(m_barcode, &QLineEdit::returnPressed, this, &WorkbenchForm::numberScannedTube);
    // Resorting moves rows, so the shown sample is selected again at its new row.
    connect(m_sampleView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString current = m_shownSample;
        m_samples->toggleSort(column);
        selectSample(current);
    });
    // Row numbers pass straight to SampleListModel because the colouring proxy is an identity
    // proxy.
    connect(m_sampleView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { showSample(current.row()); });
    return tabs;
}

void WorkbenchForm::loadInstruments()
{
    // Blocked so that clearing and refilling the box does not call refreshList once per change.
    // Callers refresh afterwards.
    const QSignalBlocker block(m_instrument);
    const QString before = currentInstrument();
    m_instrument->clear();
    const QVariant group = m_group->currentData();
    const std::vector<Instrument> list = visibleInstruments(m_db, context().session->staffId,
        group.isValid() ? std::optional<qint64>(group.toLongLong()) : std::nullopt, context().session->testGroupCode);
    for (const Instrument &i : list)
        m_instrument->addItem(i.display(), i.code);
    if (list.empty() && group.isValid())
        m_ui->warn(tw::noInstrumentInGroup());
    // Keeps the previous instrument if it is still offered, otherwise the first. With an empty
    // list the box has no current item and currentInstrument returns an empty string.
    const int at = m_instrument->findData(before);
    m_instrument->setCurrentIndex(at >= 0 ? at : 0);
}

QString WorkbenchForm::currentInstrument() const
{
    return m_instrument->currentData().toString();
}

ListState WorkbenchForm::currentState() const
{
    // checkedId is -1 when no radio is checked. The clamp turns that into the state with value 0.
    return ListState(std::max(0, m_states->checkedId()));
}

void WorkbenchForm::setState(ListState state)
{
    // Checking a radio from code does not emit idClicked, so the list is refreshed here
    // explicitly.
    m_states->button(int(state))->setChecked(true);
    refreshList();
}

QString WorkbenchForm::currentDate() const
{
    return m_date->date().toString(QStringLiteral("yyyyMMdd"));
}

void WorkbenchForm::refreshList()
{
    const BusyCursor busy;
    // Remembered so that the same sample can be selected again after the query. m_shownSample is
    // cleared below so that it is reloaded rather than skipped.
    const QString keep = m_shownSample;
    SampleListQuery q;
    q.instrument = currentInstrument();
    q.date = currentDate();
    q.state = currentState();
    q.patients = PatientFilter(m_patients->currentIndex());
    q.sampleNumberText = m_sampleNumber->text();
    q.reviewFromMatching = m_bench->settings().reviewFromMatching;
    if (q.state != ListState::Matching)
        m_matching->leave();
    m_matching->setVisible(q.state == ListState::Matching);
    // m_review is assigned late in buildLayout, after the list's signals are connected, so a
    // refresh before then skips it.
    if (m_review)
        m_review->setListState(q.state);
    m_matching->setBench(q.instrument, q.date);
    m_shownSample.clear();
    // With no instrument the list is given an empty query.
    if (q.instrument.isEmpty()) {
        m_samples->setQuery({});
    } else {
        m_samples->setQuery(q);
    }
    m_count->setText(m_samples->countText());
    // If the kept sample is gone, the first row is selected. An empty list clears the header and
    // results.
    if (m_samples->rowCount() == 0 || !selectSample(keep)) {
        if (m_samples->rowCount() > 0)
            m_sampleView->selectRow(0);
        else
            clearSample();
    }
}

bool WorkbenchForm::selectSample(const QString &ybh000)
{
    // An empty ybh000 is never searched for.
    const int row = ybh000.isEmpty() ? -1 : m_samples->findSample(ybh000);
    if (row < 0)
        return false;
    m_sampleView->selectRow(row);
    m_sampleView->scrollTo(m_sampleView->model()->index(row, 0));
    // selectRow shows the sample only if the current row actually changes. This covers the case of
    // the same row holding a sample that is not yet shown, and showSample's own check prevents a
    // second load.
    if (m_shownSample != ybh000)
        showSample(row);
    return true;
}

void WorkbenchForm::showSample(int row)
{
    if (row < 0 || row >= m_samples->rowCount()) {
        clearSample();
        return;
    }
    const SampleListRow &s = m_samples->row(row);
    // Repeated row changes to the sample already on screen do not reopen it.
    if (s.ybh000 == m_shownSample)
        return;
    const BusyCursor busy;
    // Set before openSample, so a change of row signalled during the open does not reload the same
    // sample.
    m_shownSample = s.ybh000;
    const QString instrument = currentInstrument();
    const OpenedSample opened = m_bench->openSample(instrument, currentState(), s.pyrq00, s.ybh000);
    m_header = opened.header;
    for (const auto &[column, label] : m_headerFields)
        label->setText(headerText(m_header, column));
    for (const auto &[column, box] : m_headerFlags)
        box->setChecked(m_header.found && m_header.text(column.toLatin1().constData()) == u"Y");
    showHeaderEdits();
    // A refused sample keeps its header on screen, but its results, its requested tests and the
    // extra pages are cleared.
    if (opened.refused) {
        m_results->clear();
        m_requested->clear();
        showPages(false);
        return;
    }
    if (currentState() == ListState::Matching)
        m_matching->follow(instrument, s.pyrq00, s.ybh000, m_header.text("ZYHGHH"), m_header.text("MZZYBZ"));
    m_requested->setText(tw::requestedTests(opened.requestedTests));
    m_results->setEditable(opened.editable);
    // Only the lists of reviewed samples hide confidential results: the right is read only there.
    const ListState state = currentState();
    // In ToReview and Matching the confidential switch is always on. In any other state it is
    // seesConfidential(instrument). The last value is the header's BRID00, or 0 without a header.
    const bool hidesConfidential = state != ListState::Matching && state != ListState::ToReview;
    m_results->load(s.pyrq00, s.ybh000,
        { state, !hidesConfidential || m_bench->seesConfidential(instrument), m_header.found ? m_header.row.integer(QStringLiteral("BRID00")) : 0 });
    showPages(opened.qcSample);
}

void WorkbenchForm::clearSample()
{
    m_shownSample.clear();
    m_header = {};
    for (const auto &[column, label] : m_headerFields)
        label->clear();
    for (const auto &[column, box] : m_headerFlags)
        box->setChecked(false);
    showHeaderEdits();
    m_requested->clear();
    m_results->clear();
    showPages(false);
}

QString WorkbenchForm::headerValue(const QString &column) const
{
    // Read-only labels are searched first, then the editors; a column found in neither gives an
    // empty string.
    for (const auto &[c, label] : m_headerFields)
        if (c == column)
            return label->text();
    if (const QLineEdit *edit = headerEditor(column))
        return edit->text();
    return {};
}

void WorkbenchForm::numberScannedTube()
{
    // numberTube returns the new sample's ybh000, or nothing when it refused.
    const std::optional<QString> sample
        = m_bench->numberTube(currentInstrument(), currentDate(), m_sampleNumber->text(), m_barcode->text(), m_urgent->isChecked());
    if (!sample) {
        // The next scan replaces the refused text.
        m_barcode->setFocus();
        m_barcode->selectAll();
        return;
    }
    // Clears the scan inputs and the urgent box so the next tube starts fresh.
    m_barcode->clear();
    m_sampleNumber->clear();
    m_urgent->setChecked(false);
    if (currentState() != ListState::ToReview && currentState() != ListState::All)
        m_states->button(int(ListState::ToReview))->setChecked(true);
    // Cleared so that selectSample loads the new sample even if its ybh000 matches what was shown.
    m_shownSample.clear();
    m_samples->refresh();
    m_count->setText(m_samples->countText());
    selectSample(*sample);
    // Runs after the sample is shown, so it sees the new sample's result rows.
    focusFirstResult();
}

void WorkbenchForm::focusFirstResult()
{
    // The first row whose Result cell is editable gets the focus. Without such a row the barcode
    // box takes it for the next scan.
    for (int r = 0; r < m_results->rowCount(); ++r) {
        const QModelIndex cell = m_results->index(r, ResultRowsModel::Result);
        if (m_results->flags(cell) & Qt::ItemIsEditable) {
            m_resultView->setFocus();
            m_resultView->setCurrentIndex(cell);
            return;
        }
    }
    m_barcode->setFocus();
}

bool WorkbenchForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a result moves on to the next item, so a run of results is typed without the mouse.
    if (watched == m_resultView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter typed in a result's editor comes on here after the editor: the delegate saves
            // the result and moves on when the editor closes, so it must not move a second time.
            QWidget *focus = QApplication::focusWidget();
            if (focus && focus != m_resultView && m_resultView->isAncestorOf(focus))
                return true;
            // With no editor open, Enter moves to the next row's Result cell. On the last row the
            // key is still consumed and nothing moves.
            const QModelIndex current = m_resultView->currentIndex();
            if (current.isValid() && current.row() + 1 < m_results->rowCount())
                m_resultView->setCurrentIndex(m_results->index(current.row() + 1, ResultRowsModel::Result));
            return true;
        }
    }
    return BaseForm::eventFilter(watched, event);
}

} // namespace lis::results
