#pragma once

#include "dictionaries/ReportItems.h"
#include "ui/ui/DictionaryForm.h"

class QComboBox;
class QTabWidget;

namespace lis::dictionaries {

// "仪器项目字典": the report items of an instrument on the first page, the reference values of the
// current item on the second, above a read-only list of the items to move between them. The
// toolbar acts on the page in front; the page cannot change while it is being edited. Items are
// added through the add dialog, reference rows in the grid. Without the right to maintain the
// dictionary the window only shows it.
class ReportItemForm : public DictionaryForm {
    Q_OBJECT
public:
    enum Page { ItemPage = 0, ReferencePage = 1, ItemListPage = 2 };

    // `mayEdit` says whether the user may change the dictionary (unset: allowed).
    ReportItemForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent = nullptr);

    ReportItemModel *items() const { return m_items; }
    ReferenceValueModel *references() const { return m_references; }
    QComboBox *instrumentBox() const { return m_instrument; }
    QTabWidget *tabs() const { return m_tabs; }

    // The instrument whose items are shown; false when it is not in the list.
    bool chooseInstrument(const QString &code);
    // The item whose reference values are shown (a row of items()); -1 when none.
    int currentItemRow() const { return m_itemRow; }

    QSize sizeHint() const override;

    // Opens the add dialog; the tests reach the dialog through this hook before it runs.
    std::function<void(QDialog &dialog)> beforeAddDialog;

protected:
    bool addOutsideGrid() override;

private:
    void readItems();
    void showItem(int row);
    void applyReferenceColumns();

    ReportItemModel *m_items;
    ReferenceValueModel *m_references;
    QComboBox *m_instrument;
    QTabWidget *m_tabs;
    int m_itemRow = -1;
    bool m_syncing = false;
};

} // namespace lis::dictionaries
