#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace lis {

class Database;
class Interaction;
class Parameters;
struct LabSettings;
struct Session;
struct ShellState;

// What a form or an action handler gets from the shell: the working connection, the session, the
// parameter cache and laboratory settings, the state the main window keeps for the session
// (look-up settings, printers, permission switches, tube-maker prefix) and the main window's
// message boxes.
struct FormContext {
    Database *db = nullptr; // null while no connection is open
    Session &session;
    const Parameters &params;
    const LabSettings &lab;
    ShellState &shell;
    Interaction &ui;

    bool isConnected() const { return db != nullptr; }
    Database &database() const { return *db; }
};

// An action (or menu item) being run: which one, the shell's context, the main window to attach
// dialogs to and the opener (ChildShow) to open a form by name.
struct ActionCall {
    QString name; // action name or menu item id
    QString caption; // as the menu shows it; named in messages
    QString formName; // the form the action names, empty when none
    const FormContext &context;
    QWidget *window = nullptr;
    std::function<QWidget *(const QString &formName, const QString &function)> open;
};

// The forms and action handlers of every feature. Each feature adds its own in one
// `register<Feature>(Registry &)`, which the shell calls at start; the main window then opens forms
// by their form names and runs actions by their names through it, and knows no feature itself.
//
// Forms are registered under their form names (the class name without the leading "T"), compared
// without regard to case as the opener compares them; a name that nobody registered cannot be
// opened. Actions are registered under their exact names (component names compare exactly); an
// action without a handler opens the form its menu entry names.
class Registry {
public:
    enum class Mode {
        Child, // a child window of the main window; opening it again brings it to the front
        Modal, // created, shown modally and destroyed
        // Runs a call that opens its own window and reports its own outcome; nothing is kept under
        // the name, and a null result is not an error.
        Call,
    };
    using Factory = std::function<QWidget *(const FormContext &context, QWidget *parent)>;
    using Handler = std::function<void(const ActionCall &call)>;

    struct Form {
        QString name; // as registered
        Mode mode = Mode::Child;
        Factory create;
    };

    // Registers (or replaces) a form. An empty name or factory is ignored.
    void addForm(const QString &name, Factory create, Mode mode = Mode::Child);
    // The form registered under a name, case-insensitively; nullptr when none is.
    const Form *form(const QString &name) const;
    bool hasForm(const QString &name) const { return form(name) != nullptr; }
    QStringList formNames() const;
    int formCount() const { return int(m_forms.size()); }

    // Registers (or replaces) the handler of an action or menu item. An empty name or handler is ignored.
    void addAction(const QString &name, Handler handler);
    // The handler of an action, by its exact name; nullptr when none is registered.
    const Handler *action(const QString &name) const;
    bool hasAction(const QString &name) const { return action(name) != nullptr; }
    QStringList actionNames() const;

    static QString formKey(const QString &name) { return name.trimmed().toUpper(); }

    // Work a feature does when the program ends, after every child window has closed and before
    // the session log closes (a collection counter closing its queue). Run in registration order.
    using ExitHandler = std::function<void(const FormContext &context)>;
    void addExitHandler(ExitHandler handler);
    const std::vector<ExitHandler> &exitHandlers() const { return m_exitHandlers; }

private:
    QHash<QString, Form> m_forms;
    QHash<QString, Handler> m_actions;
    std::vector<ExitHandler> m_exitHandlers;
};

// What the opener does with a form name (ChildShow).
struct OpenDecision {
    enum class Kind { Error, BringToFront, CreateChild, CreateModal, Call };
    Kind kind = Kind::Error;
    const Registry::Form *form = nullptr;
    QString message; // for Error: the text the user sees
};

// ChildShow: an open child whose name matches (case-insensitively) is brought to the front;
// otherwise the registered form is created; a name nobody registered is reported and nothing opens.
// `function` is the caption of the action that asked, named in the error message.
OpenDecision decideOpen(const Registry &registry, const QString &formName, const QStringList &openChildNames, const QString &function = {});

// The message for a form that is not part of this system.
QString formNotAvailableMessage(const QString &formName, const QString &function);

} // namespace lis
