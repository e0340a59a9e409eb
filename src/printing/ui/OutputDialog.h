#pragma once

#include "core/Interaction.h"
#include "printing/PrintDocument.h"

#include <QDialog>

class QComboBox;

namespace lis {

// Asks where a document goes (a printer, a preview, or a PDF file) and sends it there. With no
// printer installed the choice is a PDF file, after a notice through `ui`.
class DialogSink : public PrintSink {
public:
    DialogSink(QWidget *parent, Interaction &ui)
        : m_parent(parent)
        , m_ui(ui)
    {
    }
    bool print(const PrintDocument &doc, QString *error) override;

private:
    QWidget *m_parent;
    Interaction &m_ui;
};

// Straight to a print preview: what a double click on a report shows. Only a preview that was
// printed from counts as printed.
class PreviewSink : public PrintSink {
public:
    explicit PreviewSink(QWidget *parent)
        : m_parent(parent)
    {
    }
    bool print(const PrintDocument &doc, QString *error) override;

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
