/*
 * Shows the addable items in a read-only, single-row grid over AddableItemsModel. A button ticks
 * every row through the model's tickAll, and OK and Cancel accept or reject the dialog. chosen()
 * then reads the ticked items back from the model.
 */
#include "results/ui/AddItemsDialog.h"

#include "results/ResultsTexts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lis::results {

AddItemsDialog::AddItemsDialog(std::vector<AddableItem> items, QWidget *parent)
    : QDialog(parent)
{
    namespace ti = texts::items;
    setWindowTitle(ti::addDialogTitle());
    // Parented to the dialog, so the model is destroyed with it and chosen() is only valid while
    // the dialog lives.
    m_model = new AddableItemsModel(std::move(items), this);
    m_grid = new QTableView;
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(AddableItemsModel::Name, 180);
    m_grid->setColumnWidth(AddableItemsModel::Test, 120);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton *all = buttons->addButton(ti::selectAll(), QDialogButtonBox::ActionRole);
    connect(all, &QPushButton::clicked, m_model, &AddableItemsModel::tickAll);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    // Gives the grid a current row from the start when there is at least one item.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, AddableItemsModel::Name));
    resize(560, 420);
}

} // namespace lis::results
