// The workbench's edits of a sample: its items (增加, 删除, 默认) and its header (remark, comment,
// flags, diagnosis, patient data and the sample typed on the workbench).
#include "results/ItemQuery.h"
#include "results/ResultsTexts.h"
#include "results/ui/AddItemsDialog.h"
#include "results/ui/ImagesPage.h"
#include "results/ui/PatientDialog.h"
#include "results/ui/SedimentPage.h"
#include "results/ui/WorkbenchForm.h"
#include "ui/ui/BusyCursor.h"
#include "ui/ui/LookupEdit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>

namespace lis::results {

namespace {

// The diagnoses of the hospital (XT_ICD900), found by name, pinyin or code.
LookupConfig diagnosisLookup()
{
    // The diagnosis list shows the name (180 pixels wide) and the ICD code (70 pixels wide). A
    // chosen row's ICD900 value is what gets written.
    LookupConfig c;
    c.table = QStringLiteral("XT_ICD900");
    c.fields
        = { { QStringLiteral("JBMC00"), texts::header::diagnosisLabel(), 180 }, { QStringLiteral("ICD900"), QStringLiteral("ICD"), 70 } };
    c.codeColumn = QStringLiteral("ICD900");
    c.nameColumn = QStringLiteral("JBMC00");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    return c;
}

const char *const kStored = "storedText"; // what the database holds for an edit, to write only changes

} // namespace

void WorkbenchForm::setUpEdits()
{
    // SampleItems and HeaderEdits are built here, so setUpEdits must run before any edit slot uses
    // m_items or m_headerEdits.
    m_items = std::make_unique<SampleItems>(m_db, *context().session, *m_relay);
    m_headerEdits = std::make_unique<HeaderEdits>(m_db, *context().session, *m_relay);
    // The two dialogs are reached through these stored callables, and nullopt stands for a
    // cancelled dialog.
    m_chooseItems = [this](const std::vector<AddableItem> &items) -> std::optional<std::vector<AddableItem>> {
        AddItemsDialog dialog(items, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.chosen();
    };
    m_editPatient
        = [this](const PatientData &data, bool newSample, const QString &digits) -> std::optional<std::pair<PatientData, QString>> {
        PatientDialog dialog(m_db, data, newSample, digits, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::pair { dialog.data(), dialog.sampleDigits() };
    };
}

QWidget *WorkbenchForm::headerEditorFor(const QString &column)
{
    // DYBZ00 and BBBZ00 each get a 200-character edit, which stays disabled until showHeaderEdits
    // finds a header. It is recorded in m_headerEditors for showHeaderEdits and headerEditor.
    // Columns other than these and ZDMC00 get no editor (nullptr).
    if (column == u"DYBZ00" || column == u"BBBZ00") {
        auto *edit = new QLineEdit;
        edit->setMaxLength(200);
        edit->setEnabled(false);
        // Written when the field is left (or Enter), only when it changed.
        connect(edit, &QLineEdit::editingFinished, this, [this, column, edit] { writeHeaderText(column, edit); });
        m_headerEditors.emplace_back(column, edit);
        return edit;
    }
    if (column == u"ZDMC00") {
        m_diagnosis = new LookupEdit;
        m_diagnosis->setLookup(m_db, diagnosisLookup());
        m_diagnosis->setEnabled(false);
        connect(m_diagnosis, &LookupEdit::rowChosen, this, [this](const QVariantMap &row) {
            // Nothing is written without a header. Only the chosen row's ICD900 code goes to
            // writeDiagnosis, keyed by the header's PYRQ00 and YBH000.
            if (!m_header.found)
                return;
            m_headerEdits->writeDiagnosis(m_header.text("PYRQ00"), m_header.text("YBH000"), row.value(QStringLiteral("ICD900")).toString());
        });
        return m_diagnosis;
    }
    return nullptr;
}

void WorkbenchForm::addFlagBox(const QString &column, QCheckBox *box)
{
    box->setEnabled(false);
    // clicked, not toggled: only the user's click writes, never showing a sample.
    connect(box, &QCheckBox::clicked, this, [this, column](bool on) {
        if (!m_header.found)
            return;
        m_headerEdits->writeFlag(m_header.text("PYRQ00"), m_header.text("YBH000"), column, on);
        // After the YXBZ00 flag is written, the list is reloaded and the shown sample is selected
        // again.
        if (column == u"YXBZ00") {
            // The list draws urgent samples in their colour.
            m_samples->refresh();
            selectSample(m_shownSample);
        }
    });
}

void WorkbenchForm::buildEditButtons(QBoxLayout *row)
{
    namespace ti = texts::items;
    m_addButton = new QPushButton(ti::addButton());
    m_deleteButton = new QPushButton(ti::deleteButton());
    m_defaultButton = new QPushButton(ti::defaultButton());
    m_editButton = new QPushButton(texts::header::editButton());
    m_editButton->setToolTip(texts::header::editTip());
    for (QPushButton *b : { m_addButton, m_deleteButton, m_defaultButton, m_editButton }) {
        // A click leaves the focus where it was: 删除 acts on the grid the user was in.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    connect(m_addButton, &QPushButton::clicked, this, &WorkbenchForm::addItems);
    connect(m_deleteButton, &QPushButton::clicked, this, &WorkbenchForm::deleteCurrent);
    connect(m_defaultButton, &QPushButton::clicked, this, &WorkbenchForm::defaultResults);
    connect(m_editButton, &QPushButton::clicked, this, &WorkbenchForm::editPatient);
    // Walks up from the newly focused widget to see whether it lies inside either grid. Focus
    // elsewhere leaves m_lastGrid unchanged, so deleteCurrent acts on the grid last used.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (QWidget *w = now; w; w = w->parentWidget())
            if (w == m_sampleView || w == m_resultView) {
                m_lastGrid = w;
                return;
            }
    });
}

QLineEdit *WorkbenchForm::headerEditor(const QString &column) const
{
    // Linear search of the recorded editors; a column without an editor gives nullptr.
    for (const auto &[c, edit] : m_headerEditors)
        if (c == column)
            return edit;
    return nullptr;
}

QCheckBox *WorkbenchForm::flagBox(const QString &column) const
{
    for (const auto &[c, box] : m_headerFlags)
        if (c == column)
            return box;
    return nullptr;
}

void WorkbenchForm::showHeaderEdits()
{
    const bool found = m_header.found;
    for (const auto &[column, edit] : m_headerEditors) {
        // The header text is looked up by the Latin-1 column name. The shown text is stored under
        // kStored, so writeHeaderText can skip an edit that did not change.
        const QString text = found ? m_header.text(column.toLatin1().constData()) : QString();
        edit->setText(text);
        edit->setProperty(kStored, text);
        edit->setEnabled(found);
    }
    if (m_diagnosis) {
        m_diagnosis->setText(found ? m_header.text("ZDMC00") : QString());
        m_diagnosis->setEnabled(found);
    }
    for (const auto &[column, box] : m_headerFlags)
        box->setEnabled(found && !(column == u"YXBZ00" && m_bench->settings().urgentLocked));
    const ListState state = currentState();
    // Add, delete and default are allowed only with a shown sample on the 待审核 or matching list. On
    // the reviewed list, for example, all three are disabled.
    const bool working = !m_shownSample.isEmpty() && (state == ListState::ToReview || state == ListState::Matching);
    m_addButton->setEnabled(working);
    m_deleteButton->setEnabled(working);
    m_defaultButton->setEnabled(working);
}

void WorkbenchForm::writeHeaderText(const QString &column, QLineEdit *edit)
{
    // Nothing is written without a header, or when the text equals what was last stored. Leaving
    // the field without typing, for example, writes nothing.
    if (!m_header.found || edit->text() == edit->property(kStored).toString())
        return;
    // The stored text moves only when the write succeeds, so a failed write is tried again the
    // next time editing finishes.
    if (m_headerEdits->writeText(m_header.text("PYRQ00"), m_header.text("YBH000"), column, edit->text()))
        edit->setProperty(kStored, edit->text());
}

void WorkbenchForm::showSampleAgain(const QString &ybh000)
{
    m_shownSample.clear();
    m_samples->refresh();
    m_count->setText(m_samples->countText());
    // If the number is no longer listed, for example after the sample was deleted, refreshList
    // runs instead.
    if (!selectSample(ybh000))
        refreshList();
}

void WorkbenchForm::addItems()
{
    const QString sample = m_results->sampleNumber();
    const QString date = m_results->testDate();
    const std::vector<AddableItem> items = m_items->itemsToAdd(currentInstrument(), date, sample);
    // When nothing can be added, no dialog is shown.
    if (items.empty())
        return;
    const std::optional<std::vector<AddableItem>> chosen = m_chooseItems(items);
    // A cancelled dialog or an empty choice changes nothing.
    if (!chosen || chosen->empty())
        return;
    const BusyCursor busy;
    // The grid reloads only when at least one item was added.
    if (m_items->addItems(currentInstrument(), date, sample, *chosen) > 0)
        m_results->reload();
}

void WorkbenchForm::deleteCurrent()
{
    const QString sample = m_results->sampleNumber();
    const QString date = m_results->testDate();
    // When the sample list was the grid last used, the whole sample is deleted; otherwise the
    // current result row is deleted.
    if (m_lastGrid == m_sampleView) {
        if (m_items->deleteSample(currentInstrument(), date, sample))
            showSampleAgain(sample);
        return;
    }
    const QModelIndex current = m_resultView->currentIndex();
    if (!current.isValid())
        return;
    const ResultRow &row = m_results->row(current.row());
    if (m_items->deleteItem(currentInstrument(), date, sample, row.bgxmid, row.name)) {
        m_results->reload();
        // The cursor stays on the same row, or moves to the new last row. For example, deleting
        // index 4 of five rows leaves four rows, and next = min(4, 3) = 3. An emptied grid gives
        // -1, and no row is selected.
        const int next = std::min(current.row(), m_results->rowCount() - 1);
        if (next >= 0)
            m_resultView->setCurrentIndex(m_results->index(next, ResultRowsModel::Result));
    }
}

void WorkbenchForm::defaultResults()
{
    const BusyCursor busy;
    // The grid reloads only when some result was defaulted.
    if (m_items->defaultResults(currentInstrument(), m_results->testDate(), m_results->sampleNumber()) > 0)
        m_results->reload();
}

void WorkbenchForm::editPatient()
{
    const QString instrument = currentInstrument();
    if (m_header.found) {
        const QString date = m_header.text("PYRQ00"), sample = m_header.text("YBH000");
        // For an existing sample, mayEditPatient is asked before the dialog opens; the dialog then
        // shows the header's data as an existing sample.
        if (!m_headerEdits->mayEditPatient(instrument, currentState(), date, sample))
            return;
        const auto answer = m_editPatient(patientDataOf(m_header), false, {});
        if (answer && m_headerEdits->savePatient(instrument, currentState(), date, sample, answer->first))
            showSampleAgain(sample);
        return;
    }
    // No request yet: the header typed here makes the sample (the shown one, or the typed number).
    const QString shown = m_results->sampleNumber();
    // The digits come from the shown number without its first two characters ("AB0012" gives
    // "0012"), or from the typed number when nothing is shown.
    const QString digits = shown.isEmpty() ? m_sampleNumber->text() : shown.mid(2);
    const QString date = shown.isEmpty() ? currentDate() : m_results->testDate();
    const auto answer = m_editPatient(PatientData {}, true, digits);
    if (!answer)
        return;
    const std::optional<QString> made = m_headerEdits->createSample(instrument, date, answer->second, answer->first);
    if (!made)
        return;
    // A sample typed here waits for its results under 待审核 (under 对 应 with review from matching).
    if (!m_bench->settings().reviewFromMatching && currentState() != ListState::ToReview && currentState() != ListState::All)
        m_states->button(int(ListState::ToReview))->setChecked(true);
    refreshList();
    selectSample(*made);
}

void WorkbenchForm::buildPages(QTabWidget *pages)
{
    m_images = new ImagesPage(m_db);
    pages->addTab(m_images, texts::images::pageTitle());
    m_sediment = new SedimentPage(m_db, *context().session, *m_relay);
    pages->addTab(m_sediment, texts::sediment::pageTitle());
    // The grid gets the starting factor here, before any choice changes.
    m_results->setSedimentFactor(m_sediment->factor());
    connect(m_sediment, &SedimentPage::factorChanged, this, [this](double factor) { m_results->setSedimentFactor(factor); });
    connect(m_sediment, &SedimentPage::saved, m_results, &ResultRowsModel::reload);
}

QWidget *WorkbenchForm::buildQcMark()
{
    m_qcMark = new QLabel(texts::workbench::qcSample());
    m_qcMark->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); font-weight: bold;"));
    // The mark stays hidden until showPages is told the sample is a QC sample.
    m_qcMark->hide();
    return m_qcMark;
}

void WorkbenchForm::buildSearchRow(QBoxLayout *panel)
{
    m_searchBy = new QComboBox;
    m_searchBy->addItems(texts::workbench::searchBy());
    m_search = new QLineEdit;
    auto *label = new QLabel(texts::workbench::searchLabel());
    label->setBuddy(m_search);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_searchBy);
    row->addWidget(m_search, 1);
    m_itemQuery = new QPushButton(texts::itemQuery::button());
    row->addWidget(m_itemQuery);
    connect(m_itemQuery, &QPushButton::clicked, this, &WorkbenchForm::queryByItem);
    panel->addLayout(row);
    // Enter finds the next sample whose inpatient number (or name) holds the text.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        const QModelIndex current = m_sampleView->currentIndex();
        // Search box index 1 searches by name, and any other index searches by patient number. The
        // search goes from the current row, or is given -1 when no row is current.
        const int row = m_samples->locate(
            m_searchBy->currentIndex() == 1 ? SampleListModel::SearchBy::Name : SampleListModel::SearchBy::PatientNumber, m_search->text(),
            current.isValid() ? current.row() : -1);
        // With no match, the selection stays. The text is selected either way, so the next typing
        // replaces it.
        if (row >= 0) {
            m_sampleView->selectRow(row);
            m_sampleView->scrollTo(m_sampleView->model()->index(row, 0));
        }
        m_search->selectAll();
    });
}

void WorkbenchForm::queryByItem()
{
    const std::optional<ItemQuerySample> found = results::queryByItem(m_db, *m_ui, currentDate(), m_search->text());
    if (!found)
        return;
    // The found number's first two characters are matched against the instrument box's item data.
    // A number whose instrument is not listed gives a warning.
    const int at = m_instrument->findData(found->ybh000.left(2));
    if (at < 0) {
        m_ui->warn(texts::itemQuery::notListed(found->ybh000));
        return;
    }
    // Every sample of the day is under 全 部 whatever its state.
    {
        // The instrument box's change signals are blocked while it switches, so only setState and
        // selectSample below act on the new instrument.
        const QSignalBlocker block(m_instrument);
        m_instrument->setCurrentIndex(at);
    }
    m_sampleNumber->clear();
    setState(ListState::All);
    selectSample(found->ybh000);
}

QWidget *WorkbenchForm::buildOdRow()
{
    m_od = new QLineEdit;
    // An optional minus sign, up to eight digits and an optional point with up to six decimals;
    // for example "-12.5". An empty box is allowed.
    m_od->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,8}(\\.[0-9]{0,6})?")), m_od));
    m_od->setMaximumWidth(120);
    auto *label = new QLabel(texts::entry::odLabel() + u'：');
    label->setBuddy(m_od);
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(m_od);
    row->addStretch(1);
    // The OD of the current item; written when the box is left or Enter is pressed.
    const auto show = [this] {
        const int r = m_resultView->currentIndex().row();
        // m_odRow remembers which row the box shows, so editingFinished writes to that row even
        // after the current row moves.
        m_odRow = r;
        const bool valid = r >= 0 && r < m_results->rowCount();
        m_od->setText(valid ? m_results->row(r).od : QString());
        // The box is disabled when no row is valid, when the grid is not editable, or when the row
        // is final.
        m_od->setEnabled(valid && m_results->isEditable() && !m_results->row(r).final);
    };
    connect(m_resultView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, show);
    connect(m_results, &QAbstractItemModel::modelReset, this, show);
    connect(m_od, &QLineEdit::editingFinished, this, [this] {
        // Nothing is written for a row that no longer exists or for an unchanged value. The text
        // is trimmed first, so "0.5 " against a stored "0.5" is skipped.
        if (m_odRow < 0 || m_odRow >= m_results->rowCount() || m_od->text().trimmed() == m_results->row(m_odRow).od)
            return;
        const SaveOutcome out = m_results->saveOd(m_odRow, m_od->text());
        // A message is shown even when the save succeeds.
        if (!out.message.isEmpty())
            m_ui->warn(out.message);
        // On failure the box goes back to the row's stored OD, provided the row still exists after
        // saveOd.
        if (!out.ok() && m_odRow >= 0 && m_odRow < m_results->rowCount())
            m_od->setText(m_results->row(m_odRow).od);
    });
    // Runs once at build time, so the box matches the current row from the start.
    show();
    return box;
}

void WorkbenchForm::showPages(bool qcSample)
{
    m_qcMark->setVisible(qcSample);
    const QString instrument = currentInstrument(), date = m_results->testDate(), sample = m_results->sampleNumber();
    // Both pages are keyed by the grid's date and sample number, not by the header's.
    m_images->showSample(instrument, date, sample);
    m_sediment->showSample(instrument, date, sample);
}

} // namespace lis::results
