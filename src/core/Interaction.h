#pragma once

#include "core/CoreTexts.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lis {

// How logic asks the user something midway through a flow. Windows implement it with message
// boxes captioned as the system captions them; tests implement it with a script
// (tests/support/ScriptedInteraction.h) that answers from a queue and records every message.
class Interaction {
public:
    virtual ~Interaction() = default;

    // Validation failures; caption "检 验 管 理 系 统" unless another is given.
    virtual void warn(const QString &text, const QString &caption = {}) = 0;
    virtual void error(const QString &text, const QString &caption = {}) = 0;
    // Successes such as "删除成功!".
    virtual void inform(const QString &text, const QString &caption = {}) = 0;
    // Yes/No question (caption "询问" unless given); true for yes.
    virtual bool ask(const QString &text, const QString &caption = {}) = 0;
    // Yes/No question whose safe answer is no (caption "询问" unless given): "否" is the default
    // button, so Enter or Escape declines; true only for an explicit yes.
    virtual bool askDefaultNo(const QString &text, const QString &caption = {}) = 0;
    // OK/Cancel box; true for OK.
    virtual bool askOkCancel(const QString &text, const QString &caption = {}) = 0;
    // A line of text (a reason, a number); nullopt when cancelled.
    virtual std::optional<QString> askText(const QString &prompt, const QString &caption = {}, const QString &initial = {}) = 0;
    // A pick from a list; nullopt when cancelled.
    virtual std::optional<QString> askChoice(const QString &prompt, const QStringList &choices, const QString &caption = {}) = 0;

    // A colleague confirms with work number and password; the logic checks them.
    struct Identity {
        QString workNumber;
        QString password;
    };
    virtual std::optional<Identity> askIdentity(const QString &caption) = 0;

    // Long work: progress and cancel. Returns false when the user cancelled.
    virtual bool progress(const QString &step, qint64 done, qint64 total) = 0;

    static QString systemCaption() { return core::texts::messages::systemCaption(); }
};

} // namespace lis
