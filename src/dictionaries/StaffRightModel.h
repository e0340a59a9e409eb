#pragma once

#include "core/TableModel.h"

namespace lis {

// 员工权限维护: the function rights one staff member holds (JY_YGQXZD), per instrument or "$$"
// for rights not bound to an instrument. What is stored here is what every rights check reads
// through VW_JY_YGQXZD: a row added is a right granted, a row deleted a right revoked.
//
// The right is picked from the permission dictionary (its number, type, code and name are copied);
// the instrument is typed or picked. Rules: the instrument code has exactly two characters and is
// "$$" or an instrument of the dictionary; the right exists in the dictionary; a staff member holds
// a right on an instrument once.
class StaffRightModel : public TableModel {
    Q_OBJECT
public:
    enum Column { StaffId, Instrument, InstrumentName, RightId, Type, Code, Name };
    static constexpr int kInstrumentLength = 2;

    explicit StaffRightModel(Database &db, QObject *parent = nullptr);

    // The staff member whose rights are listed and granted (0: nobody chosen, no rows); takes effect
    // with the next select().
    void setStaff(qint64 staffId);
    qint64 staff() const { return m_staff; }

    // Adds, as new cached rows, every right of the dictionary the staff member does not yet hold on
    // `instrument` ("$$" for the rights not bound to an instrument: only those of types without an
    // instrument, the others for a real instrument). Returns how many were added.
    int grantAll(const QString &instrument);

    // A grant under "$$" names no instrument: the name column says so.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    QVariant normalised(int row, int column, const QVariant &value) const override;
    std::optional<CellProblem> checkRow(int row) const override;
    void newRowDefaults(int row) override;

private:
    qint64 m_staff = 0;
};

} // namespace lis
