#include "printing/ui/OutputDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace lis {

namespace {
QString captionOr(const QString &caption)
{
    return caption.isEmpty() ? Interaction::systemCaption() : caption;
}

QString askPdfPath(QWidget *parent, const QString &title)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("保存为 PDF 文件"), dir + u'/' + title + QStringLiteral(".pdf"), QStringLiteral("PDF 文件 (*.pdf)"));
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

bool toPrinter(const PrintDocument &doc, QPrinter &printer, QString *error)
{
    printer.setDocName(doc.title());
    printer.setPageLayout(doc.pageLayout());
    return paintDocument(doc, printer, error);
}
} // namespace

OutputDialog::OutputDialog(const QString &documentTitle, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(documentTitle, this));
    auto *form = new QFormLayout;
    m_target = new QComboBox(this);
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
        m_target->addItem(info.printerName(), info.printerName());
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty())
        m_target->setCurrentIndex(m_target->findData(def));
    m_target->addItem(QStringLiteral("打印预览"), QStringLiteral(":preview"));
    m_target->addItem(QStringLiteral("PDF 文件"), QStringLiteral(":pdf"));
    auto *label = new QLabel(QStringLiteral("输出到(&O)："), this);
    label->setBuddy(m_target);
    form->addRow(label, m_target);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("打印(&P)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

OutputDialog::Kind OutputDialog::kind() const
{
    const QString data = m_target->currentData().toString();
    if (data == QLatin1String(":preview"))
        return Kind::Preview;
    if (data == QLatin1String(":pdf"))
        return Kind::Pdf;
    return Kind::Printer;
}

QString OutputDialog::printerName() const
{
    return m_target->currentData().toString();
}

bool DialogSink::print(const PrintDocument &doc, QString *error)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer on this workstation: offer a PDF file instead.
        QMessageBox::information(m_parent, Interaction::systemCaption(), QStringLiteral("本机未安装打印机，请选择保存 PDF 文件的位置。"));
        const QString path = askPdfPath(m_parent, doc.title());
        if (path.isEmpty())
            return false;
        return PdfSink(path).print(doc, error);
    }
    OutputDialog dialog(doc.title(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    switch (dialog.kind()) {
    case OutputDialog::Kind::Pdf: {
        const QString path = askPdfPath(m_parent, doc.title());
        return !path.isEmpty() && PdfSink(path).print(doc, error);
    }
    case OutputDialog::Kind::Preview: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(doc.pageLayout());
        QPrintPreviewDialog preview(&printer, m_parent);
        preview.setWindowTitle(QStringLiteral("打印预览 - %1").arg(doc.title()));
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&doc](QPrinter *p) {
            QString ignored;
            paintDocument(doc, *p, &ignored);
        });
        // Only a preview that was printed from counts as printed.
        return preview.exec() == QDialog::Accepted;
    }
    case OutputDialog::Kind::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(dialog.printerName());
        if (!printer.isValid()) {
            if (error)
                *error = QStringLiteral("打印机 %1 不可用").arg(dialog.printerName());
            return false;
        }
        return toPrinter(doc, printer, error);
    }
    }
    return false;
}

void MessageBoxInteraction::warn(const QString &text, const QString &caption)
{
    QMessageBox::warning(m_parent, captionOr(caption), text);
}

void MessageBoxInteraction::error(const QString &text, const QString &caption)
{
    QMessageBox::critical(m_parent, captionOr(caption), text);
}

void MessageBoxInteraction::inform(const QString &text, const QString &caption)
{
    QMessageBox::information(m_parent, captionOr(caption), text);
}

bool MessageBoxInteraction::ask(const QString &text, const QString &caption)
{
    return QMessageBox::question(m_parent, caption.isEmpty() ? QStringLiteral("询问") : caption, text) == QMessageBox::Yes;
}

bool MessageBoxInteraction::askOkCancel(const QString &text, const QString &caption)
{
    return QMessageBox::question(m_parent, captionOr(caption), text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<QString> MessageBoxInteraction::askText(const QString &prompt, const QString &caption, const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, captionOr(caption), prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> MessageBoxInteraction::askChoice(const QString &prompt, const QStringList &choices, const QString &caption)
{
    bool ok = false;
    const QString item = QInputDialog::getItem(m_parent, captionOr(caption), prompt, choices, 0, false, &ok);
    return ok ? std::optional<QString>(item) : std::nullopt;
}

std::optional<Interaction::Identity> MessageBoxInteraction::askIdentity(const QString &)
{
    // The printing calls never ask for a colleague's identity.
    return std::nullopt;
}

} // namespace lis
