#pragma once

#include "ui/UserSettings.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QTableView;
class QTreeView;
class QHeaderView;

namespace lis {

class Database;
class Interaction;
struct FormContext;
struct Session;

// What a function window needs from the main window: the connection, the session, and the user's
// look-up settings (which the main window keeps and may change while the window is open).
struct BaseFormContext {
    Database *db = nullptr;
    const Session *session = nullptr;
    std::function<LookupPreferences()> lookupPreferences;
    // Asks before unsaved edits are lost; the system's message boxes when null.
    Interaction *ui = nullptr;
};

// What a BaseForm window takes, from what the opener hands a factory: the connection, the session
// and the user's look-up settings as the main window keeps them (read afresh on every activation,
// so a change on the personal settings screen reaches the windows already open).
BaseFormContext baseFormContext(const FormContext &context);

// The base of every function window (the system's root and operate models). A form is registered
// and opened under its form name; as an MDI child it is deleted when closed, so opening the function
// again creates a fresh window. Whenever it is activated every look-up edit on it takes the user's
// look-up settings. Grids registered with keepColumnWidths() get the user's column widths back when
// the form is shown and keep them when it closes. A form that holds unsaved edits says so
// (hasUnsavedEdits); closing it then asks first, and a "no" keeps it open with its edits.
//
// The printing library's calls and the query tool show their forms as windows of their own
// (showAsWindow, showModal) rather than as children of the main window.
class BaseForm : public QWidget {
    Q_OBJECT
public:
    BaseForm(const QString &formName, BaseFormContext context, QWidget *parent = nullptr);

    const QString &formName() const { return m_formName; }
    const BaseFormContext &context() const { return m_context; }

    // Enter in a one-line field (edit, spin box, date, combo) moves to the next field, as on a paper
    // form; off by default, the windows that work that way switch it on.
    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }
    bool enterMovesFocus() const { return m_enterMovesFocus; }
    // Escape closes the window (when no look-up list or editor takes it first); off by default.
    void setEscapeCloses(bool on) { m_escapeCloses = on; }

    // Keeps the column widths of `view` per user under "<form name>.<gridName>".
    void keepColumnWidths(QTableView *view, const QString &gridName);
    void keepColumnWidths(QTreeView *view, const QString &gridName);
    void restoreColumnWidths();
    void saveColumnWidths();

    // Gives every look-up edit on the form the user's look-up settings.
    void applyLookupPreferences();

    // True while the form holds edits that closing would lose.
    virtual bool hasUnsavedEdits() const { return false; }
    // The question asked before they are lost (caption "询问"); yes closes.
    virtual QString unsavedEditsQuestion() const;

    // Shows the form as a window of its own beside its parent.
    void showAsWindow();
    // Shows it as a window of its own, modal to the application, and returns when it has closed
    // (the form frees itself when closed: do not touch it afterwards).
    void showModal();

signals:
    void formClosed(const QString &formName);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeOverParent();
    struct KeptGrid {
        QPointer<QWidget> view;
        QHeaderView *header;
        QString name;
    };
    void addKeptGrid(QWidget *view, QHeaderView *header, const QString &gridName);
    void hookSubWindow();

    QString m_formName;
    BaseFormContext m_context;
    std::vector<KeptGrid> m_grids;
    bool m_enterMovesFocus = false;
    bool m_escapeCloses = false;
    bool m_restored = false;
    QPointer<QWidget> m_hookedSubWindow;
};

} // namespace lis
