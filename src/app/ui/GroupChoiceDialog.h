#pragma once

#include "app/GroupChoice.h"

#include <QDialog>

class QLabel;
class QListWidget;

namespace lis {

class Database;
class Interaction;
struct Session;

// TfrmJY_XZJYXZ: the test team of this session, chosen from a short list. Enter (or a double
// click) takes the highlighted team; Escape keeps the current one.
class GroupChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit GroupChoiceDialog(GroupChoiceOffer offer, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // The chosen row after accept, -1 otherwise.
    int chosenRow() const { return result() == QDialog::Accepted ? m_chosen : -1; }

private:
    GroupChoiceOffer m_offer;
    QListWidget *m_list = nullptr;
    int m_chosen = -1;
};

// The group choice after login and after a switch of user: the dialog over the user's teams, the
// choice into the session. Without a team to choose the user is told so and keeps none. Returns
// whether the session's team changed.
bool runGroupChoice(Database &db, Session &session, Interaction &ui, QWidget *parent);

} // namespace lis
