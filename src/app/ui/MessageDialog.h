#pragma once

#include "app/AppTexts.h"
#include "app/ErrorReport.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace lis {

// TfrmMessage: the error dialog of database errors. Shows the reduced message with its number;
// "详细情况>>>" opens the raw text and the advice. "保存(&S)" hands the text to `saver` (the
// logic's saveErrorReport) and shows what it answered; "打印(&P)" prints the text.
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    // The saver returns an empty text on success or a message why it failed.
    using Saver = std::function<QString(const QString &text)>;

    explicit MessageDialog(const ErrorReport &report, Saver saver = {}, QWidget *parent = nullptr);

    bool detailsShown() const;
    QPushButton *okButton() const { return m_ok; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *detailsButton() const { return m_detailsButton; }
    QString statusText() const;

    static QString detailsClosedText() { return app::texts::errorDialog::detailsClosed(); }
    static QString detailsOpenText() { return app::texts::errorDialog::detailsOpen(); }

    // ShowDbError: reduces the engine's text and shows the dialog modally.
    static void showDbError(
        const DbError &error, const QString &caption = {}, const QString &advice = {}, Saver saver = {}, QWidget *parent = nullptr);

private:
    void toggleDetails();
    void save();
    void print();

    ErrorReport m_report;
    Saver m_saver;
    QPushButton *m_ok = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_detailsButton = nullptr;
    QWidget *m_detailsPane = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace lis
