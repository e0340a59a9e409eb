#pragma once

#include "core/TableModel.h"

namespace lis {

// 申请对照报告项目: which report items a requested treatment item produces on an instrument
// (JY_ZLBGDY), read when requests are bound to a sample, items are added to a sample and the
// workload is counted.
//
// Rows are listed per instrument. The treatment item is picked from the laboratory items of
// BM_ZLZD00, the report item from the instrument's items of JY_BGXMZD (names shown from both).
// Rules: the instrument code has exactly two characters; the treatment item exists; the report item
// exists and belongs to the row's instrument; a pair is mapped once per instrument.
class RequestReportMapModel : public TableModel {
    Q_OBJECT
public:
    enum Column { RequestItemId, RequestItem, Instrument, ReportItemId, ReportItem };
    static constexpr int kInstrumentLength = 2;

    explicit RequestReportMapModel(Database &db, QObject *parent = nullptr);

    // The instrument whose mappings are listed and added; takes effect with the next select().
    void setInstrument(const QString &instrument);
    const QString &instrument() const { return m_instrument; }

protected:
    std::optional<CellProblem> checkRow(int row) const override;
    void newRowDefaults(int row) override;

private:
    QString m_instrument;
};

} // namespace lis
