/*
 * Builds a dialog in which a formula is only ever appended to. The formula box is read-only, and
 * every token, digit and operand goes into m_draft; showFormula then copies the draft's text to
 * the box and refreshes the test panel if it is open. The test panel has one label and one value
 * box per operand slot. showTest fits these to the draft's operands and tags each box with its
 * item id, and compute reads those tags back to pair the typed values with items for testFormula.
 * Only confirm writes to the database, and the dialog is accepted only when saveFormula reports no
 * problem.
 */
#include "results/ui/FormulaEditorDialog.h"

#include "core/CoreTexts.h"
#include "core/Interaction.h"
#include "data/DbError.h"
#include "results/ResultsTexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lis::results {

namespace msgs = texts::formulaDictionary;

namespace {
// The role under which each entry of the operand list carries its item id.
constexpr int kItemRole = Qt::UserRole;
} // namespace

// The draft starts from the stored text and the item ids that text references, so the editor
// continues an existing formula.
FormulaEditorDialog::FormulaEditorDialog(Database &db, Interaction &ui, qint64 item, const QString &caption, const QString &formula,
    std::vector<OperandChoice> operands, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_ui(ui)
    , m_item(item)
    , m_choices(std::move(operands))
    , m_draft(formula.trimmed(), formula::itemReferences(formula))
{
    setWindowTitle(msgs::editorTitle());
    setObjectName(QStringLiteral("frmJY_jsgsadd"));
    auto *layout = new QVBoxLayout(this);

    auto *head = new QGridLayout;
    head->addWidget(new QLabel(msgs::itemLabel(), this), 0, 0);
    auto *itemName = new QLabel(caption, this);
    itemName->setObjectName(QStringLiteral("item"));
    head->addWidget(itemName, 0, 1);
    auto *formulaLabel = new QLabel(msgs::formulaLabel(), this);
    head->addWidget(formulaLabel, 1, 0);
    m_formula = new QLineEdit(this);
    m_formula->setReadOnly(true);
    formulaLabel->setBuddy(m_formula);
    head->addWidget(m_formula, 1, 1);
    head->setColumnStretch(1, 1);
    layout->addLayout(head);

    // The operators, parentheses and the logarithm.
    auto *tokens = new QHBoxLayout;
    for (const QString &t : { QStringLiteral("("), QStringLiteral(")"), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
             QStringLiteral("/"), QStringLiteral("^"), QStringLiteral("Lg") }) {
        auto *b = new QPushButton(t, this);
        // No button here is auto-default, so Enter on a list entry appends it without also
        // pressing a button such as OK.
        b->setAutoDefault(false);
        // Each token button is at least as wide as "Lg" plus 24 pixels, so the row reads as keys
        // of equal size.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Lg")) + 24);
        if (t == u"^")
            b->setToolTip(msgs::powerHint());
        else if (t == u"Lg")
            b->setToolTip(msgs::logHint());
        connect(b, &QPushButton::clicked, this, [this, t] { appendToken(t); });
        tokens->addWidget(b);
        m_tokens << b;
    }
    m_clear = new QPushButton(msgs::clearButton(), this);
    m_clear->setAutoDefault(false);
    connect(m_clear, &QPushButton::clicked, this, &FormulaEditorDialog::clearFormula);
    tokens->addStretch(1);
    tokens->addWidget(m_clear);
    layout->addLayout(tokens);

    // The digits and the instrument's items, each appended with a click or Enter.
    auto *lists = new QHBoxLayout;
    auto *digitBox = new QVBoxLayout;
    auto *digitLabel = new QLabel(msgs::digitListLabel(), this);
    m_digits = new QListWidget(this);
    for (int d = 0; d <= 9; ++d)
        m_digits->addItem(QString::number(d));
    // Numbers may have a fraction: the decimal point is offered with the digits.
    m_digits->addItem(QStringLiteral("."));
    // The digit list is narrowed to about four digits' width plus 40 pixels; the operand list,
    // added with stretch 1, takes the rest.
    m_digits->setMaximumWidth(m_digits->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 40);
    digitLabel->setBuddy(m_digits);
    digitBox->addWidget(digitLabel);
    digitBox->addWidget(m_digits, 1);
    lists->addLayout(digitBox);
    auto *operandBox = new QVBoxLayout;
    auto *operandLabel = new QLabel(msgs::operandListLabel(), this);
    m_operands = new QListWidget(this);
    for (const OperandChoice &c : m_choices) {
        // Entries are created in m_choices order and the list is not sorted, so a list row is also
        // an index into m_choices; appendOperand depends on this.
        auto *entry = new QListWidgetItem(msgs::itemCaption(c.name, c.id), m_operands);
        entry->setData(kItemRole, c.id);
    }
    operandLabel->setBuddy(m_operands);
    operandBox->addWidget(operandLabel);
    operandBox->addWidget(m_operands, 1);
    lists->addLayout(operandBox, 1);
    layout->addLayout(lists, 1);
    connect(m_digits, &QListWidget::itemActivated, this, [this](QListWidgetItem *i) { appendToken(i->text()); });
    connect(m_digits, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { appendToken(i->text()); });
    connect(m_operands, &QListWidget::itemActivated, this, [this](QListWidgetItem *i) { appendOperand(m_operands->row(i)); });
    connect(m_operands, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { appendOperand(m_operands->row(i)); });

    // The test panel: a value per operand, and the result.
    m_testPanel = new QGroupBox(this);
    auto *testLayout = new QGridLayout(m_testPanel);
    // One row for each possible operand is built up front, and showTest shows or hides it. The
    // result sits on row kMaxOperands, with the compute button below it.
    for (int i = 0; i < formula::kMaxOperands; ++i) {
        auto *label = new QLabel(m_testPanel);
        auto *box = new QLineEdit(m_testPanel);
        label->setBuddy(box);
        testLayout->addWidget(label, i, 0);
        testLayout->addWidget(box, i, 1);
        m_valueLabels << label;
        m_values << box;
    }
    m_compute = new QPushButton(msgs::computeButton(), m_testPanel);
    m_compute->setAutoDefault(false);
    connect(m_compute, &QPushButton::clicked, this, &FormulaEditorDialog::compute);
    testLayout->addWidget(new QLabel(msgs::resultLabel(), m_testPanel), formula::kMaxOperands, 0);
    m_result = new QLabel(m_testPanel);
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    testLayout->addWidget(m_result, formula::kMaxOperands, 1);
    testLayout->addWidget(m_compute, formula::kMaxOperands + 1, 1, Qt::AlignRight);
    testLayout->setColumnStretch(1, 1);
    // The panel stays hidden until Test is pressed, and showFormula uses its visibility to decide
    // whether to refresh it.
    m_testPanel->hide();
    layout->addWidget(m_testPanel);

    auto *notes = new QLabel(msgs::notes().join(u'\n'), this);
    notes->setWordWrap(true);
    layout->addWidget(notes);

    auto *buttons = new QHBoxLayout;
    m_test = new QPushButton(msgs::testButton(), this);
    m_test->setAutoDefault(false);
    m_ok = new QPushButton(msgs::okButton(), this);
    m_ok->setAutoDefault(false);
    auto *cancel = new QPushButton(msgs::cancelButton(), this);
    cancel->setAutoDefault(false);
    buttons->addWidget(m_test);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_test, &QPushButton::clicked, this, &FormulaEditorDialog::showTest);
    connect(m_ok, &QPushButton::clicked, this, &FormulaEditorDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    showFormula();
}

// A linear search by caption, which is the token itself; any other text gives nullptr.
QPushButton *FormulaEditorDialog::tokenButton(const QString &token) const
{
    for (QPushButton *b : m_tokens)
        if (b->text() == token)
            return b;
    return nullptr;
}

void FormulaEditorDialog::showFormula()
{
    m_formula->setText(m_draft.text());
    // The cursor goes to the end so the newest part of a long formula stays in view.
    m_formula->setCursorPosition(int(m_draft.text().size()));
    if (m_testPanel->isVisible())
        showTest();
}

void FormulaEditorDialog::appendToken(const QString &token)
{
    m_draft.append(token);
    showFormula();
}

void FormulaEditorDialog::appendOperand(int row)
{
    // Rows outside the choice list, such as -1, are ignored.
    if (row < 0 || row >= int(m_choices.size()))
        return;
    // appendItem answers with refusal text, which is empty on success. On a refusal the warning is
    // shown and the box is not refreshed.
    if (const QString refused = m_draft.appendItem(m_choices[size_t(row)].id); !refused.isEmpty()) {
        m_ui.warn(refused);
        return;
    }
    showFormula();
}

void FormulaEditorDialog::clearFormula()
{
    m_draft.clear();
    // The old result is cleared too, since it belonged to the formula just discarded.
    m_result->clear();
    showFormula();
}

void FormulaEditorDialog::showTest()
{
    const QList<qint64> ids = m_draft.operandSlots();
    for (int i = 0; i < formula::kMaxOperands; ++i) {
        // Slots past the draft's operands get id 0. That hides their row and tags the box 0, so
        // compute skips it. For example, with operands 12 and 30, rows "[12] name" and "[30] name"
        // show and the rest hide. An id missing from the choices shows its own number as its name,
        // and if several choices share an id, the last one gives the name.
        const qint64 id = i < ids.size() ? ids[i] : 0;
        QString name = QString::number(id);
        for (const OperandChoice &c : m_choices)
            if (c.id == id)
                name = c.name;
        m_valueLabels[i]->setText(QStringLiteral("[%1] %2").arg(id).arg(name));
        m_valueLabels[i]->setVisible(id != 0);
        m_values[i]->setVisible(id != 0);
        m_values[i]->setProperty("item", id);
    }
    m_testPanel->show();
}

void FormulaEditorDialog::compute()
{
    QList<std::pair<qint64, QString>> typed;
    for (QLineEdit *box : m_values)
        if (const qint64 id = box->property("item").toLongLong(); id != 0)
            typed.append({ id, box->text() });
    // testFormula returns the text to show and an optional message; the result is shown even when
    // a message is also warned about.
    const FormulaTest t = testFormula(m_draft.text(), typed);
    m_result->setText(t.shown);
    if (!t.message.isEmpty())
        m_ui.warn(t.message);
}

void FormulaEditorDialog::confirm()
{
    // An all-blank formula is refused here, before any database access.
    if (m_draft.text().trimmed().isEmpty()) {
        m_ui.warn(msgs::editorEmpty());
        return;
    }
    try {
        // saveFormula reports rule problems as text and database failures as DbError. In either
        // case the dialog stays open with the draft intact so the user can correct it.
        if (const QString problem = saveFormula(m_db, m_item, m_draft.text()); !problem.isEmpty()) {
            m_ui.warn(problem);
            return;
        }
    } catch (const DbError &e) {
        m_ui.error(core::texts::tableModel::databaseRefused(e));
        return;
    }
    // The dialog is accepted only after a successful save; FormulaDictionaryForm reloads its grid
    // only on acceptance.
    accept();
}

} // namespace lis::results
