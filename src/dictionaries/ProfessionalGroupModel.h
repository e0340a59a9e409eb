#pragma once

#include "core/TableModel.h"

namespace lis {

// 专业组别维护: the laboratory's professional groups (BM_JYZYZB) that instruments, treatment items
// and the workbench's group choice name by number.
//
// Rules: the number is 1 to 4 digits and unique (left empty, a new group takes the next free
// number); the name is required and unique; the in-use flag is Y or N (only "Y" groups are offered
// elsewhere). A number still named by an instrument or a treatment item is neither deleted nor
// renumbered. The short codes follow the name.
class ProfessionalGroupModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Id, Name, InUse, Pinyin, Wubi };
    static constexpr int kMaxId = 9999;

    explicit ProfessionalGroupModel(Database &db, QObject *parent = nullptr);

protected:
    QVariant normalised(int row, int column, const QVariant &value) const override;
    std::optional<CellProblem> checkRow(int row) const override;
    std::optional<CellProblem> checkDelete(int row) const override;
    void newRowDefaults(int row) override;
    void beforeInsert(int row, Database &db) override;
    void beforeUpdate(int row, Database &db) override;

private:
    bool idInUse(const QVariant &id) const;
};

} // namespace lis
