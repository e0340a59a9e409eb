#pragma once

#include <QStyledItemDelegate>
#include <QValidator>

namespace lis::results {

// What a numeric result cell takes (numericCellText): a typed key it does not take is dropped; a
// pasted text with anything but a number in it is not pasted at all.
class NumericResultValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// The result columns of the grid: red above the range (or a text result outside it), blue below.
// The result's editor follows the item's type: a numeric item's takes only what a number may hold;
// a text item's offers its answers as it is typed (a letter, digit or space opens the list, found
// by the start of the text or its pinyin or Wubi code; Enter takes the first shown), and a right
// click on a list item lists its answers to pick from.
class ResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace lis::results
