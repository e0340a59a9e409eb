#pragma once

#include "ui/LookupQuery.h"
#include "ui/UserSettings.h"

#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <optional>

class QMenu;

namespace lis {

class LookupPopup;

// The one look-up edit every pick list uses (the system's TInputEditBDE). The user types a code, a
// name, a pinyin or a Wubi abbreviation; the hint window lists the matching rows of the configured
// table; choosing a row fills the edit with the row's text and hands every column value to the form.
//
// Keys while the hint window is open: Up/Down/PageUp/PageDown move, Enter or Space choose, Ctrl+1..9
// and Ctrl+0 choose row 1..10, Escape closes and leaves the text as typed. Ctrl+M cycles the search
// column, Ctrl+P the match direction (also in the context menu). A scanner types a code and Enter:
// a code that matches exactly one row picks that row at once.
class LookupEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LookupEdit(QWidget *parent = nullptr);
    ~LookupEdit() override;

    void setLookup(Database &db, LookupConfig config);
    const LookupConfig &config() const;
    bool hasLookup() const { return m_query != nullptr; }
    // The per-user settings of the form's user (search column, direction, row limit).
    void applyPreferences(const LookupPreferences &preferences);
    void setSearchColumn(LookupColumn column);
    void setDirection(MatchDirection direction);
    // A filter set by the form (the current instrument's items, for instance).
    void setFilter(std::vector<LookupCondition> filter);
    // Behave as a plain edit: no hint window, no look-up.
    void setPlainEdit(bool plain) { m_plain = plain; }
    bool isPlainEdit() const { return m_plain; }

    // The chosen row; empty until a row is chosen or after clearChoice().
    const std::optional<LookupRow> &chosenRow() const { return m_chosen; }
    QStringList chosenValues() const { return m_chosen ? m_chosen->texts() : QStringList(); }
    QVariant chosenValue(const QString &column) const { return m_chosen ? m_chosen->value(column) : QVariant(); }
    void clearChoice();

    LookupPopup *popup() const { return m_popup; }
    bool isPopupVisible() const;
    // The last search failure (shown in the hint window's status line too); empty after a success.
    const QString &lastError() const { return m_lastError; }

public slots:
    void showPopup();
    void hidePopup();
    // Chooses row `row` of the hint window.
    void chooseRow(int row);

signals:
    // A row was chosen: column name -> value of every selected column.
    void rowChosen(const QVariantMap &row);
    void searchFailed(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void search();
    void choose(const LookupRow &row);
    bool chooseExactCode();
    void updateStatus();
    void addModeActions(QMenu *menu);
    void execModeMenu(const QPoint &globalPos);

    std::unique_ptr<LookupQuery> m_query;
    Database *m_db = nullptr;
    LookupPopup *m_popup;
    std::optional<LookupRow> m_chosen;
    std::optional<bool> m_boldFirstColumn;
    QString m_lastError;
    bool m_plain = false;
    bool m_navigated = false; // the user moved in the hint window since the last search
};

} // namespace lis
