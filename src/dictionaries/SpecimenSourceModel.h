#pragma once

#include "core/TableModel.h"

namespace lis {

// 标本来源字典: the specimen types (BM_BBZD00) every request, instrument, treatment item and
// reference row names by code.
//
// Rules: the code is 1 to 5 characters and unique; the name is required; the valid flag is Y or N.
// A code still named by an instrument, a treatment item or a reference row is neither deleted nor
// renamed, so those rows never point at nothing. The short codes follow the name.
class SpecimenSourceModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Code, Name, EnglishName, Pinyin, Wubi, Valid };
    static constexpr int kCodeLength = 5;

    explicit SpecimenSourceModel(Database &db, QObject *parent = nullptr);

protected:
    QVariant normalised(int row, int column, const QVariant &value) const override;
    std::optional<CellProblem> checkRow(int row) const override;
    std::optional<CellProblem> checkDelete(int row) const override;
    void newRowDefaults(int row) override;
    void beforeInsert(int row, Database &db) override;
    void beforeUpdate(int row, Database &db) override;

private:
    bool codeInUse(const QVariant &code) const;
};

} // namespace lis
