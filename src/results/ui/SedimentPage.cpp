/*
 * Shows a sample's sediment counts with five choice boxes whose selected indices make the
 * conversion factor. There are six count boxes for typing new counts, each beside a label with the
 * stored result, and a verdict line. showSample remembers the instrument, date and sample and
 * reloads the stored counts. save passes the typed counts and the current factor to saveSediment
 * and, when that succeeds, shows the same sample again and emits saved. Every change of a choice
 * recomputes the factor, updates its label and emits factorChanged.
 */
#include "results/ui/SedimentPage.h"

#include "results/ResultsTexts.h"
#include "results/Sediment.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lis::results {

namespace ts = texts::sediment;

SedimentPage::SedimentPage(Database &db, const Session &session, Interaction &ui, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_session(session)
    , m_ui(ui)
{
    auto *choices = new QGroupBox(ts::choicesTitle());
    auto *choiceForm = new QFormLayout(choices);
    // The lists, labels and starting indices are matched by position to m_choices. The starting
    // indices come from a default SedimentChoices, so the first factor shown is the default one.
    const std::array<QStringList, 5> lists = { ts::staining(), ts::centrifuging(), ts::dilution(), ts::volume(), ts::fields() };
    const QStringList labels = ts::choiceLabels();
    const SedimentChoices defaults;
    const std::array<int, 5> start = { defaults.staining, defaults.centrifuging, defaults.dilution, defaults.volume, defaults.fields };
    for (size_t i = 0; i < m_choices.size(); ++i) {
        m_choices[i] = new QComboBox;
        m_choices[i]->addItems(lists[i]);
        // The index is set before the signal is connected, so the lambda, which uses m_factor
        // before it exists, does not run during construction.
        m_choices[i]->setCurrentIndex(start[i]);
        choiceForm->addRow(labels.at(int(i)), m_choices[i]);
        // factor() reads all five boxes, so one lambda serves every box without knowing its index.
        connect(m_choices[i], &QComboBox::currentIndexChanged, this, [this] {
            m_factor->setText(ts::factor(factor()));
            emit factorChanged(factor());
        });
    }
    m_factor = new QLabel(ts::factor(factor()));
    choiceForm->addRow(m_factor);

    auto *countsBox = new QGroupBox(ts::countsTitle());
    auto *countForm = new QFormLayout(countsBox);
    const QStringList names = ts::countLabels();
    for (size_t i = 0; i < m_counts.size(); ++i) {
        m_counts[i] = new QLineEdit;
        // Only digits and dots are accepted, ten characters at most; an empty box is allowed.
        m_counts[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,10}")), m_counts[i]));
        // Typed counts are converted once, on saving; what the sample holds is shown beside them.
        m_stored[i] = new QLabel;
        m_stored[i]->setMinimumWidth(60);
        auto *line = new QHBoxLayout;
        line->addWidget(m_counts[i], 1);
        line->addWidget(m_stored[i]);
        countForm->addRow(names.at(int(i)), line);
    }
    auto *saveButton = new QPushButton(ts::saveButton());
    connect(saveButton, &QPushButton::clicked, this, &SedimentPage::save);
    auto *row = new QHBoxLayout;
    row->addWidget(choices, 1);
    row->addWidget(countsBox, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    m_verdict = new QLabel;
    buttons->addWidget(m_verdict);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

double SedimentPage::factor() const
{
    SedimentChoices c;
    // The box order here must match the order of lists and start in the constructor: staining,
    // centrifuging, dilution, volume, fields.
    c.staining = m_choices[0]->currentIndex();
    c.centrifuging = m_choices[1]->currentIndex();
    c.dilution = m_choices[2]->currentIndex();
    c.volume = m_choices[3]->currentIndex();
    c.fields = m_choices[4]->currentIndex();
    return sedimentFactor(c);
}

void SedimentPage::showSample(const QString &instrument, const QString &pyrq00, const QString &ybh000)
{
    m_instrument = instrument;
    m_pyrq00 = pyrq00;
    m_ybh000 = ybh000;
    const std::map<qint64, SedimentCount> results
        = ybh000.isEmpty() ? std::map<qint64, SedimentCount>() : sedimentResults(m_db, pyrq00, ybh000);
    for (size_t i = 0; i < m_counts.size(); ++i) {
        // kSedimentItems[i] is the item of count box i. An item the sample lacks leaves its label
        // empty.
        const auto found = results.find(kSedimentItems[i]);
        m_stored[i]->setText(found == results.end() ? QString() : found->second.result);
        // Typed counts are cleared on every show, so they are never carried over to another
        // sample.
        m_counts[i]->clear();
    }
    const QString verdict = sedimentVerdict(results);
    m_verdict->setText(verdict.isEmpty() ? QString() : ts::verdictLabel(verdict));
}

void SedimentPage::save()
{
    // There are six entries, one per count box, in box order.
    std::array<QString, 6> counts;
    for (size_t i = 0; i < m_counts.size(); ++i)
        counts[i] = m_counts[i]->text();
    if (saveSediment(m_db, m_session, m_ui, m_instrument, m_pyrq00, m_ybh000, counts, factor())) {
        // On success, showing the sample again puts the stored, converted values in the labels and
        // empties the boxes. On failure, the typed counts stay for another try.
        showSample(m_instrument, m_pyrq00, m_ybh000);
        emit saved();
    }
}

} // namespace lis::results
