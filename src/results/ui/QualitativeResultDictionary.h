#pragma once

#include "results/QualitativeResults.h"
#include "ui/ui/DictionaryForm.h"

class QComboBox;

namespace lis {

// "项目检验结果字典": an instrument, its list-type items above, and below the results the current
// item offers, edited with the common tool bar. Result texts are picked from the phrase table.
// While the results are edited the instrument and the item stay as they are.
class QualitativeResultForm : public DictionaryForm {
    Q_OBJECT
public:
    // `mayEdit` answers whether the user may change the lists at the moment of a command.
    QualitativeResultForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent = nullptr);

    QComboBox *instrumentBox() const { return m_instrument; }
    QTableView *itemGrid() const { return m_itemGrid; }
    results::ListItemModel *items() const { return m_items; }
    results::QualitativeResultModel *results() const;

    // Chooses the instrument (by code) and its first item.
    void chooseInstrument(const QString &code);
    // Makes the item of `row` in the upper grid current; its results are read.
    void chooseItem(int row);

protected:
    void addRecord() override;

private:
    void showItem(int row);

    QComboBox *m_instrument;
    QTableView *m_itemGrid;
    results::ListItemModel *m_items;
};

} // namespace lis
