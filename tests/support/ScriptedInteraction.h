#pragma once

#include "core/Interaction.h"

#include <QStringList>
#include <deque>
#include <variant>

namespace lis::test {

// Answers questions from a queue and records every message, so tests can assert the exact texts.
class ScriptedInteraction : public Interaction {
public:
    struct Message {
        QString kind;  // "warn", "error", "inform", "ask", "askDefaultNo", "askOkCancel", "askText", "askChoice", "askIdentity"
        QString text;
        QString caption;
    };
    std::vector<Message> messages;
    std::deque<bool> answers;                      // for ask / askOkCancel; empty -> yes
    std::deque<std::optional<QString>> texts;      // for askText / askChoice; empty -> cancel
    std::deque<std::optional<Identity>> identities;
    bool cancelProgress = false;
    int progressCalls = 0;

    void warn(const QString &t, const QString &c = {}) override { messages.push_back({QStringLiteral("warn"), t, c}); }
    void error(const QString &t, const QString &c = {}) override { messages.push_back({QStringLiteral("error"), t, c}); }
    void inform(const QString &t, const QString &c = {}) override { messages.push_back({QStringLiteral("inform"), t, c}); }
    bool ask(const QString &t, const QString &c = {}) override
    {
        messages.push_back({QStringLiteral("ask"), t, c});
        return pop(answers, true);
    }
    // The safe question: an unscripted one is answered as Enter answers it, with no.
    bool askDefaultNo(const QString &t, const QString &c = {}) override
    {
        messages.push_back({QStringLiteral("askDefaultNo"), t, c});
        return pop(answers, false);
    }
    bool askOkCancel(const QString &t, const QString &c = {}) override
    {
        messages.push_back({QStringLiteral("askOkCancel"), t, c});
        return pop(answers, true);
    }
    std::optional<QString> askText(const QString &p, const QString &c = {}, const QString & = {}) override
    {
        messages.push_back({QStringLiteral("askText"), p, c});
        return pop(texts, std::optional<QString>());
    }
    std::optional<QString> askChoice(const QString &p, const QStringList &, const QString &c = {}) override
    {
        messages.push_back({QStringLiteral("askChoice"), p, c});
        return pop(texts, std::optional<QString>());
    }
    std::optional<Identity> askIdentity(const QString &c) override
    {
        messages.push_back({QStringLiteral("askIdentity"), QString(), c});
        return pop(identities, std::optional<Identity>());
    }
    bool progress(const QString &, qint64, qint64) override
    {
        ++progressCalls;
        return !cancelProgress;
    }

    QStringList texts_of(const QString &kind) const
    {
        QStringList out;
        for (const auto &m : messages)
            if (m.kind == kind)
                out << m.text;
        return out;
    }
    QString lastText() const { return messages.empty() ? QString() : messages.back().text; }

private:
    // The answer is returned straight from the front of the queue (popped once the return value
    // stands), which keeps GCC's uninitialised-value analysis of optional payloads quiet.
    template <typename T>
    static T pop(std::deque<T> &q, const T &fallback)
    {
        if (q.empty())
            return fallback;
        struct PopFront {
            std::deque<T> &queue;
            ~PopFront() { queue.pop_front(); }
        } popAfterReturn { q };
        return q.front();
    }
};

} // namespace lis::test
