/*
 * Implements the numeric result validator and the result delegate. The validator rewrites typed or
 * pasted text to what numericCellText keeps of it. createEditor adds to the default line editor by
 * the row's KindRole: "N" rows get the validator, and other rows with choices get a completer
 * refiltered by choiceMatches on each edit. editorEvent turns a right click on an editable "L" row
 * into a menu of its answers, and initStyleOption colours the text from ColourRole.
 */
#include "results/ui/ResultDelegate.h"

#include "results/ResultChoices.h"
#include "results/ResultRows.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStringListModel>

namespace lis::results {

QValidator::State NumericResultValidator::validate(QString &input, int &pos) const
{
    const std::optional<QString> taken = numericCellText(input);
    // A null result means numericCellText takes nothing of the text.
    if (!taken)
        return Invalid; // the line keeps what it had: the key is dropped, the paste refused
    if (*taken != input) {
        // The cursor moves by where the kept text starts and is clamped to its length: input " 12"
        // with pos 3 keeps "12" at index 1, so pos becomes 2.
        pos = qBound(0, int(pos - input.indexOf(*taken)), int(taken->size()));
        input = *taken;
    }
    return Acceptable;
}

namespace {

const ResultRowsModel *rowsModel(const QModelIndex &index)
{
    return qobject_cast<const ResultRowsModel *>(index.model());
}

} // namespace

QWidget *ResultDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    const ResultRowsModel *model = rowsModel(index);
    // Non-line editors and models other than ResultRowsModel keep the default editor unchanged.
    if (!line || !model)
        return editor;
    const QString kind = index.data(ResultRowsModel::KindRole).toString();
    if (kind == u"N") {
        line->setValidator(new NumericResultValidator(line));
        return editor;
    }
    // choices() is not const, and the model arrives as const through the index, hence the
    // const_cast.
    const std::vector<ResultChoice> choices = const_cast<ResultRowsModel *>(model)->choices(index.row());
    if (choices.empty())
        return editor;
    auto *list = new QStringListModel(line);
    auto *completer = new QCompleter(list, line);
    // The completer shows the list exactly as given; the filtering is done in the textEdited
    // handler below.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setWidget(line);
    // A non-const pointer is needed to emit commitData and closeEditor from the lambda.
    auto *self = const_cast<ResultDelegate *>(this);
    // The list follows what is typed; the first answer shown is the one Enter takes.
    connect(line, &QLineEdit::textEdited, completer, [line, list, completer, choices](const QString &typed) {
        QStringList shown;
        for (const ResultChoice &c : choices)
            if (choiceMatches(c, typed))
                shown << c.text;
        list->setStringList(shown);
        // The popup is hidden when nothing matches or the line has lost focus, so it never floats
        // over another widget.
        if (shown.isEmpty() || !line->hasFocus()) {
            completer->popup()->hide();
            return;
        }
        completer->complete();
        completer->popup()->setCurrentIndex(list->index(0));
    });
    connect(completer, qOverload<const QString &>(&QCompleter::activated), line, [self, line](const QString &text) {
        line->setText(text);
        // The picked text is written, committed to the model and the editor closed in one step,
        // without a second Enter.
        emit self->commitData(line);
        emit self->closeEditor(line, QAbstractItemDelegate::SubmitModelCache);
    });
    return editor;
}

bool ResultDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // A right click on a list item's result lists its answers; the one picked is saved.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        auto *rows = qobject_cast<ResultRowsModel *>(model);
        // Only editable rows of kind "L" get the menu; everything else falls through to the
        // default handling.
        if (rows && index.data(ResultRowsModel::KindRole).toString() == u"L" && (rows->flags(index) & Qt::ItemIsEditable)) {
            const std::vector<ResultChoice> choices = rows->choices(index.row());
            if (!choices.empty()) {
                QMenu menu;
                for (const ResultChoice &c : choices)
                    menu.addAction(c.text);
                if (QAction *picked = menu.exec(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()))
                    rows->setData(index, picked->text());
                // With choices present the click is consumed even when the menu closes without a
                // pick.
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void ResultDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // High turns the text red and Low blue; Normal keeps the palette's colour.
    switch (ResultColour(index.data(ResultRowsModel::ColourRole).toInt())) {
    case ResultColour::High:
        option->palette.setColor(QPalette::Text, QColor(255, 0, 0));
        break;
    case ResultColour::Low:
        option->palette.setColor(QPalette::Text, QColor(0, 0, 255));
        break;
    case ResultColour::Normal:
        break;
    }
}

} // namespace lis::results
