/*
 * Keeps the registered forms and action handlers and decides how a request to open a form is
 * carried out. addForm() and addAction() fill two lookup tables and skip empty names and empty
 * callables; form() and action() look an entry up or return null. decideOpen() combines a form
 * lookup with the names of the open child windows. It then chooses between bringing one forward,
 * creating a child, modal or call form, or reporting an error.
 */
#include "core/Registry.h"

#include "core/CoreTexts.h"

namespace lis {

// Forms are keyed by formKey(name), which form() and decideOpen() also use. The stored Form keeps
// the trimmed name for formNames().
void Registry::addForm(const QString &name, Factory create, Mode mode)
{
    if (formKey(name).isEmpty() || !create)
        return;
    m_forms.insert(formKey(name), Form { name.trimmed(), mode, std::move(create) });
}

const Registry::Form *Registry::form(const QString &name) const
{
    const auto it = m_forms.constFind(formKey(name));
    return it == m_forms.constEnd() ? nullptr : &it.value();
}

QStringList Registry::formNames() const
{
    QStringList out;
    for (const Form &f : m_forms)
        out << f.name;
    // Sorted case-insensitively, whatever order the table itself iterates in.
    out.sort(Qt::CaseInsensitive);
    return out;
}

// Action names are used exactly as given, without trimming or formKey, so "N_CALC " and "N_CALC"
// are separate entries.
void Registry::addAction(const QString &name, Handler handler)
{
    if (name.isEmpty() || !handler)
        return;
    m_actions.insert(name, std::move(handler));
}

const Registry::Handler *Registry::action(const QString &name) const
{
    const auto it = m_actions.constFind(name);
    return it == m_actions.constEnd() ? nullptr : &it.value();
}

QStringList Registry::actionNames() const
{
    QStringList out = m_actions.keys();
    // QStringList::sort defaults to a case-sensitive order, unlike formNames().
    out.sort();
    return out;
}

QString formNotAvailableMessage(const QString &formName, const QString &function)
{
    return core::texts::registry::formNotAvailable(formName, function);
}

OpenDecision decideOpen(const Registry &registry, const QString &formName, const QStringList &openChildNames, const QString &function)
{
    OpenDecision d;
    const QString wanted = Registry::formKey(formName);
    const Registry::Form *form = registry.form(formName);
    // Only Child forms, or names with no registration at all, are looked for among open windows. A
    // match returns BringToFront, with d.form null for an unregistered name.
    if (!wanted.isEmpty() && (!form || form->mode == Registry::Mode::Child)) {
        for (const QString &open : openChildNames) {
            if (Registry::formKey(open) == wanted) {
                d.kind = OpenDecision::Kind::BringToFront;
                d.form = form;
                return d;
            }
        }
    }
    // An unregistered name with no open window under its key gets Error, with a message naming the
    // form and the function.
    if (!form) {
        d.kind = OpenDecision::Kind::Error;
        d.message = formNotAvailableMessage(formName, function);
        return d;
    }
    d.form = form;
    // Modal and Call forms skip the open-window search, so each request creates a new one.
    switch (form->mode) {
    case Registry::Mode::Child:
        d.kind = OpenDecision::Kind::CreateChild;
        break;
    case Registry::Mode::Modal:
        d.kind = OpenDecision::Kind::CreateModal;
        break;
    case Registry::Mode::Call:
        d.kind = OpenDecision::Kind::Call;
        break;
    }
    return d;
}

void Registry::addExitHandler(ExitHandler handler)
{
    // Empty handlers are dropped; the rest are kept in the order they were added.
    if (handler)
        m_exitHandlers.push_back(std::move(handler));
}

} // namespace lis
