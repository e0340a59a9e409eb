#pragma once

#include "specimen/CollectionQueue.h"

#include <QGroupBox>

class QPushButton;
class QTableView;

namespace lis::specimen {

// 排队叫号信息: the tickets of this workstation's collection counter with the buttons that move
// the queue on (下一位) and have the patient at the counter called again (重呼). The window decides
// when it is shown; the panel only lists and forwards the buttons.
class QueuePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit QueuePanel(QWidget *parent = nullptr);

    void setTickets(std::vector<QueueTicket> tickets);
    QueueTicketModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *callAgainButton() const { return m_callAgain; }

signals:
    void nextRequested();
    void callAgainRequested();

private:
    QueueTicketModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_callAgain = nullptr;
};

} // namespace lis::specimen
