#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace lis {

struct AppContext;
struct ShellState;
class Interaction;

// What a form gets when it is created: the shell (connection, session, parameters, laboratory
// settings) and the state the main window keeps for the session (look-up settings, printers,
// permission switches, tube-maker prefix), and the main window's message boxes.
struct FormContext {
    AppContext &app;
    ShellState &shell;
    Interaction &ui;
};

// Forms the main window can open, registered under their form names (the class name without
// the leading "T"). Names are compared without regard to case, as the opener compares them.
// Each feature registers its windows (registerXxxForms(FormRegistry &)) before the main window
// is created; a name that nobody registered cannot be opened.
class FormRegistry {
public:
    enum class Mode {
        Child, // a child window of the main window; opening it again brings it to the front
        Modal, // created, shown modally and destroyed
        // Runs a call that opens its own window (the result query and inpatient label windows of the
        // printing library) and reports its own outcome; nothing is kept under the name, and a null
        // result is not an error.
        Call,
    };
    using Factory = std::function<QWidget *(const FormContext &context, QWidget *parent)>;

    struct Entry {
        QString name; // as registered
        Mode mode = Mode::Child;
        Factory create;
    };

    // Registers (or replaces) a form. An empty name or factory is ignored.
    void add(const QString &name, Factory create, Mode mode = Mode::Child);
    // The entry for a name, case-insensitively; nullptr when none is registered.
    const Entry *find(const QString &name) const;
    bool contains(const QString &name) const { return find(name) != nullptr; }
    QStringList names() const;
    int size() const { return int(m_entries.size()); }

    static QString key(const QString &name) { return name.trimmed().toUpper(); }

private:
    QHash<QString, Entry> m_entries;
};

// What the opener does with a form name (ChildShow).
struct OpenDecision {
    enum class Kind { Error, BringToFront, CreateChild, CreateModal, Call };
    Kind kind = Kind::Error;
    const FormRegistry::Entry *entry = nullptr;
    QString message; // for Error: the text the user sees
};

// ChildShow: an open child whose name matches (case-insensitively) is brought to the front;
// otherwise the registered form is created; a name nobody registered is reported and nothing opens.
// `function` is the caption of the action that asked, named in the error message.
OpenDecision decideOpen(
    const FormRegistry &registry, const QString &formName, const QStringList &openChildNames, const QString &function = {});

// The message for a form that is not part of this system.
QString formNotAvailableMessage(const QString &formName, const QString &function);

} // namespace lis
