#pragma once

#include "core/TableModel.h"

namespace lis {

// 权限字典维护: the function rights (JY_QXZD00) that staff rights grant and the windows check by
// type and function code (VW_JY_YGQXZD).
//
// Rules: the type is 1 to 8 characters, the function code 1 to 20, both kept in upper case since
// the checks compare them exactly; the pair is unique; the name is required. The number is the next
// free one. A right still granted to somebody is not deleted (revoke it in the staff rights first),
// and its type and code stay as they are, so a grant never changes its meaning unseen.
class PermissionModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Id, Type, Code, Name, Description };
    static constexpr int kTypeLength = 8;
    static constexpr int kCodeLength = 20;

    explicit PermissionModel(Database &db, QObject *parent = nullptr);

    // Adds, as new cached rows, the function rights the system checks that the dictionary lacks.
    // Returns how many were added.
    int addMissingStandardRights();

protected:
    QVariant normalised(int row, int column, const QVariant &value) const override;
    std::optional<CellProblem> checkRow(int row) const override;
    std::optional<CellProblem> checkDelete(int row) const override;
    void beforeInsert(int row, Database &db) override;
};

} // namespace lis
