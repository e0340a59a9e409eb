/*
 * Builds the dialog that adds one report item for an instrument. The constructor fills the combo
 * boxes from the database and from fixed code lists, lays out two labelled columns and a row of
 * switches, and wires the buttons to confirm and reject. Leaving the Chinese name fills in the
 * pinyin and wubi codes. confirm reads the fields into a draft and checks it, and on a problem it
 * moves the focus to the field at fault. Otherwise it stores the item and keeps the new id. A
 * database refusal is reported and the dialog stays open.
 */
#include "dictionaries/ui/ReportItemAddDialog.h"

#include "core/CoreTexts.h"
#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "data/procs/PinyinWubi.h"
#include "dictionaries/DictionariesTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lis::dictionaries {

namespace t = texts::reportItemAdd;

namespace {
// Each entry shows its caption and carries its code as item data, which draft() reads back through
// currentData().
void fillCodes(QComboBox *box, const CodeList &codes)
{
    for (const auto &c : codes)
        box->addItem(c.caption, c.code);
}
} // namespace

ReportItemAddDialog::ReportItemAddDialog(Database &db, Interaction &ui, const QString &instrument, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_ui(ui)
{
    setWindowTitle(t::title());
    setObjectName(forms::reportItemAdd());

    m_instrument = new QComboBox(this);
    fillCodes(m_instrument, activeInstruments(db));
    // findData gives -1 when the instrument is not among the active ones; max(0, …) then selects
    // the first instrument instead of nothing.
    m_instrument->setCurrentIndex(std::max(0, m_instrument->findData(instrument)));
    m_code = new QLineEdit(this);
    m_name = new QLineEdit(this);
    m_english = new QLineEdit(this);
    m_description = new QLineEdit(this);
    m_default = new QLineEdit(this);
    m_pinyin = new QLineEdit(this);
    m_wubi = new QLineEdit(this);
    m_precision = new QComboBox(this);
    fillCodes(m_precision, precisionCodes());
    // No precision or result type is preselected, and draft() yields an empty string while nothing
    // is chosen.
    m_precision->setCurrentIndex(-1);
    m_type = new QComboBox(this);
    fillCodes(m_type, resultTypes(db));
    m_type->setCurrentIndex(-1);
    m_method = new QLineEdit(this);
    m_unit = new QLineEdit(this);
    m_order = new QLineEdit(this);
    // The order field accepts integers from 0 to 999999 only. The factor field starts at "1" and
    // accepts decimals.
    m_order->setValidator(new QIntValidator(0, 999999, m_order));
    m_channel = new QLineEdit(this);
    m_factor = new QLineEdit(QStringLiteral("1"), this);
    m_factor->setValidator(new QDoubleValidator(m_factor));
    m_byAge = new QCheckBox(t::byAge(), this);
    m_bySex = new QCheckBox(t::bySex(), this);
    m_bySpecimen = new QCheckBox(t::bySpecimen(), this);
    m_parallel = new QCheckBox(t::parallel(), this);
    m_inUse = new QCheckBox(t::inUse(), this);
    m_inUse->setChecked(true);
    // Column widths as the stored columns allow.
    m_code->setMaxLength(100);
    m_name->setMaxLength(40);
    m_english->setMaxLength(40);
    m_pinyin->setMaxLength(procs::kShortCodeLength);
    m_wubi->setMaxLength(procs::kShortCodeLength);
    m_unit->setMaxLength(10);
    m_channel->setMaxLength(20);

    // Two columns of fields in reading order, the switches below them.
    auto *grid = new QGridLayout;
    // These caption–widget pairs drive both the grid rows and the tab chain below, so a field
    // added here is placed in both.
    const std::pair<QString, QWidget *> left[] = {
        { t::instrument(), m_instrument },
        { t::standardCode(), m_code },
        { t::chineseName(), m_name },
        { t::englishName(), m_english },
        { t::pinyin(), m_pinyin },
        { t::wubi(), m_wubi },
        { t::description(), m_description },
        { t::defaultValue(), m_default },
    };
    const std::pair<QString, QWidget *> right[] = {
        { t::channel(), m_channel },
        { t::resultType(), m_type },
        { t::precision(), m_precision },
        { t::unit(), m_unit },
        { t::method(), m_method },
        { t::order(), m_order },
        { t::factor(), m_factor },
    };
    // Each column restarts at row 0, with labels in grid columns 0 and 2 and fields in 1 and 3.
    // The left side has eight rows and the right seven, so the last left row stands alone.
    int row = 0;
    for (const auto &[caption, widget] : left) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(widget);
        grid->addWidget(label, row, 0);
        grid->addWidget(widget, row++, 1);
    }
    row = 0;
    for (const auto &[caption, widget] : right) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(widget);
        grid->addWidget(label, row, 2);
        grid->addWidget(widget, row++, 3);
    }
    // Only the field columns stretch, so the labels keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setHorizontalSpacing(10);
    auto *switches = new QHBoxLayout;
    for (QCheckBox *box : { m_byAge, m_bySex, m_bySpecimen, m_parallel, m_inUse })
        switches->addWidget(box);
    switches->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(t::ok(), QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(t::cancel(), QDialogButtonBox::RejectRole);
    // With auto-default off, neither button becomes the default on focus, so Enter in a field does
    // not confirm or cancel.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // Cancel goes to the overriding reject(), so it asks before closing.
    connect(ok, &QPushButton::clicked, this, &ReportItemAddDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &ReportItemAddDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(switches);
    layout->addWidget(buttons);

    // editingFinished fires on Enter or on focus loss, so each time the name is left, any short
    // codes typed by hand are overwritten.
    connect(m_name, &QLineEdit::editingFinished, this, &ReportItemAddDialog::fillShortCodes);
    // Tab order follows the reading order: the left column, the right column, the switches.
    QWidget *previous = nullptr;
    // The first left widget has no predecessor; the right-hand loop then continues the chain from
    // the last left widget.
    for (const auto &[caption, widget] : left) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
    for (const auto &[caption, widget] : right) {
        setTabOrder(previous, widget);
        previous = widget;
    }
    for (QWidget *w : std::initializer_list<QWidget *> { m_byAge, m_bySex, m_bySpecimen, m_parallel, m_inUse, ok, cancel }) {
        setTabOrder(previous, w);
        previous = w;
    }
    // The focus starts on the standard code, not on the preselected instrument box.
    m_code->setFocus();
}

void ReportItemAddDialog::fillShortCodes()
{
    // Both short codes are derived from the whole current name and replace whatever the two fields
    // held.
    const procs::PinyinWubi codes = procs::SP_YK_GETPYWB(m_name->text());
    m_pinyin->setText(codes.pinyin);
    m_wubi->setText(codes.wubi);
}

ReportItemDraft ReportItemAddDialog::draft() const
{
    ReportItemDraft d;
    d.instrument = m_instrument->currentData().toString();
    d.standardCode = m_code->text();
    d.chineseName = m_name->text();
    d.englishName = m_english->text();
    d.description = m_description->text();
    d.defaultValue = m_default->text();
    d.pinyin = m_pinyin->text();
    d.wubi = m_wubi->text();
    // Index -1 means nothing chosen; a null string is stored instead of reading currentData().
    d.precision = m_precision->currentIndex() >= 0 ? m_precision->currentData().toString() : QString();
    d.resultType = m_type->currentIndex() >= 0 ? m_type->currentData().toString() : QString();
    d.method = m_method->text();
    d.unit = m_unit->text();
    d.order = m_order->text();
    d.channel = m_channel->text();
    d.factor = m_factor->text();
    d.byAge = m_byAge->isChecked();
    d.bySex = m_bySex->isChecked();
    d.bySpecimen = m_bySpecimen->isChecked();
    d.parallel = m_parallel->isChecked();
    d.inUse = m_inUse->isChecked();
    return d;
}

// Maps a problem field to its line edit. Result type and precision are combo boxes, so they give
// nullptr and confirm focuses them itself. The final return covers values outside the listed
// cases.
QLineEdit *ReportItemAddDialog::field(DraftProblem::Field field) const
{
    switch (field) {
    case DraftProblem::Field::ChineseName:
        return m_name;
    case DraftProblem::Field::StandardCode:
        return m_code;
    case DraftProblem::Field::Channel:
        return m_channel;
    case DraftProblem::Field::Order:
        return m_order;
    case DraftProblem::Field::ResultType:
    case DraftProblem::Field::Precision:
        return nullptr;
    }
    return nullptr;
}

void ReportItemAddDialog::confirm()
{
    const ReportItemDraft d = draft();
    // A problem carries a message and a field. The warning is shown, the focus moves to that
    // field, and nothing is stored.
    if (const auto problem = checkDraft(d)) {
        m_ui.warn(problem->message);
        if (QLineEdit *edit = field(problem->field))
            edit->setFocus();
        else
            (problem->field == DraftProblem::Field::ResultType ? m_type : m_precision)->setFocus();
        return;
    }
    try {
        // m_stored changes only if addReportItem returns. On a DbError the refusal is shown and
        // the dialog stays open with its fields intact.
        m_stored = addReportItem(m_db, d);
    } catch (const DbError &e) {
        m_ui.error(core::texts::tableModel::databaseRefused(e));
        return;
    }
    accept();
}

// Because QDialog's Escape handling and close event both call reject(), every way out of the
// dialog asks first. Answering no leaves it open.
void ReportItemAddDialog::reject()
{
    if (m_ui.ask(t::quitQuestion(), t::quitCaption()))
        QDialog::reject();
}

} // namespace lis::dictionaries
