#pragma once

#include "printing/PrintDocument.h"

class QWidget;

namespace lis::results {

// Reports and lists of the result windows go to a print preview, from which they are printed;
// only a preview that was printed from counts as printed (the report library then records it).
class ReportPreviewSink : public PrintSink {
public:
    explicit ReportPreviewSink(QWidget *parent)
        : m_parent(parent)
    {
    }
    bool print(const PrintDocument &doc, QString *error) override;

private:
    QWidget *m_parent;
};

} // namespace lis::results
