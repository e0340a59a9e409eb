/*
 * Builds the review's dialogs and the on-screen ReviewPrompts that runs each of them modally over
 * the workbench window. The critical values dialog lists a sample's critical results under one
 * root item and records which of its two buttons closed it. The range dialog hands back the two
 * typed numbers unchecked. WidgetReviewPrompts turns a dialog that was not accepted into nullopt
 * for the cancel reason and for the range. The critical values dialog always yields a choice.
 */
#include "results/ui/ReviewDialogs.h"

#include "results/ResultsTexts.h"
#include "ui/ui/CancelReasonDialog.h"
#include "ui/ui/DialogParts.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lis::results {

namespace tr = texts::review;

CriticalValuesDialog::CriticalValuesDialog(const QString &ybh000, const std::vector<procs::CriticalResult> &values, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmJY_WJZTS"));
    setWindowTitle(tr::criticalCaption());
    auto *layout = new QVBoxLayout(this);
    auto *sample = new QLabel(ybh000);
    sample->setObjectName(QStringLiteral("lblSample"));
    layout->addWidget(sample);
    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    // The lines are aligned with blanks: a fixed-pitch font keeps the columns, and a CJK
    // character takes the room of two Latin ones in it.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-pitch font is one point larger than the dialog's own font.
    fixed.setPointSize(font().pointSize() + 1);
    m_tree->setFont(fixed);
    auto *root = new QTreeWidgetItem(m_tree, { tr::criticalRoot() });
    new QTreeWidgetItem(root, { criticalTitleLine() });
    for (const procs::CriticalResult &v : values) {
        auto *line = new QTreeWidgetItem(root, { criticalLine(v) });
        // Only the result lines are red; the root and the title line keep the default colour.
        line->setForeground(0, QColor(200, 0, 0));
    }
    m_tree->expandAll();
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const int lineHeight = m_tree->fontMetrics().height() + 4;
    // The width fits the title line plus 120 pixels. The height allows three lines beyond the
    // results plus 12 pixels. For example, a font height of 16 gives lineHeight 20, and two
    // results give 20 × (2 + 3) + 12 = 112 pixels.
    m_tree->setMinimumSize(m_tree->fontMetrics().horizontalAdvance(criticalTitleLine()) + 120,
        lineHeight * (int(values.size()) + 3) + 12);
    layout->addWidget(m_tree, 1);

    // "复查" first, then "确定", which Enter presses.
    auto *buttons = new QHBoxLayout;
    m_recheck = new QPushButton(tr::recheck());
    m_confirm = new QPushButton(tr::confirm());
    m_recheck->setObjectName(QStringLiteral("btnRecheck"));
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_recheck->setAutoDefault(false);
    m_confirm->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_recheck);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    // Both buttons accept the dialog, and m_choice tells them apart. Escape or the close box
    // rejects without touching m_choice, which keeps its Confirm default.
    connect(m_recheck, &QPushButton::clicked, this, [this] {
        m_choice = ReviewPrompts::CriticalChoice::Recheck;
        accept();
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        m_choice = ReviewPrompts::CriticalChoice::Confirm;
        accept();
    });
}

SampleRangeDialog::SampleRangeDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pnlYbhRange"));
    setWindowTitle(tr::rangeCaption());
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_from = new QLineEdit;
    m_to = new QLineEdit;
    m_from->setObjectName(QStringLiteral("edtFrom"));
    m_to->setObjectName(QStringLiteral("edtTo"));
    // Each number may hold at most four characters.
    m_from->setMaxLength(4);
    m_to->setMaxLength(4);
    form->addRow(tr::rangeFrom(), m_from);
    form->addRow(tr::rangeTo(), m_to);
    layout->addWidget(new QLabel(tr::rangeCaption()));
    layout->addLayout(form);
    auto *buttons = newOkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    chainOnEnter({ m_from, m_to }, [this] { accept(); });
}

ReviewPrompts::Range SampleRangeDialog::range() const
{
    return { m_from->text(), m_to->text() };
}

ReviewPrompts::CriticalChoice WidgetReviewPrompts::showCriticalValues(const QString &ybh000, const std::vector<procs::CriticalResult> &values)
{
    CriticalValuesDialog dialog(ybh000, values, m_parent);
    // The exec result is ignored on purpose. A rejected dialog still returns m_choice, which is
    // Confirm unless 复查 was pressed.
    dialog.exec();
    return dialog.choice();
}

std::optional<QString> WidgetReviewPrompts::askCancelReason()
{
    CancelReasonDialog dialog(m_db, m_parent);
    // Anything but acceptance, for example Escape, gives nullopt, which means no reason and no
    // cancellation.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.reason();
}

std::optional<ReviewPrompts::Range> WidgetReviewPrompts::askSampleRange()
{
    SampleRangeDialog dialog(m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The texts are returned as typed, including empty ones; the review logic judges them.
    return dialog.range();
}

} // namespace lis::results
