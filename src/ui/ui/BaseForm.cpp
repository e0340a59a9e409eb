/*
 * Base widget for the application's forms. It restores per-user grid column widths on the first
 * show and saves them when the form closes. It pushes the user's look-up preferences into every
 * LookupEdit child when shown or activated. It turns Enter into a move to the next field and
 * Escape into a close, and it can show itself as a centred free window or an application-modal
 * one. Closing asks about unsaved edits first; the widths are saved and formClosed is emitted only
 * if the close goes ahead.
 */
#include "ui/ui/BaseForm.h"

#include "core/Registry.h"
#include "core/Session.h"
#include "core/ShellState.h"
#include "data/Database.h"
#include "ui/UiTexts.h"
#include "ui/ui/LookupEdit.h"
#include "ui/ui/WidgetInteraction.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTreeView>

namespace lis {

BaseFormContext baseFormContext(const FormContext &context)
{
    BaseFormContext out;
    out.db = context.db;
    out.session = &context.session;
    out.ui = &context.ui;
    const ShellState *state = &context.shell;
    // The lambda holds a pointer to the shell state and reads it on each call, so later changes to
    // the user's settings are seen. The shell state must outlive the form.
    out.lookupPreferences = [state] {
        return LookupPreferences::fromTexts(
            state->user.searchColumn, state->user.matchDirection, state->user.rowLimit, state->user.inputMethod);
    };
    return out;
}

BaseForm::BaseForm(const QString &formName, BaseFormContext context, QWidget *parent)
    : QWidget(parent)
    , m_formName(formName)
    , m_context(std::move(context))
{
    setObjectName(formName);
    // Closing frees the window: the function opens fresh next time.
    setAttribute(Qt::WA_DeleteOnClose);
}

void BaseForm::addKeptGrid(QWidget *view, QHeaderView *header, const QString &gridName)
{
    m_grids.push_back({ view, header, gridName });
    // A grid registered after the first show gets its widths at once, since the first-show restore
    // has already run.
    if (m_restored)
        restoreColumnWidths();
}

void BaseForm::keepColumnWidths(QTableView *view, const QString &gridName)
{
    addKeptGrid(view, view->horizontalHeader(), gridName);
}

void BaseForm::keepColumnWidths(QTreeView *view, const QString &gridName)
{
    addKeptGrid(view, view->header(), gridName);
}

void BaseForm::restoreColumnWidths()
{
    // Without a database, a session or a positive staff id, there is no user to read widths for.
    if (!m_context.db || !m_context.session || m_context.session->staffId <= 0)
        return;
    try {
        UserSettings settings(*m_context.db, m_context.session->staffId);
        const ColumnWidthStore store(settings);
        for (const auto &g : m_grids) {
            if (!g.view)
                continue;
            const QList<int> widths = store.load(m_formName, g.name);
            // A last section that stretches fills what the window leaves: its kept width is the
            // width of the window it was closed in, and would push the grid wider than this one.
            int stretched = -1;
            if (g.header->stretchLastSection())
                for (int v = g.header->count() - 1; v >= 0 && stretched < 0; --v)
                    if (!g.header->isSectionHidden(g.header->logicalIndex(v)))
                        stretched = g.header->logicalIndex(v);
            // Widths are applied by logical index, as saveColumnWidths stored them. Extra saved
            // widths and -1 entries are skipped. For example, with four sections where logical 3
            // is hidden, logical 2 is the stretched one and keeps its size.
            for (int i = 0; i < std::min(int(widths.size()), g.header->count()); ++i)
                if (widths[i] > 0 && i != stretched)
                    g.header->resizeSection(i, widths[i]);
        }
    } catch (const DbError &e) {
        // Widths are a comfort: a failure leaves the designed widths in place.
        qWarning("column widths of %s not restored: %s", qPrintable(m_formName), qPrintable(e.engineText()));
    }
}

void BaseForm::saveColumnWidths()
{
    if (!m_context.db || !m_context.session || m_context.session->staffId <= 0)
        return;
    try {
        UserSettings settings(*m_context.db, m_context.session->staffId);
        ColumnWidthStore store(settings);
        for (const auto &g : m_grids) {
            if (!g.view || g.header->count() == 0)
                continue;
            QList<int> widths;
            // Every section is saved, hidden ones included, so the indices match on restore.
            for (int i = 0; i < g.header->count(); ++i)
                widths << g.header->sectionSize(i);
            store.save(m_formName, g.name, widths);
        }
    } catch (const DbError &e) {
        // A database error here is logged and does not stop the form from closing.
        qWarning("column widths of %s not saved: %s", qPrintable(m_formName), qPrintable(e.engineText()));
    }
}

void BaseForm::applyLookupPreferences()
{
    if (!m_context.lookupPreferences)
        return;
    const LookupPreferences preferences = m_context.lookupPreferences();
    for (LookupEdit *edit : findChildren<LookupEdit *>())
        edit->applyPreferences(preferences);
}

void BaseForm::hookSubWindow()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || sub == m_hookedSubWindow)
        return;
    m_hookedSubWindow = sub;
    // Inside an MDI area, activation arrives through the sub window's aboutToActivate. The check
    // above connects each sub window only once.
    connect(sub, &QMdiSubWindow::aboutToActivate, this, &BaseForm::applyLookupPreferences);
}

bool BaseForm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        applyLookupPreferences();
        break;
    case QEvent::ParentChange:
        hookSubWindow();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void BaseForm::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Any modifier other than the keypad one leaves Enter to the focused widget.
    if (m_enterMovesFocus && (key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget *focus = focusWidget();
        if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus) || qobject_cast<QComboBox *>(focus)
            || (focus && qobject_cast<QComboBox *>(focus->parentWidget()))) {
            focusNextChild();
            event->accept();
            return;
        }
    }
    if (m_escapeCloses && key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // close() goes through closeEvent, so the unsaved-edits question still applies.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BaseForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The hook runs on every show because the form may have been moved to a different sub window.
    // Widths and preferences are applied once only.
    hookSubWindow();
    if (!m_restored) {
        m_restored = true;
        restoreColumnWidths();
        applyLookupPreferences();
    }
}

QString BaseForm::unsavedEditsQuestion() const
{
    return ui::texts::baseForm::unsavedEditsQuestion();
}

// A window of its own opens over the middle of the window that opened it, at the size its content
// asks for, not at the screen's corner over the main window's menus.
void BaseForm::placeOverParent()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    // A size set explicitly with resize is kept; otherwise the size hint is used. Either way it is
    // capped at the owner's size.
    const QSize wanted = testAttribute(Qt::WA_Resized) ? this->size() : sizeHint().expandedTo(minimumSizeHint());
    const QSize size = wanted.boundedTo(owner->size());
    resize(size);
    const QRect area = owner->geometry();
    // An owner at (100,50) of 800x600 has centre (499,349), so a 400x300 form moves to (299,199).
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void BaseForm::showAsWindow()
{
    setWindowFlag(Qt::Window, true);
    placeOverParent();
    show();
}

void BaseForm::showModal()
{
    setWindowFlag(Qt::Window, true);
    placeOverParent();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &BaseForm::formClosed, &loop, &QEventLoop::quit);
    // WA_DeleteOnClose destroys the form after closing, so either signal ends the local loop and
    // returns control to the caller.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
}

void BaseForm::closeEvent(QCloseEvent *event)
{
    if (hasUnsavedEdits()) {
        WidgetInteraction own(this);
        // Without an interaction from the context, a message box owned by this form asks the
        // question.
        Interaction &asker = m_context.ui ? *m_context.ui : own;
        if (!asker.ask(unsavedEditsQuestion(), ui::texts::messageBoxes::questionCaption())) {
            // Answering no ignores the event: the form stays open and its widths are not saved.
            event->ignore();
            return;
        }
    }
    saveColumnWidths();
    emit formClosed(m_formName);
    QWidget::closeEvent(event);
}

} // namespace lis
