/*
 * Keeps form factories under case-insensitive keys and decides what opening a form name does. add
 * and find both go through key (trimmed and upper-cased), so " frmX" and "FRMX" are one entry.
 * decideOpen combines find with the names of the open child windows to pick bringing to the front,
 * creating, calling or an error.
 */
#include "app/FormRegistry.h"

namespace lis {

void FormRegistry::add(const QString &name, Factory create, Mode mode)
{
    // A name blank after trimming or an empty factory is dropped; a later add under the same key
    // replaces the entry.
    if (key(name).isEmpty() || !create)
        return;
    m_entries.insert(key(name), Entry { name.trimmed(), mode, std::move(create) });
}

const FormRegistry::Entry *FormRegistry::find(const QString &name) const
{
    const auto it = m_entries.constFind(key(name));
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

QStringList FormRegistry::names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.name;
    // Hash order is unspecified, so the names are sorted for a stable list.
    out.sort(Qt::CaseInsensitive);
    return out;
}

QString formNotAvailableMessage(const QString &formName, const QString &function)
{
    if (function.isEmpty())
        return QStringLiteral("功能窗体“T%1”在本系统中不存在,无法打开!").arg(formName);
    return QStringLiteral("“%1”功能(窗体 T%2)在本系统中不存在,无法打开!").arg(function, formName);
}

OpenDecision decideOpen(const FormRegistry &registry, const QString &formName, const QStringList &openChildNames, const QString &function)
{
    OpenDecision d;
    const QString wanted = FormRegistry::key(formName);
    const FormRegistry::Entry *entry = registry.find(formName);
    // An unregistered name is still looked for among the open children, so a window already open
    // comes to the front; Modal and Call entries skip this and are always created anew.
    if (!wanted.isEmpty() && (!entry || entry->mode == FormRegistry::Mode::Child)) {
        for (const QString &open : openChildNames) {
            if (FormRegistry::key(open) == wanted) {
                d.kind = OpenDecision::Kind::BringToFront;
                // Null when the matching open child's name was never registered.
                d.entry = entry;
                return d;
            }
        }
    }
    if (!entry) {
        d.kind = OpenDecision::Kind::Error;
        d.message = formNotAvailableMessage(formName, function);
        return d;
    }
    d.entry = entry;
    switch (entry->mode) {
    case FormRegistry::Mode::Child:
        d.kind = OpenDecision::Kind::CreateChild;
        break;
    case FormRegistry::Mode::Modal:
        d.kind = OpenDecision::Kind::CreateModal;
        break;
    case FormRegistry::Mode::Call:
        d.kind = OpenDecision::Kind::Call;
        break;
    }
    return d;
}

} // namespace lis
