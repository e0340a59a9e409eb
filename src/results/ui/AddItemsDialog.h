#pragma once

#include "results/SampleItems.h"

#include <QDialog>
#include <vector>

class QTableView;

namespace lis::results {

// 增加: the items that may be put on the sample, each with a tick (Space or a click ticks the
// current one); OK adds the ticked ones.
class AddItemsDialog : public QDialog {
    Q_OBJECT
public:
    AddItemsDialog(std::vector<AddableItem> items, QWidget *parent = nullptr);
    std::vector<AddableItem> chosen() const { return m_model->ticked(); }
    AddableItemsModel *model() const { return m_model; }

private:
    AddableItemsModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
};

} // namespace lis::results
