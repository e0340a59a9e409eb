#pragma once

#include "specimen/BarcodeCategories.h"
#include "ui/ui/DictionaryForm.h"

#include <QColor>
#include <functional>
#include <optional>

class QDialog;
class QLabel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTreeView;

namespace lis {

class LookupEdit;

// "条形码类别定义": the barcode categories on the dictionary form's grid (the tube colour chosen
// in a colour dialog and painted in its cell), and on a second tab the treatment-item tree with the
// categories in use ticked for the chosen item, each tick written at once.
class BarcodeCategoryForm : public DictionaryForm {
    Q_OBJECT
public:
    enum Tab { CategoryTab, MappingTab };
    using ColourChooser = std::function<std::optional<QColor>(const QColor &initial)>;

    BarcodeCategoryForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    QTreeView *tree() const { return m_tree; }
    QStandardItemModel *treeModel() const { return m_treeModel; }
    specimen::ItemCategoryModel *categories() const { return m_categories; }
    QTableView *categoryView() const { return m_categoryView; }
    QLabel *itemLabel() const { return m_itemLabel; }
    LookupEdit *itemSearch() const { return m_search; }
    QDialog *findDialog() const { return m_findDialog; }
    const std::vector<specimen::TreatmentNode> &nodes() const { return m_nodes; }
    // The colour dialog; tests put an answer here.
    void setColourChooser(ColourChooser chooser) { m_chooseColour = std::move(chooser); }

public slots:
    // The colour dialog for the category in `row` of the grid's model; writes "r,g,b" when chosen.
    void chooseColour(int row);
    // Selects the item node `id` in the tree (and lists its categories); false when not in the tree.
    bool showItem(qint64 id);
    // 项目查找定位: the find box over the tree.
    void openFind();
    // 下一个: the next node whose code or name holds the find box's text.
    void findNext();

private:
    void readTree();
    void itemChanged();

    QTabWidget *m_tabs = nullptr;
    QTreeView *m_tree = nullptr;
    QStandardItemModel *m_treeModel = nullptr;
    specimen::ItemCategoryModel *m_categories = nullptr;
    QTableView *m_categoryView = nullptr;
    QLabel *m_itemLabel = nullptr;
    LookupEdit *m_search = nullptr;
    QDialog *m_findDialog = nullptr;
    class QLineEdit *m_findText = nullptr;
    std::vector<specimen::TreatmentNode> m_nodes;
    ColourChooser m_chooseColour;
};

} // namespace lis
