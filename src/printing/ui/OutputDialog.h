#pragma once

#include "app/Interaction.h"
#include "printing/PrintDocument.h"

#include <QDialog>

class QComboBox;

namespace lis {

// Asks where a document goes (a printer, a preview, or a PDF file) and sends it there. With no
// printer installed the choice is a PDF file.
class DialogSink : public PrintSink {
public:
    explicit DialogSink(QWidget *parent)
        : m_parent(parent)
    {
    }
    bool print(const PrintDocument &doc, QString *error) override;

private:
    QWidget *m_parent;
};

// Message boxes for the printing calls, captioned as the system captions them.
class MessageBoxInteraction : public Interaction {
public:
    explicit MessageBoxInteraction(QWidget *parent)
        : m_parent(parent)
    {
    }
    void warn(const QString &text, const QString &caption = {}) override;
    void error(const QString &text, const QString &caption = {}) override;
    void inform(const QString &text, const QString &caption = {}) override;
    bool ask(const QString &text, const QString &caption = {}) override;
    bool askOkCancel(const QString &text, const QString &caption = {}) override;
    std::optional<QString> askText(const QString &prompt, const QString &caption = {}, const QString &initial = {}) override;
    std::optional<QString> askChoice(const QString &prompt, const QStringList &choices, const QString &caption = {}) override;
    std::optional<Identity> askIdentity(const QString &caption) override;
    bool progress(const QString &, qint64, qint64) override { return true; }

private:
    QWidget *m_parent;
};

// The choice of output: printers, "打印预览", "PDF 文件".
class OutputDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Printer, Preview, Pdf };
    OutputDialog(const QString &documentTitle, QWidget *parent = nullptr);
    Kind kind() const;
    QString printerName() const;

private:
    QComboBox *m_target;
};

} // namespace lis
