#pragma once

#include "core/Interaction.h"
#include "ui/UiTexts.h"

#include <QPointer>
#include <QValidator>
#include <functional>

class QWidget;
class QLineEdit;
class QProgressDialog;

namespace lis {

// A validator that drops every character a field does not take, so that typed and pasted text
// alike keep only the allowed characters (work numbers, passwords).
class CharFilterValidator : public QValidator {
    Q_OBJECT
public:
    CharFilterValidator(std::function<bool(QChar)> allowed, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    std::function<bool(QChar)> m_allowed;
};

// Work numbers: digits and Latin letters. Passwords: printable ASCII "!".."~" without the double
// quote, the single quote and the backslash (shown as "*").
void makeWorkNumberField(QLineEdit *edit);
void makePasswordField(QLineEdit *edit);

// The message boxes of the system: warnings, errors and information captioned
// "检 验 管 理 系 统", questions captioned "询问", unless the caller names another caption.
class WidgetInteraction : public Interaction {
public:
    explicit WidgetInteraction(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    ~WidgetInteraction() override;
    WidgetInteraction(const WidgetInteraction &) = delete;
    WidgetInteraction &operator=(const WidgetInteraction &) = delete;
    void setParent(QWidget *parent) { m_parent = parent; }

    void warn(const QString &text, const QString &caption = {}) override;
    void error(const QString &text, const QString &caption = {}) override;
    void inform(const QString &text, const QString &caption = {}) override;
    bool ask(const QString &text, const QString &caption = {}) override;
    bool askDefaultNo(const QString &text, const QString &caption = {}) override;
    bool askOkCancel(const QString &text, const QString &caption = {}) override;
    std::optional<QString> askText(const QString &prompt, const QString &caption = {}, const QString &initial = {}) override;
    std::optional<QString> askChoice(const QString &prompt, const QStringList &choices, const QString &caption = {}) override;
    std::optional<Identity> askIdentity(const QString &caption) override;
    bool progress(const QString &step, qint64 done, qint64 total) override;

    static QString questionCaption() { return ui::texts::messageBoxes::questionCaption(); }

private:
    QWidget *parentWidget() const;
    bool askYesNo(const QString &text, const QString &caption, bool yesIsDefault);
    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_progress;
};

} // namespace lis
