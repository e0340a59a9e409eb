/*
 * Builds the workbench's matching panel around one Matching object and the MatchingModel that
 * shows it, and keeps the two in step: each path that changes the Matching (leave, list, confirm
 * and 取消) refreshes the model right after. The panel keeps the bench's instrument and test date,
 * which follow() and setBench() set and list() hands to Matching::open together with the typed
 * sample digits and the patient's number and type. Whenever Matching::leave or confirm returns a
 * sample number, matched() is emitted with it so the workbench can show that sample again.
 */
#include "results/ui/MatchingPanel.h"

#include "results/ResultsTexts.h"
#include "ui/ui/BusyCursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::results {

namespace tm = texts::matching;

MatchingPanel::MatchingPanel(Database &db, const Session &session, Interaction &ui, MatchingSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_matching(db, session, ui, std::move(settings))
{
    m_model = new MatchingModel(m_matching, this);
    m_sample = new QLineEdit;
    // At most four digits; follow() fills the box with the last four characters of a six-character
    // sample number.
    m_sample->setMaxLength(4);
    m_sample->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_sample));
    m_sample->setMaximumWidth(70);
    m_type = new QComboBox;
    m_type->addItems(tm::patientTypes()); // index = MZZYBZ
    m_patient = new QLineEdit;
    m_patient->setMaxLength(12);
    auto *find = new QPushButton(tm::listButton());
    auto *ok = new QPushButton(tm::confirmButton());
    auto *cancel = new QPushButton(tm::cancelButton());

    auto *top = new QHBoxLayout;
    auto *sampleLabel = new QLabel(tm::sampleLabel());
    sampleLabel->setBuddy(m_sample);
    auto *typeLabel = new QLabel(tm::patientTypeLabel());
    typeLabel->setBuddy(m_type);
    auto *patientLabel = new QLabel(tm::patientNumberLabel());
    patientLabel->setBuddy(m_patient);
    top->addWidget(sampleLabel);
    top->addWidget(m_sample);
    top->addWidget(typeLabel);
    top->addWidget(m_type);
    top->addWidget(patientLabel);
    top->addWidget(m_patient, 1);
    top->addWidget(find);
    top->addWidget(ok);
    top->addWidget(cancel);

    m_grid = new QTableView;
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels, so the grid stays compact whatever font is in use.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(MatchingModel::Tick, 44);
    m_grid->setColumnWidth(MatchingModel::Test, 140);
    m_grid->setColumnWidth(MatchingModel::Name, 70);
    m_grid->setColumnWidth(MatchingModel::RequestDate, 80);
    m_grid->setColumnWidth(MatchingModel::Barcode, 100);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tm::panelTitle());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    // Tab runs sample, type, patient, grid, then 确定, and skips the list button.
    setTabOrder(m_sample, m_type);
    setTabOrder(m_type, m_patient);
    setTabOrder(m_patient, m_grid);
    setTabOrder(m_grid, ok);

    connect(m_patient, &QLineEdit::returnPressed, this, &MatchingPanel::list);
    // Enter in the sample box only moves on to the patient box; listing starts from the patient
    // box or the list button.
    connect(m_sample, &QLineEdit::returnPressed, this, [this] { m_patient->setFocus(); });
    connect(find, &QPushButton::clicked, this, &MatchingPanel::list);
    connect(ok, &QPushButton::clicked, this, &MatchingPanel::confirm);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // 取消 drops what is ticked and not yet confirmed.
        m_matching.clear();
        m_model->refresh();
    });
}

void MatchingPanel::follow(
    const QString &instrument, const QString &date, const QString &ybh000, const QString &patientNumber, const QString &patientType)
{
    // The same non-empty sample on the same test date changes nothing, so its ticks are kept and
    // not asked about again; an empty stored number never counts as the same.
    if (!m_matching.sampleNumber().isEmpty() && m_matching.sampleNumber() == ybh000 && m_matching.testDate() == date)
        return;
    leave();
    m_instrument = instrument;
    m_date = date;
    // With instrument "03", "030125" shows "0125"; "990125", or a number that is not six
    // characters long, leaves the box empty.
    m_sample->setText(ybh000.size() == 6 && ybh000.startsWith(instrument) ? ybh000.mid(2) : QString());
    m_patient->setText(patientNumber);
    // "0" selects the first type; any other value, including an empty one, selects the second.
    m_type->setCurrentIndex(patientType == u"0" ? 0 : 1);
}

void MatchingPanel::setBench(const QString &instrument, const QString &date)
{
    // Only a change of instrument or date leaves the current sample; the same bench keeps its list
    // and its ticks.
    if (instrument != m_instrument || date != m_date)
        leave();
    m_instrument = instrument;
    m_date = date;
}

void MatchingPanel::leave()
{
    // The model is refreshed whether or not anything was stored, so the grid always shows the
    // emptied list.
    const std::optional<QString> done = m_matching.leave();
    m_model->refresh();
    if (done)
        emit matched(*done);
}

void MatchingPanel::list()
{
    const BusyCursor busy;
    // Pending ticks are settled through leave() before open() replaces the list, so they are asked
    // about for the sample they belong to and are not lost.
    if (m_matching.hasPendingTicks())
        leave();
    // The patient type is sent as the combo index in text form, "0" or "1".
    m_matching.open(m_instrument, m_date, m_sample->text(), { m_patient->text().trimmed(), QString::number(m_type->currentIndex()) });
    m_model->refresh();
    // When there is at least one request, focus moves to the first row's tick cell, so the
    // keyboard can tick straight away.
    if (m_model->rowCount() > 0) {
        m_grid->setFocus();
        m_grid->setCurrentIndex(m_model->index(0, MatchingModel::Tick));
    }
}

void MatchingPanel::confirm()
{
    const BusyCursor busy;
    // As in leave(): refresh either way, and emit only when a sample number comes back.
    const std::optional<QString> done = m_matching.confirm();
    m_model->refresh();
    if (done)
        emit matched(*done);
}

} // namespace lis::results
