/*
 * Builds the hint window as a frameless tool window that refuses focus, holding a row table, an
 * optional memo label and a status label, stacked top to bottom. The owner calls setResult with a
 * configuration and rows, then showBelow to place and show it, and afterwards steers the current
 * row with move or setCurrentRow while keeping the keyboard itself. Clicks and context-menu
 * requests come back only as signals, and every change of the current row refreshes the memo
 * label.
 */
#include "ui/ui/LookupPopup.h"
#include "ui/UiTexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace lis {

namespace {

// The first column in bold when the hospital wants it (XT_SRFSLXSCT).
class BoldDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option from the model first, and only the weight is changed, so the
    // colours, alignment and text of the cell stay as the model gives them.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(true);
    }
};

// The window is at most this many rows high, and a longer result scrolls. It also sets the page
// step of move to one row less, so a page keeps one row of the previous page in view.
constexpr int kVisibleRows = 12;

} // namespace

LookupPopup::LookupPopup(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_model(new LookupResultModel(this))
    , m_view(new QTableView(this))
    , m_status(new QLabel(this))
    , m_memo(new QLabel(this))
{
    setObjectName(QStringLiteral("TfrmdisplayinputBDE"));
    setWindowTitle(ui::texts::lookup::popupCaption());
    // This works with the flag that refuses focus and the view's NoFocus policy, so the keyboard
    // focus stays in the edit that owns this window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_view->setModel(m_model);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed at the font height plus 6 pixels, so showBelow can compute the window
    // height as rows times this size.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_view, 1);
    m_memo->setWordWrap(true);
    m_memo->hide();
    layout->addWidget(m_memo);
    m_status->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_status);

    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &i) { emit rowActivated(i.row()); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { emit rowActivated(i.row()); });
    connect(m_view, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &p) { emit contextMenuWanted(m_view->viewport()->mapToGlobal(p)); });
}

void LookupPopup::setResult(const LookupConfig &config, std::vector<LookupRow> rows, bool boldFirstColumn)
{
    m_model->setResult(config.fields, std::move(rows));
    m_memoColumn = config.memoColumn;
    // Each column takes its visibility and its width (at least 20 pixels) from the configuration.
    // Any delegate left from an earlier result is removed, so bold shows only when this call asks
    // for it.
    for (int c = 0; c < int(config.fields.size()); ++c) {
        m_view->setColumnHidden(c, !config.fields[size_t(c)].visible);
        m_view->setColumnWidth(c, std::max(20, config.fields[size_t(c)].width));
        m_view->setItemDelegateForColumn(c, nullptr);
    }
    if (boldFirstColumn && !config.fields.empty())
        m_view->setItemDelegateForColumn(0, new BoldDelegate(m_view));
    m_view->horizontalHeader()->setStretchLastSection(true);
    // A non-empty result starts with the first row current; an empty one has no current row, and
    // currentRow then returns -1.
    if (m_model->rowCount() > 0)
        setCurrentRow(0);
    m_memo->setVisible(!m_memoColumn.isEmpty());
    updateMemo();
}

void LookupPopup::setStatus(const QString &text)
{
    m_status->setText(text);
}

int LookupPopup::rowCount() const
{
    return m_model->rowCount();
}

int LookupPopup::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void LookupPopup::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    int col = 0;
    while (col < m_model->columnCount() && m_view->isColumnHidden(col))
        ++col;
    m_view->setCurrentIndex(m_model->index(row, col));
    m_view->scrollTo(m_view->currentIndex());
    updateMemo();
}

void LookupPopup::move(int delta, bool pages)
{
    if (rowCount() == 0)
        return;
    // Example: with 30 rows and row 3 current, move(1, true) steps 11 rows to row 14, and from row
    // 25 it clamps to row 29. With no current row, currentRow gives -1, so move(1) lands on row 0.
    const int step = pages ? delta * std::max(1, kVisibleRows - 1) : delta;
    setCurrentRow(std::clamp(currentRow() + step, 0, rowCount() - 1));
}

int LookupPopup::preferredWidth() const
{
    int w = m_view->verticalHeader()->sizeHint().width() + 2 * m_view->frameWidth() + 4;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_view->isColumnHidden(c))
            w += m_view->columnWidth(c);
    if (m_view->verticalScrollBar())
        w += m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::max(w, m_status->sizeHint().width());
}

void LookupPopup::showBelow(QWidget *anchor, int width)
{
    const int rowHeight = m_view->verticalHeader()->defaultSectionSize();
    // The window is at least one row high even for an empty result and at most kVisibleRows; 30
    // rows give a window 12 rows high.
    const int rows = std::clamp(rowCount(), 1, kVisibleRows);
    int h
        = m_view->horizontalHeader()->sizeHint().height() + rows * rowHeight + 2 * m_view->frameWidth() + m_status->sizeHint().height() + 4;
    if (m_memo->isVisible())
        h += m_memo->sizeHint().height();
    const int w = width > 0 ? width : std::max(preferredWidth(), anchor->width());
    QPoint pos = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect avail = screen->availableGeometry();
        if (pos.y() + h > avail.bottom())
            pos.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - h); // no room below: above the edit
        // The window's right edge stays on screen when possible; a window wider than the screen
        // starts at the screen's left edge.
        pos.setX(std::clamp(pos.x(), avail.left(), std::max(avail.left(), avail.right() - w)));
    }
    setGeometry(QRect(pos, QSize(w, h)));
    show();
    raise();
}

void LookupPopup::updateMemo()
{
    // Without a memo column the label stays hidden and is left alone.
    if (m_memoColumn.isEmpty())
        return;
    const int r = currentRow();
    m_memo->setText(r >= 0 ? m_model->row(r).text(m_memoColumn) : QString());
}

} // namespace lis
