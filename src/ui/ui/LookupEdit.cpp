/*
 * A line edit that searches a LookupQuery as the user types and lists the results in a LookupPopup
 * below it. Choosing a row sets the edit's text to the row's edit text, remembers the row and
 * emits rowChosen; a row can be chosen by mouse, Enter, Space, Ctrl+digit or an exact code. Until
 * setLookup supplies a database and configuration, or while m_plain is set, it acts as a plain
 * QLineEdit. The search column and match direction can be cycled with Ctrl+M and Ctrl+P or picked
 * from a context menu. Database and configuration errors are caught, kept in m_lastError, shown in
 * the popup's status line and emitted as searchFailed.
 */
#include "ui/ui/LookupEdit.h"
#include "ui/UiTexts.h"

#include "ui/ui/LookupPopup.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>

namespace lis {

LookupEdit::LookupEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_popup(new LookupPopup(this))
{
    // The popup starts hidden; only search() shows it.
    m_popup->hide();
    // textEdited fires for typing but not for setText, so choose() filling in the text does not
    // reopen the popup.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_plain && m_query)
            search();
    });
    connect(m_popup, &LookupPopup::rowActivated, this, &LookupEdit::chooseRow);
    connect(m_popup, &LookupPopup::contextMenuWanted, this, &LookupEdit::execModeMenu);
}

LookupEdit::~LookupEdit() = default;

void LookupEdit::setLookup(Database &db, LookupConfig config)
{
    m_db = &db;
    m_query = std::make_unique<LookupQuery>(db, std::move(config));
    // The bold-first-column setting is cached per lookup; resetting it makes the next search ask
    // the new database again.
    m_boldFirstColumn.reset();
}

const LookupConfig &LookupEdit::config() const
{
    // With no query set, callers still get a valid reference, to a default configuration.
    static const LookupConfig none;
    return m_query ? m_query->config() : none;
}

void LookupEdit::applyPreferences(const LookupPreferences &preferences)
{
    if (!m_query)
        return;
    // Preferences change the query without searching; only the status line is refreshed.
    m_query->setSearchColumn(preferences.searchColumn);
    m_query->setDirection(preferences.direction);
    m_query->setRowLimit(preferences.rowLimit);
    updateStatus();
}

void LookupEdit::setSearchColumn(LookupColumn column)
{
    if (!m_query)
        return;
    m_query->setSearchColumn(column);
    // The list is re-run only when it is already open; otherwise the next search uses the new
    // column.
    if (isPopupVisible())
        search();
    updateStatus();
}

void LookupEdit::setDirection(MatchDirection direction)
{
    if (!m_query)
        return;
    m_query->setDirection(direction);
    if (isPopupVisible())
        search();
    updateStatus();
}

void LookupEdit::setFilter(std::vector<LookupCondition> filter)
{
    // The filter is kept in the query and takes effect from the next search.
    if (m_query)
        m_query->setFilter(std::move(filter));
}

void LookupEdit::clearChoice()
{
    // Forgetting the choice makes Enter on the same text look for a code again instead of passing
    // through.
    m_chosen.reset();
}

bool LookupEdit::isPopupVisible() const
{
    return m_popup->isVisible();
}

void LookupEdit::showPopup()
{
    if (m_plain || !m_query)
        return;
    search();
}

void LookupEdit::hidePopup()
{
    m_popup->hide();
}

void LookupEdit::search()
{
    // A fresh list cancels any arrow-key navigation, so Enter may once more prefer an exact code.
    m_navigated = false;
    std::vector<LookupRow> rows;
    try {
        // m_db is always set here, because m_query exists only after setLookup.
        if (!m_boldFirstColumn)
            m_boldFirstColumn = LookupQuery::boldFirstColumn(*m_db);
        // If the query throws, `rows` stays empty, so the popup shows an empty list with the error
        // rather than stale rows.
        rows = m_query->search(text());
        m_lastError.clear();
    } catch (const DbError &e) {
        m_lastError = e.engineText();
    } catch (const LookupConfigError &e) {
        m_lastError = QString::fromStdString(e.what());
    }
    // value_or(false) covers a failure inside boldFirstColumn itself, which leaves the optional
    // empty.
    m_popup->setResult(m_query->config(), std::move(rows), m_boldFirstColumn.value_or(false));
    updateStatus();
    if (!m_lastError.isEmpty())
        emit searchFailed(m_lastError);
    // The popup is shown even after a failure, so its status line can display the error.
    m_popup->showBelow(this, m_query->config().popupWidth);
}

void LookupEdit::updateStatus()
{
    if (!m_query)
        return;
    const LookupConfig &c = m_query->config();
    QString status
        = ui::texts::lookup::status(lookupColumnCaption(c.searchColumn), matchDirectionCaption(c.direction), m_popup->rowCount());
    // An error replaces the normal column/direction/count status entirely.
    if (!m_lastError.isEmpty())
        status = ui::texts::lookup::queryFailed() + m_lastError;
    m_popup->setStatus(status);
}

void LookupEdit::choose(const LookupRow &row)
{
    m_chosen = row;
    setText(row.editText);
    setCursorPosition(int(text().size()));
    hidePopup();
    emit rowChosen(row.toMap());
}

void LookupEdit::chooseRow(int row)
{
    // Guards Ctrl+digit picks that name a row beyond the list, and the -1 for no current row.
    if (row < 0 || row >= m_popup->rowCount())
        return;
    choose(m_popup->model()->row(row));
}

bool LookupEdit::chooseExactCode()
{
    if (!m_query || text().trimmed().isEmpty())
        return false;
    try {
        // exactCode yields a row only when the text is a code; otherwise nothing is chosen and
        // false is returned.
        if (auto row = m_query->exactCode(text())) {
            choose(*row);
            return true;
        }
    } catch (const DbError &e) {
        m_lastError = e.engineText();
        emit searchFailed(m_lastError);
    } catch (const LookupConfigError &e) {
        m_lastError = QString::fromStdString(e.what());
        emit searchFailed(m_lastError);
    }
    return false;
}

void LookupEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_plain || !m_query) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The keypad modifier is stripped so keypad digits and Enter behave like their main-keyboard
    // counterparts.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::ControlModifier && key == Qt::Key_M) {
        setSearchColumn(nextLookupColumn(m_query->config().searchColumn));
        return;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_P) {
        setDirection(nextMatchDirection(m_query->config().direction));
        return;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (isPopupVisible()) {
        switch (key) {
        case Qt::Key_Up:
            // While the list is open, the arrow and page keys move its selection rather than the
            // cursor, and m_navigated records that the user picked a row by moving.
            m_popup->move(-1);
            m_navigated = true;
            return;
        case Qt::Key_Down:
            m_popup->move(1);
            m_navigated = true;
            return;
        case Qt::Key_PageUp:
            m_popup->move(-1, true);
            m_navigated = true;
            return;
        case Qt::Key_PageDown:
            m_popup->move(1, true);
            m_navigated = true;
            return;
        case Qt::Key_Escape:
            hidePopup();
            return;
        default:
            break;
        }
        // Ctrl+Space is excluded and falls through to the line edit.
        if (enter || (key == Qt::Key_Space && !(mods & Qt::ControlModifier))) {
            // A scanned code picks its own row even when it is not the first one listed.
            if (enter && !m_navigated && chooseExactCode())
                return;
            if (m_popup->currentRow() >= 0)
                chooseRow(m_popup->currentRow());
            return;
        }
        if (mods == Qt::ControlModifier && key >= Qt::Key_0 && key <= Qt::Key_9) {
            // Ctrl+1 to Ctrl+9 choose rows 0 to 8; Ctrl+0 chooses the tenth row, index 9.
            const int number = key == Qt::Key_0 ? 10 : key - Qt::Key_0;
            chooseRow(number - 1);
            return;
        }
    } else {
        if (key == Qt::Key_Down && mods == Qt::NoModifier) {
            showPopup();
            return;
        }
        // Enter after a choice whose text is unchanged passes through to QLineEdit (returnPressed)
        // instead of searching again.
        const bool alreadyChosen = m_chosen && m_chosen->editText == text();
        if (enter && !alreadyChosen && !text().trimmed().isEmpty()) {
            if (chooseExactCode())
                return;
            // Not a code: show what matches instead of moving on with an unknown text.
            showPopup();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void LookupEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A click into the hint window must still reach it; close once focus has really gone elsewhere.
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus() && !m_popup->underMouse())
            hidePopup();
    });
}

void LookupEdit::addModeActions(QMenu *menu)
{
    if (!m_query)
        return;
    menu->addSection(ui::texts::lookup::searchColumnSection());
    // The action groups are exclusive and parented to the menu, so they are deleted along with it.
    auto *columns = new QActionGroup(menu);
    for (LookupColumn c : { LookupColumn::Code, LookupColumn::Name, LookupColumn::Pinyin, LookupColumn::Wubi, LookupColumn::All }) {
        QAction *a = menu->addAction(lookupColumnCaption(c), this, [this, c] { setSearchColumn(c); });
        a->setCheckable(true);
        a->setChecked(m_query->config().searchColumn == c);
        columns->addAction(a);
    }
    menu->addSection(ui::texts::lookup::directionSection());
    auto *directions = new QActionGroup(menu);
    for (MatchDirection d : { MatchDirection::Prefix, MatchDirection::Contains, MatchDirection::InOrder }) {
        QAction *a = menu->addAction(matchDirectionCaption(d), this, [this, d] { setDirection(d); });
        a->setCheckable(true);
        a->setChecked(m_query->config().direction == d);
        directions->addAction(a);
    }
}

void LookupEdit::execModeMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    addModeActions(&menu);
    menu.exec(globalPos);
}

void LookupEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The standard menu is created for the caller, which deletes it after exec returns.
    QMenu *menu = createStandardContextMenu();
    if (m_query && !m_plain) {
        addModeActions(menu);
    }
    menu->exec(event->globalPos());
    delete menu;
}

} // namespace lis
