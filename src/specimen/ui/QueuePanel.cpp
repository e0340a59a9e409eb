/*
 * A group box that shows queue tickets in a read-only grid that cannot be selected or focused,
 * beside two buttons. The buttons only emit nextRequested and callAgainRequested, leaving the
 * queue work to whoever connects them. setTickets replaces the model's tickets, and the grid
 * follows.
 */
#include "specimen/ui/QueuePanel.h"

#include "specimen/SpecimenTexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::specimen {

namespace w = texts::collectionWindow;

QueuePanel::QueuePanel(QWidget *parent)
    : QGroupBox(texts::queue::panelTitle(), parent)
{
    setObjectName(QStringLiteral("GroupBoxQueue"));
    m_model = new QueueTicketModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGridEhQueue"));
    m_grid->setModel(m_model);
    // No selection, no editing and no focus: clicking the grid never takes keyboard focus from the
    // window's entry fields.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every column in sight: the clerk reads number, name and state at a glance.
    const int widths[] = { 92, 52, 70, 44 };
    // The minimum width is the sum of the column widths plus the frame on both sides. With a
    // 1-pixel frame that is 2 + 92 + 52 + 70 + 44 = 260 pixels, so no column is hidden.
    int total = 2 * m_grid->frameWidth();
    for (int c = 0; c < QueueTicketModel::ColumnCount; ++c) {
        m_grid->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    m_grid->setMinimumWidth(total);

    m_next = new QPushButton(w::nextPatient(), this);
    m_callAgain = new QPushButton(w::callAgain(), this);
    // Clicks are passed on as the panel's own signals and nothing else.
    connect(m_next, &QPushButton::clicked, this, &QueuePanel::nextRequested);
    connect(m_callAgain, &QPushButton::clicked, this, &QueuePanel::callAgainRequested);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_next);
    buttons->addWidget(m_callAgain);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // As tall as the patient box beside it, not taller: the grid scrolls when a counter holds more.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Ignored);
}

// The tickets are moved into the model, so the caller's vector is consumed.
void QueuePanel::setTickets(std::vector<QueueTicket> tickets)
{
    m_model->setTickets(std::move(tickets));
}

} // namespace lis::specimen
