/*
 * Shows an ErrorReport as a critical-error dialog: the number and message on top, and a hidden
 * pane with the raw details and the advice that the details button opens and closes. Save passes
 * the report text to the optional Saver, whose empty answer means success and whose other answers
 * are shown in the status label. Print builds a plain-text document from the caption,
 * errorReportText and the advice. showDbError is the static entry: it reduces a DbError into a
 * report and runs the dialog modally.
 */
#include "app/ui/MessageDialog.h"
#include "app/AppTexts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace lis {

MessageDialog::MessageDialog(const ErrorReport &report, Saver saver, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_saver(std::move(saver))
{
    setObjectName(QStringLiteral("TfrmMessage"));
    setWindowTitle(report.caption);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    // Without a number the label stays in the layout with empty text.
    auto *number = new QLabel(report.number.isEmpty() ? QString() : app::texts::errorDialog::errorNumber(report.number), this);
    number->setObjectName(QStringLiteral("lblNumber"));
    auto *memo = new QPlainTextEdit(report.message, this);
    memo->setObjectName(QStringLiteral("memMessage"));
    memo->setReadOnly(true);

    m_ok = new QPushButton(app::texts::errorDialog::ok(), this);
    m_print = new QPushButton(app::texts::errorDialog::print(), this);
    m_save = new QPushButton(app::texts::errorDialog::save(), this);
    m_detailsButton = new QPushButton(detailsClosedText(), this);
    // Save is disabled when no saver was given; save() also checks this itself before calling it.
    m_save->setEnabled(static_cast<bool>(m_saver));
    m_ok->setDefault(true);

    auto *raw = new QPlainTextEdit(report.details, this);
    raw->setObjectName(QStringLiteral("memDetails"));
    raw->setReadOnly(true);
    auto *adviceLabel = new QLabel(app::texts::errorDialog::adviceLabel(), this);
    auto *advice = new QPlainTextEdit(report.advice, this);
    advice->setObjectName(QStringLiteral("memAdvice"));
    advice->setReadOnly(true);
    m_detailsPane = new QWidget(this);
    auto *detailsLayout = new QVBoxLayout(m_detailsPane);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(raw);
    detailsLayout->addWidget(adviceLabel);
    detailsLayout->addWidget(advice);
    // The pane starts hidden. detailsShown() reads isHidden() rather than isVisible(), so it
    // reports the pane's own state even before the dialog is shown.
    m_detailsPane->setVisible(false);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));

    auto *text = new QVBoxLayout;
    text->addWidget(number);
    text->addWidget(memo);
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_print);
    buttons->addWidget(m_save);
    buttons->addWidget(m_detailsButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The details pane is added last with stretch 1, so it takes the extra height when it is
    // opened.
    layout->addWidget(m_detailsPane, 1);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_detailsButton, &QPushButton::clicked, this, &MessageDialog::toggleDetails);
    connect(m_save, &QPushButton::clicked, this, &MessageDialog::save);
    connect(m_print, &QPushButton::clicked, this, &MessageDialog::print);
    resize(560, 220);
}

bool MessageDialog::detailsShown() const
{
    return !m_detailsPane->isHidden();
}

QString MessageDialog::statusText() const
{
    return m_status->text();
}

void MessageDialog::toggleDetails()
{
    const bool show = !detailsShown();
    m_detailsPane->setVisible(show);
    m_detailsButton->setText(show ? detailsOpenText() : detailsClosedText());
    // adjustSize lets the dialog grow or shrink with the pane instead of keeping the old size.
    adjustSize();
}

void MessageDialog::save()
{
    if (!m_saver)
        return;
    // The saver receives errorReportText alone; the printout adds the caption and the advice
    // around the same text.
    const QString problem = m_saver(errorReportText(m_report));
    if (problem.isEmpty()) {
        m_status->setText(app::texts::errorDialog::saved());
        // After a successful save the button is disabled so the report is not saved twice. A
        // failure leaves it enabled for another try and shows the saver's reason.
        m_save->setEnabled(false);
    } else {
        m_status->setText(problem);
    }
}

void MessageDialog::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // If the print dialog is cancelled, nothing is printed.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument doc;
    doc.setPlainText(m_report.caption + u'\n' + errorReportText(m_report) + app::texts::errorDialog::adviceInPrint() + m_report.advice);
    doc.print(&printer);
}

void MessageDialog::showDbError(const DbError &error, const QString &caption, const QString &advice, Saver saver, QWidget *parent)
{
    // The dialog lives on the stack, and exec() blocks until it is closed.
    MessageDialog dialog(reduceDbError(error, caption, advice), std::move(saver), parent);
    dialog.exec();
}

} // namespace lis
