/*
 * Builds the request entry window: a top row that picks the patient, a patient header box, the
 * order grid next to an entry box, and a button bar. All data work goes through the RequestEntry
 * in m_entry. The form copies its widgets into a RequestForm, hands that over, and after each
 * action calls rowsChanged to reset the order model. The entry box is enabled only while m_editing
 * is true, and ending an edit blanks every field. The look-up edits keep the chosen ids in m_form
 * and drop an id as soon as its text is typed over. The three ways of choosing a patient ask first
 * when there are unsaved edits, then reload the list with the current filter.
 */
#include "specimen/ui/RequestEntryForm.h"

#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/PatientHeaderBox.h"
#include "ui/LookupCatalog.h"
#include "ui/ui/DialogParts.h"
#include "ui/ui/LookupEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace lis::specimen {

namespace w = texts::requestEntryWindow;
namespace msg = texts::requestEntry;

namespace {

QString dateText(const QDate &d)
{
    // This compact form is used for the order filter's date range and for the health-check
    // person's birth date.
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// The diagnoses of the hospital (XT_ICD900), found by name, pinyin or code.
LookupConfig diagnosisLookup()
{
    // The ICD900 of the chosen row becomes m_form.diagnosisCode (see buildEntry), while the typed
    // text is saved separately as diagnosisText.
    LookupConfig c;
    c.table = QStringLiteral("XT_ICD900");
    c.fields = { { QStringLiteral("JBMC00"), w::diagnosis(), 200 }, { QStringLiteral("ICD900"), QStringLiteral("ICD"), 80 } };
    c.codeColumn = QStringLiteral("ICD900");
    c.nameColumn = QStringLiteral("JBMC00");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    return c;
}

// The requestable items of the patient's look-up view.
LookupConfig itemLookup(const ItemFilter &filter)
{
    LookupConfig c;
    // The table is the patient's own view, so showPatient rebuilds this look-up after every
    // patient choice.
    c.table = filter.view;
    c.fields = { { QStringLiteral("ZLXMJC"), w::nameColumn(), 160 }, { QStringLiteral("ZLXMBH"), w::codeColumn(), 90 },
        { QStringLiteral("PYSM00"), w::pinyinColumn(), 70 }, { QStringLiteral("DJ0000"), w::priceColumn(), 60 },
        { QStringLiteral("ZLXMID"), QString(), 0, false } };
    c.codeColumn = QStringLiteral("ZLXMBH");
    c.nameColumn = QStringLiteral("ZLXMJC");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    c.orderColumn = QStringLiteral("ZLXMBH");
    QVariantList classes;
    for (const QString &k : filter.classes)
        classes << k;
    // The class filter is always set, even when the list of classes is empty.
    c.filter = { { QStringLiteral("LBBH00"), classes } };
    // The insurance filter is added only when the filter has insurance keys.
    if (!filter.insuranceKeys.isEmpty()) {
        QVariantList keys;
        for (const QString &k : filter.insuranceKeys)
            keys << k;
        c.filter.push_back({ QStringLiteral("YBKEY0"), keys });
    }
    return c;
}

// The registration dialog of 体检人员: name, sex and birth date.
std::optional<RequestEntryForm::Person> askPerson(QWidget *parent, const QDate &today)
{
    // The dialog lives on the stack and owns its child widgets, so their values are read before
    // the function returns and destroys them.
    QDialog dialog(parent);
    dialog.setWindowTitle(w::healthCheckCaption());
    auto *form = new QFormLayout(&dialog);
    auto *name = new QLineEdit(&dialog);
    name->setMaxLength(30);
    auto *sex = new QComboBox(&dialog);
    sex->addItem(w::male(), QStringLiteral("M"));
    sex->addItem(w::female(), QStringLiteral("F"));
    // The birth date starts 30 years before today and cannot go past today.
    auto *birth = new QDateEdit(today.addYears(-30), &dialog);
    birth->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    birth->setCalendarPopup(true);
    birth->setMaximumDate(today);
    form->addRow(w::name(), name);
    form->addRow(w::sex(), sex);
    form->addRow(w::birthDate(), birth);
    QDialogButtonBox *buttons = newOkCancelButtons(&dialog);
    // Only the accepted signal is connected here.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    form->addRow(buttons);
    dialog.resize(320, dialog.sizeHint().height());
    // Any result other than Accepted yields nullopt, and registerPerson then stops without
    // touching the patient.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The sex is taken from the item data ("M" or "F"), not from the caption shown.
    return RequestEntryForm::Person { name->text(), sex->currentData().toString(), dateText(birth->date()) };
}

} // namespace

RequestEntryForm::RequestEntryForm(const QString &formName, Mode mode, BaseFormContext context, const Parameters &params, QWidget *parent)
    : BaseForm(formName, context, parent)
    , m_db(*context.db)
    , m_mode(mode)
    , m_boxes(std::make_unique<WidgetInteraction>(this))
{
    // The owned WidgetInteraction answers questions by default; setInteraction can replace it and
    // falls back to it when given null.
    m_ui = m_boxes.get();
    setWindowTitle(mode == Mode::OrderMaintenance ? msg::orderMaintenanceTitle()
            : mode == Mode::HealthCheck           ? msg::healthCheckTitle()
                                                  : msg::windowTitle());
    m_entry = std::make_unique<RequestEntry>(m_db, *context.session, params);
    m_model = new RequestOrderModel(*m_entry, this);
    m_subModel = new SubItemModel(*m_entry, this);
    // The default dialog takes today from the server clock. setPersonDialog replaces it, so tests
    // can supply a person without a dialog.
    m_personDialog = [this] { return askPerson(this, m_db.serverNow().date()); };

    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // This array holds 18 entries and is indexed up to ColumnCount, so the model must not have
    // more than 18 columns.
    const int widths[] = { 130, 60, 44, 60, 44, 60, 40, 70, 90, 90, 76, 64, 120, 64, 76, 70, 70, 100 };
    for (int c = 0; c < RequestOrderModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // This runs after the default widths have been set.
    keepColumnWidths(m_grid, QStringLiteral("DBGridEh1"));
    // A double-click opens the row for change, just like the change button.
    connect(m_grid, &QTableView::doubleClicked, this, &RequestEntryForm::change);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_grid);
    // buildEntry runs before buildTop. It needs only m_entry and m_db, both of which already exist
    // at this point.
    split->addWidget(buildEntry());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({ 900, 420 });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildTop());
    layout->addWidget(buildPatientBox());
    layout->addWidget(split, 1);
    layout->addWidget(buildButtons());
    // This must come after every build call, because setEditing disables m_entryBox and fillForm
    // writes into all the entry widgets.
    setEditing(false);
    m_number->setFocus();
    if (mode == Mode::HealthCheck)
        QTimer::singleShot(0, this, &RequestEntryForm::registerPerson);
}

RequestEntryForm::~RequestEntryForm() = default;

QWidget *RequestEntryForm::buildTop()
{
    auto *top = new QWidget(this);
    auto *h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);
    m_outpatient = new QRadioButton(w::outpatient(), top);
    m_inpatient = new QRadioButton(w::inpatient(), top);
    m_outpatient->setChecked(true);
    auto *group = new QButtonGroup(top);
    group->addButton(m_outpatient);
    group->addButton(m_inpatient);
    m_numberLabel = new QLabel(w::registrationNo(), top);
    m_number = new QLineEdit(top);
    m_number->setMaxLength(20);
    m_number->setMinimumWidth(140);
    m_numberLabel->setBuddy(m_number);
    auto *card = new QPushButton(w::readCard(), top);
    auto *person = new QPushButton(w::healthCheck(), top);
    // Both dates start at the server's today, so at first the list covers that single day.
    const QDate today = m_db.serverNow().date();
    m_from = new QDateEdit(today, top);
    m_to = new QDateEdit(today, top);
    for (QDateEdit *d : { m_from, m_to }) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    h->addWidget(m_outpatient);
    h->addWidget(m_inpatient);
    h->addSpacing(8);
    h->addWidget(m_numberLabel);
    h->addWidget(m_number);
    h->addWidget(card);
    h->addWidget(person);
    h->addSpacing(16);
    h->addWidget(new QLabel(w::from(), top));
    h->addWidget(m_from);
    h->addWidget(new QLabel(w::to(), top));
    h->addWidget(m_to);
    h->addStretch();
    // These buttons are recorded so that button(caption) can find them too.
    m_buttons.push_back(card);
    m_buttons.push_back(person);
    connect(m_inpatient, &QRadioButton::toggled, this,
        [this](bool inpatient) { m_numberLabel->setText(inpatient ? w::inpatientNo() : w::registrationNo()); });
    connect(m_number, &QLineEdit::returnPressed, this, &RequestEntryForm::choosePatient);
    connect(card, &QPushButton::clicked, this, &RequestEntryForm::readCard);
    connect(person, &QPushButton::clicked, this, &RequestEntryForm::registerPerson);
    // Each date change reloads the list at once. Changing both ends therefore reloads twice.
    connect(m_from, &QDateEdit::dateChanged, this, &RequestEntryForm::refresh);
    connect(m_to, &QDateEdit::dateChanged, this, &RequestEntryForm::refresh);
    return top;
}

QWidget *RequestEntryForm::buildPatientBox()
{
    // newPatientHeaderBox fills m_header with (caption, label) pairs in the order of this list.
    // showPatient writes its eight values by position in that same order.
    QGroupBox *box = newPatientHeaderBox(w::patientBox(),
        { w::name(), w::sex(), w::age(), w::recordNo(), w::insurance(), w::feeClass(), w::balance(), w::bed() }, m_header, this);
    box->layout()->setContentsMargins(6, 2, 6, 2);
    return box;
}

QWidget *RequestEntryForm::buildEntry()
{
    m_entryBox = new QGroupBox(w::entryBox(), this);
    m_entryBox->setMinimumWidth(380);
    m_entryBox->setMaximumWidth(480);
    auto *v = new QVBoxLayout(m_entryBox);
    auto *form = new QFormLayout;
    m_item = new LookupEdit(m_entryBox);
    // The first look-up uses whatever item filter the entry has before any patient is chosen.
    m_item->setLookup(m_db, itemLookup(m_entry->itemFilter()));
    m_specimen = new QComboBox(m_entryBox);
    m_department = new LookupEdit(m_entryBox);
    m_department->setLookup(m_db, lookups::departments());
    m_doctor = new LookupEdit(m_entryBox);
    m_doctor->setLookup(m_db, lookups::staff());
    m_diagnosis = new LookupEdit(m_entryBox);
    m_diagnosis->setLookup(m_db, diagnosisLookup());
    m_remark = new QLineEdit(m_entryBox);
    m_remark->setMaxLength(200);
    m_urgent = new QCheckBox(w::urgent(), m_entryBox);
    form->addRow(w::item(), m_item);
    form->addRow(w::specimen(), m_specimen);
    form->addRow(w::department(), m_department);
    form->addRow(w::doctor(), m_doctor);
    form->addRow(w::diagnosis(), m_diagnosis);
    form->addRow(w::remark(), m_remark);
    form->addRow(QString(), m_urgent);
    v->addLayout(form);

    m_subGrid = new QTableView(m_entryBox);
    m_subGrid->setModel(m_subModel);
    m_subGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_subGrid->verticalHeader()->setDefaultSectionSize(22);
    m_subGrid->horizontalHeader()->setStretchLastSection(true);
    m_subGrid->setColumnWidth(SubItemModel::Tick, 48);
    m_subGrid->setColumnWidth(SubItemModel::Name, 180);
    keepColumnWidths(m_subGrid, QStringLiteral("DBGridEh2"));
    auto *subHead = new QHBoxLayout;
    auto *all = new QPushButton(w::all(), m_entryBox);
    auto *none = new QPushButton(w::none(), m_entryBox);
    subHead->addWidget(new QLabel(w::subItems(), m_entryBox));
    subHead->addStretch();
    subHead->addWidget(all);
    subHead->addWidget(none);
    v->addLayout(subHead);
    v->addWidget(m_subGrid, 1);
    // The model is reset after tickAll so that the sub-item grid redraws every tick mark.
    const auto tick = [this](bool on) {
        m_entry->tickAll(on);
        m_subModel->reset();
    };
    connect(all, &QPushButton::clicked, this, [tick] { tick(true); });
    connect(none, &QPushButton::clicked, this, [tick] { tick(false); });

    connect(m_item, &LookupEdit::rowChosen, this, [this](const QVariantMap &row) {
        m_form.itemName = row.value(QStringLiteral("ZLXMJC")).toString();
        // Passing the current m_form.order keeps an order that is being changed tied to its own
        // order id while the item is replaced.
        itemChosen(row.value(QStringLiteral("ZLXMID")).toLongLong(), m_form.order);
    });
    connect(m_item, &QLineEdit::textEdited, this, [this] {
        // Typing over a chosen item drops it: itemChosen(0) clears the id, the name, the sub-items
        // and the specimen list. The guard avoids repeating that on every key once nothing is
        // chosen.
        if (m_form.item > 0)
            itemChosen(0, m_form.order);
    });
    connect(m_department, &LookupEdit::rowChosen, this,
        [this](const QVariantMap &row) { m_form.department = row.value(QStringLiteral("BMBH00")).toLongLong(); });
    // As with the item, an id is held only while the text comes from a chosen row. Any edit resets
    // it to 0.
    connect(m_department, &QLineEdit::textEdited, this, [this] { m_form.department = 0; });
    connect(m_doctor, &LookupEdit::rowChosen, this,
        [this](const QVariantMap &row) { m_form.doctor = row.value(QStringLiteral("YGBH00")).toLongLong(); });
    connect(m_doctor, &QLineEdit::textEdited, this, [this] { m_form.doctor = 0; });
    connect(m_diagnosis, &LookupEdit::rowChosen, this,
        [this](const QVariantMap &row) { m_form.diagnosisCode = row.value(QStringLiteral("ICD900")).toString(); });
    connect(m_diagnosis, &QLineEdit::textEdited, this, [this] { m_form.diagnosisCode.clear(); });
    setTabOrder(m_item, m_specimen);
    setTabOrder(m_specimen, m_department);
    setTabOrder(m_department, m_doctor);
    setTabOrder(m_doctor, m_diagnosis);
    setTabOrder(m_diagnosis, m_remark);
    setTabOrder(m_remark, m_urgent);
    setTabOrder(m_urgent, m_subGrid);
    return m_entryBox;
}

QWidget *RequestEntryForm::buildButtons()
{
    auto *bar = new QWidget(this);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch();
    // The lambda captures bar and h by reference, which is safe because it is used only inside
    // this function. Every button it adds is also recorded in m_buttons.
    const auto add = [&](const QString &caption, void (RequestEntryForm::*slot)()) {
        auto *b = new QPushButton(caption, bar);
        h->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        m_buttons.push_back(b);
        return b;
    };
    add(w::add(), &RequestEntryForm::add);
    add(w::remove(), &RequestEntryForm::remove);
    add(w::change(), &RequestEntryForm::change);
    add(w::cancel(), &RequestEntryForm::cancelEntry);
    add(w::save(), &RequestEntryForm::save);
    h->addSpacing(12);
    add(w::execute(), &RequestEntryForm::execute);
    // The 已执行 and 已冲销 buttons only toggle their state and refresh the list; currentFilter reads
    // whether they are checked.
    m_executed = add(w::executed(), &RequestEntryForm::refresh);
    add(w::writeOff(), &RequestEntryForm::writeOff);
    add(w::cancelExecution(), &RequestEntryForm::cancelExecution);
    m_writtenOff = add(w::writtenOff(), &RequestEntryForm::refresh);
    add(w::refresh(), &RequestEntryForm::refresh);
    h->addSpacing(12);
    auto *quit = new QPushButton(w::exit(), bar);
    h->addWidget(quit);
    m_buttons.push_back(quit);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    // 已执行 and 已冲销 switch the list between pending and executed, live orders and write-offs.
    m_executed->setCheckable(true);
    m_writtenOff->setCheckable(true);
    return bar;
}

QPushButton *RequestEntryForm::button(const QString &caption) const
{
    // The search is linear by caption text and returns the first match, or nullptr when no button
    // has that caption.
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

QString RequestEntryForm::headerValue(const QString &caption) const
{
    // The result is empty when no header label has that caption.
    for (const auto &[c, label] : m_header)
        if (c == caption)
            return label->text();
    return {};
}

bool RequestEntryForm::hasUnsavedEdits() const
{
    // Only an open edit can be unsaved. A chosen item, a non-blank remark or a non-blank diagnosis
    // counts; the department, doctor, specimen or urgency alone do not.
    return m_editing && (m_form.item > 0 || !m_remark->text().trimmed().isEmpty() || !m_diagnosis->text().trimmed().isEmpty());
}

QString RequestEntryForm::unsavedEditsQuestion() const
{
    return msg::unsavedEntry();
}

OrderFilter RequestEntryForm::currentFilter() const
{
    // The fields are passed in this order: executed, written off, from, to, with the dates as
    // yyyyMMdd. This code does not check that the from date comes before the to date.
    return { m_executed->isChecked(), m_writtenOff->isChecked(), dateText(m_from->date()), dateText(m_to->date()) };
}

void RequestEntryForm::rowsChanged()
{
    // After every reset the first row, if any, becomes selected. save then moves the selection to
    // the order it saved.
    m_model->reset();
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

int RequestEntryForm::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    // The result is -1 when the grid has no current index.
    return i.isValid() ? i.row() : -1;
}

std::vector<int> RequestEntryForm::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &i : m_grid->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Rows are sorted ascending. When nothing is selected, the current row alone is used, and the
    // result is empty when there is neither.
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && currentRow() >= 0)
        rows.push_back(currentRow());
    return rows;
}

void RequestEntryForm::showPatient()
{
    const RequestPatient &p = m_entry->patient();
    // The balance is shown only for a valid patient, with two decimals, so 12.5 reads "12.50". The
    // loop runs over m_header, so the header must not have more than these eight labels.
    const QString values[] = { p.name, p.sex, p.age, p.recordNo, p.insuranceName, p.feeClassName,
        p.valid ? QString::number(p.balance, 'f', 2) : QString(), p.bed };
    for (size_t i = 0; i < m_header.size(); ++i)
        m_header[i].second->setText(values[i]);
    if (p.valid) {
        QSignalBlocker block(m_outpatient);
        (p.patientType == u"1" ? m_inpatient : m_outpatient)->setChecked(true);
        m_numberLabel->setText(p.patientType == u"1" ? w::inpatientNo() : w::registrationNo());
        m_number->setText(p.number);
    }
    // The item look-up is rebuilt because its view and classes depend on the patient just chosen.
    m_item->setLookup(m_db, itemLookup(m_entry->itemFilter()));
    setEditing(false);
    rowsChanged();
}

void RequestEntryForm::choosePatient()
{
    if (hasUnsavedEdits() && !ui().ask(msg::unsavedEntry(), msg::askCaption()))
        return;
    // The list is reloaded with the current filter before choosing, so the new patient's orders
    // follow the date range and the toggle buttons.
    m_entry->reload(currentFilter());
    const bool ok = m_entry->choosePatient(ui(), m_inpatient->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), m_number->text());
    // The header is refreshed even when the choice fails. On failure the number is selected so it
    // can be typed again.
    showPatient();
    if (!ok)
        m_number->selectAll();
}

void RequestEntryForm::readCard()
{
    if (hasUnsavedEdits() && !ui().ask(msg::unsavedEntry(), msg::askCaption()))
        return;
    m_entry->reload(currentFilter());
    // The patient is shown only when a card yields a patient.
    if (m_entry->chooseByCard(ui(), *m_card))
        showPatient();
}

void RequestEntryForm::registerPerson()
{
    if (hasUnsavedEdits() && !ui().ask(msg::unsavedEntry(), msg::askCaption()))
        return;
    const auto person = m_personDialog();
    if (!person)
        return;
    m_entry->reload(currentFilter());
    if (!m_entry->registerHealthCheckPerson(ui(), person->name, person->sex, person->birthDate))
        return;
    showPatient();
    // A newly registered person goes straight into a new order entry.
    add();
}

void RequestEntryForm::setEditing(bool on)
{
    m_editing = on;
    m_entryBox->setEnabled(on);
    if (!on) {
        // An empty RequestForm clears the item, the sub-items, the specimen list and every text,
        // so no earlier order survives the end of an edit.
        fillForm({});
    }
}

void RequestEntryForm::fillForm(const RequestForm &form)
{
    m_form = form;
    m_item->setText(form.itemName);
    // chooseItem has to run before the specimen box is filled, because it decides which specimens
    // are offered.
    m_entry->chooseItem(form.item, form.order);
    m_subModel->reset();
    m_specimen->clear();
    for (const SpecimenChoice &s : m_entry->specimens())
        m_specimen->addItem(s.name.isEmpty() ? s.code : s.name, s.code);
    // When the form's specimen is not offered, findData gives -1 and the box shows no selection.
    m_specimen->setCurrentIndex(m_specimen->findData(form.specimen));
    // The database is queried only for ids above 0. Otherwise the name is empty.
    const auto nameOf = [this](const QString &sql, qint64 key) { return key > 0 ? m_db.scalarText(sql, { key }, QString()) : QString(); };
    m_department->setText(nameOf(QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = ?"), form.department));
    m_doctor->setText(nameOf(QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = ?"), form.doctor));
    m_diagnosis->setText(form.diagnosisText);
    m_remark->setText(form.remark);
    m_urgent->setChecked(form.urgent);
}

void RequestEntryForm::itemChosen(qint64 item, qint64 order)
{
    m_form.item = item;
    if (item <= 0)
        m_form.itemName.clear();
    m_entry->chooseItem(item, order);
    m_subModel->reset();
    // The specimen chosen before is kept if the new item offers it. Otherwise the item's default
    // is used, and if that is not offered either, the index -1 leaves no selection.
    const QString keep = m_specimen->currentData().toString();
    m_specimen->clear();
    for (const SpecimenChoice &s : m_entry->specimens())
        m_specimen->addItem(s.name.isEmpty() ? s.code : s.name, s.code);
    int at = m_specimen->findData(keep);
    if (at < 0)
        at = m_specimen->findData(m_entry->defaultSpecimen(item));
    m_specimen->setCurrentIndex(at);
}

RequestForm RequestEntryForm::readForm() const
{
    // The ids come from m_form and the visible fields from the widgets. The diagnosis text is
    // trimmed, but the remark is taken exactly as typed.
    RequestForm f = m_form;
    f.specimen = m_specimen->currentData().toString();
    f.diagnosisText = m_diagnosis->text().trimmed();
    f.remark = m_remark->text();
    f.urgent = m_urgent->isChecked();
    return f;
}

void RequestEntryForm::add()
{
    // canAdd decides, and reports through ui(), whether a new order may be entered.
    if (!m_entry->canAdd(ui()))
        return;
    setEditing(true);
    fillForm(m_entry->newForm());
    m_item->setFocus();
}

void RequestEntryForm::change()
{
    const int row = currentRow();
    // The row is checked against the entry's rows, not against the model, before it is used as an
    // index.
    if (row < 0 || row >= int(m_entry->rows().size())) {
        ui().warn(msg::nothingChosen(), msg::hint());
        return;
    }
    if (hasUnsavedEdits() && !ui().ask(msg::unsavedEntry(), msg::askCaption()))
        return;
    setEditing(true);
    fillForm(m_entry->formOf(m_entry->rows()[row]));
    m_item->setFocus();
}

void RequestEntryForm::cancelEntry()
{
    setEditing(false);
}

void RequestEntryForm::save()
{
    if (!m_editing)
        return;
    const RequestForm form = readForm();
    // No order id means the save was refused. The edit then stays open so it can be corrected.
    const auto order = m_entry->save(ui(), form);
    if (!order)
        return;
    rowsChanged();
    // After the reload, the row holding the saved order id becomes selected.
    for (int r = 0; r < int(m_entry->rows().size()); ++r)
        if (m_entry->rows()[r].order == *order)
            m_grid->selectRow(r);
    setEditing(false);
    // Only a new order (order id 0) offers to continue adding; a changed order just closes its
    // edit.
    if (form.order == 0 && m_entry->askContinueAdding(ui()))
        add();
}

void RequestEntryForm::remove()
{
    // Removal, cancelling an execution and writing off act on the current row, while execute takes
    // the whole selection.
    m_entry->remove(ui(), currentRow());
    rowsChanged();
}

void RequestEntryForm::execute()
{
    m_entry->execute(ui(), selectedRows());
    rowsChanged();
}

void RequestEntryForm::cancelExecution()
{
    m_entry->cancelExecution(ui(), currentRow());
    rowsChanged();
}

void RequestEntryForm::writeOff()
{
    m_entry->writeOff(ui(), currentRow());
    rowsChanged();
}

void RequestEntryForm::refresh()
{
    // This is also the slot of the 已执行 and 已冲销 toggle buttons, so toggling either reloads with the
    // new filter.
    m_entry->reload(currentFilter());
    rowsChanged();
}

} // namespace lis::specimen
