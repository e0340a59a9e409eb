/*
 * Shows the test teams a GroupChoiceOffer lists and reports which row was taken. runGroupChoice
 * builds the offer from the database and the session, runs the dialog and passes the row on to
 * chooseTestGroup. An offer with no teams skips the dialog, clears the session's team and warns
 * the user.
 */
#include "app/ui/GroupChoiceDialog.h"

#include "core/Interaction.h"
#include "core/Session.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lis {

GroupChoiceDialog::GroupChoiceDialog(GroupChoiceOffer offer, QWidget *parent)
    : QDialog(parent)
    , m_offer(std::move(offer))
{
    setObjectName(QStringLiteral("frmJY_XZJYXZ"));
    setWindowTitle(m_offer.caption);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *prompt = new QLabel(m_offer.prompt, this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstGroups"));
    for (const TestGroup &g : m_offer.groups)
        m_list->addItem(g.display());
    // Room for four to ten rows: a short list stays a small window, a long one scrolls.
    const int rows = std::clamp(int(m_offer.groups.size()), 4, 10);
    // Two teams get room for 4 rows and 25 get room for 10. The row height is the larger of the
    // first row's hint and the font height plus 4.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), m_list->fontMetrics().height() + 4);
    m_list->setMinimumHeight(rowHeight * rows + 2 * m_list->frameWidth() + 4);
    // With the maximum equal to the minimum, the list keeps the height computed above.
    m_list->setMaximumHeight(m_list->minimumHeight());
    layout->addWidget(m_list, 1);
    auto *current = new QLabel(app::texts::group::currentLabel() + m_offer.current, this);
    current->setObjectName(QStringLiteral("lblCurrent"));
    layout->addWidget(current);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(app::texts::group::okButton(), QDialogButtonBox::AcceptRole);
    buttons->addButton(app::texts::group::cancelButton(), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // With no teams OK is disabled. The accepted handler also ignores OK while no row is current,
    // so m_chosen stays -1.
    ok->setEnabled(!m_offer.groups.empty());
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_list->currentRow() < 0)
            return;
        m_chosen = m_list->currentRow();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter on the list and a double click both take the row.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        m_chosen = m_list->row(item);
        accept();
    });

    if (!m_offer.groups.empty())
        m_list->setCurrentRow(m_offer.currentRow);
    m_list->setFocus();
    setMinimumWidth(320);
}

bool runGroupChoice(Database &db, Session &session, Interaction &ui, QWidget *parent)
{
    const GroupChoiceOffer offer = groupChoiceOffer(db, session);
    if (offer.empty()) {
        const bool had = session.hasTestGroup();
        session.clearTestGroup();
        ui.warn(app::texts::group::noGroups(), offer.caption);
        // The result is whether a team was set before the clear, which is whether the session's
        // team changed.
        return had;
    }
    GroupChoiceDialog dialog(offer, parent);
    dialog.exec();
    // The exec result is not checked here, because chosenRow() already gives -1 unless the dialog
    // was accepted.
    return chooseTestGroup(session, offer, dialog.chosenRow());
}

} // namespace lis
