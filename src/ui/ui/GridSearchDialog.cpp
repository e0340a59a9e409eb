/*
 * Builds a search dialog for one column of a grid view. Text columns get a key edit, a case check
 * box and previous/next buttons; date and number columns get from/to limits, as date edits or line
 * edits. readCriterion turns whichever controls exist into a GridCriterion. On OK, accept applies
 * it as a filter when the view's model is a GridFilterProxy, and otherwise moves to the first
 * match; reject clears any filter. find reads the controls afresh on every call and moves the
 * view's current cell to the row findRow returns.
 */
#include "ui/ui/GridSearchDialog.h"
#include "ui/UiTexts.h"

#include "core/Interaction.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace lis {

GridSearchDialog::GridSearchDialog(QAbstractItemView *view, int column, GridColumnType type, const QString &columnCaption, QWidget *parent)
    : QDialog(parent)
    , m_view(view)
    , m_column(column)
    , m_type(type)
    , m_caption(columnCaption)
{
    setObjectName(QStringLiteral("TFrmLookFor_GridEh"));
    setWindowTitle(ui::texts::gridSearch::caption());
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(ui::texts::gridSearch::okText(), QDialogButtonBox::AcceptRole);
    buttons->addButton(ui::texts::gridSearch::cancelText(), QDialogButtonBox::RejectRole);
    // Making OK the default button means Enter in the key edit accepts the dialog.
    ok->setDefault(true);

    // Only the controls for this column type are created; the others stay nullptr, and
    // readCriterion reads only those that match m_type.
    if (type == GridColumnType::Text) {
        auto *prompt = new QLabel(ui::texts::gridSearch::textPrompt(columnCaption), this);
        m_key = new QLineEdit(this);
        prompt->setBuddy(m_key);
        m_case = new QCheckBox(ui::texts::gridSearch::caseSensitiveText(), this);
        layout->addWidget(prompt);
        layout->addWidget(m_key);
        layout->addWidget(m_case);
        QPushButton *prev = buttons->addButton(ui::texts::gridSearch::previous(), QDialogButtonBox::ActionRole);
        QPushButton *next = buttons->addButton(ui::texts::gridSearch::next(), QDialogButtonBox::ActionRole);
        // Without this, a focused previous/next button would become the default and take Enter
        // away from OK.
        prev->setAutoDefault(false);
        next->setAutoDefault(false);
        connect(next, &QPushButton::clicked, this, &GridSearchDialog::findNext);
        connect(prev, &QPushButton::clicked, this, &GridSearchDialog::findPrevious);
    } else {
        layout->addWidget(new QLabel(ui::texts::gridSearch::rangePrompt(), this));
        auto *form = new QFormLayout;
        if (type == GridColumnType::Date) {
            m_fromDate = new QDateEdit(gridsearch::defaultFromDate(), this);
            m_toDate = new QDateEdit(gridsearch::defaultToDate(), this);
            for (QDateEdit *d : { m_fromDate, m_toDate }) {
                d->setCalendarPopup(true);
                d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            }
            form->addRow(ui::texts::gridSearch::fromLabel(), m_fromDate);
            form->addRow(ui::texts::gridSearch::toLabel(), m_toDate);
        } else {
            m_fromNumber = new QLineEdit(gridsearch::defaultFromNumber(), this);
            m_toNumber = new QLineEdit(gridsearch::defaultToNumber(), this);
            form->addRow(ui::texts::gridSearch::fromLabel(), m_fromNumber);
            form->addRow(ui::texts::gridSearch::toLabel(), m_toNumber);
        }
        layout->addLayout(form);
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &GridSearchDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GridSearchDialog::reject);
}

GridFilterProxy *GridSearchDialog::proxy() const
{
    return m_view ? qobject_cast<GridFilterProxy *>(m_view->model()) : nullptr;
}

std::optional<GridCriterion> GridSearchDialog::readCriterion(QString *error) const
{
    if (m_type == GridColumnType::Text)
        return textCriterion(m_column, m_key->text(), m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    QString from, to;
    if (m_type == GridColumnType::Date) {
        // Dates reach rangeCriterion as eight-digit year-month-day text, just as number limits
        // reach it as the typed text.
        from = m_fromDate->date().toString(QStringLiteral("yyyyMMdd"));
        to = m_toDate->date().toString(QStringLiteral("yyyyMMdd"));
    } else {
        from = m_fromNumber->text();
        to = m_toNumber->text();
    }
    // rangeCriterion checks both limits; when one does not convert, `criterion` is empty and
    // `error` says why. The error is copied only when the caller passed somewhere to put it.
    GridCriterionCheck check = rangeCriterion(m_column, m_caption, m_type, from, to);
    if (error)
        *error = check.error;
    return check.criterion;
}

void GridSearchDialog::accept()
{
    QString error;
    const auto criterion = readCriterion(&error);
    // A limit that does not convert keeps the dialog open after the warning, so the user can
    // correct it.
    if (!criterion) {
        QMessageBox::warning(this, Interaction::systemCaption(), error);
        return;
    }
    m_criterion = criterion;
    // With a filtering proxy the grid is narrowed to the matches. Otherwise find(true) only moves
    // the current cell, and for a text search it may show its not-found message before the dialog
    // closes.
    if (GridFilterProxy *p = proxy())
        p->setCriterion(m_criterion);
    else
        find(true);
    QDialog::accept();
}

void GridSearchDialog::reject()
{
    // Cancel also clears a filter the proxy already holds, so the grid ends up unfiltered even
    // after an earlier accept.
    m_criterion.reset();
    if (GridFilterProxy *p = proxy())
        p->setCriterion(std::nullopt);
    QDialog::reject();
}

bool GridSearchDialog::findNext()
{
    return find(true);
}

bool GridSearchDialog::findPrevious()
{
    return find(false);
}

bool GridSearchDialog::find(bool forward)
{
    // m_view is a QPointer, so it is null once the view has been destroyed.
    if (!m_view || !m_view->model())
        return false;
    QString error;
    const auto criterion = readCriterion(&error);
    if (!criterion) {
        QMessageBox::warning(this, Interaction::systemCaption(), error);
        return false;
    }
    QAbstractItemModel *model = m_view->model();
    // Searching goes through the rows the grid shows (its proxy's column order is the source's).
    const int row = findRow(*model, *criterion, m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1, forward);
    if (row < 0) {
        // The not-found message appears only for text searches (m_key exists) with the dialog on
        // screen; range searches and calls on a hidden dialog just return false.
        if (m_key && isVisible())
            QMessageBox::information(this, ui::texts::gridSearch::caption(), ui::texts::gridSearch::notFoundText(m_key->text()));
        return false;
    }
    // `row` is a row of the view's own model, so it can be used directly as a view index in the
    // searched column.
    m_view->setCurrentIndex(model->index(row, m_column));
    m_view->scrollTo(m_view->currentIndex());
    return true;
}

} // namespace lis
