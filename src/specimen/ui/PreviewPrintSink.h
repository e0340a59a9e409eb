#pragma once

#include "printing/PrintDocument.h"

class QWidget;

namespace lis::specimen {

// The collection window's lists and vouchers go to a print preview, from which they are printed;
// only a preview that was printed from counts as printed.
class PreviewPrintSink : public PrintSink {
public:
    explicit PreviewPrintSink(QWidget *parent)
        : m_parent(parent)
    {
    }
    bool print(const PrintDocument &doc, QString *error) override;

private:
    QWidget *m_parent;
};

// Straight to a printer chosen in the system's print dialog; a cancelled dialog prints nothing.
class PrinterDialogSink : public PrintSink {
public:
    explicit PrinterDialogSink(QWidget *parent)
        : m_parent(parent)
    {
    }
    bool print(const PrintDocument &doc, QString *error) override;

private:
    QWidget *m_parent;
};

} // namespace lis::specimen
