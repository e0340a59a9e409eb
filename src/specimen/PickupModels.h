#pragma once

#include "core/TableModel.h"

namespace lis::specimen {

// The time and place of each requestable laboratory item (JY_QDPZ00); a changed row needs both.
class PickupAssignmentModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Item, ItemName, Time, Place, InUse };
    explicit PickupAssignmentModel(Database &db, QObject *parent = nullptr);

protected:
    std::optional<CellProblem> checkRow(int row) const override;
};

// The pickup-time rules (JY_QDSJ00 without the voucher's foot lines -1 and -2). A rule still
// assigned to an item is not deleted.
class PickupTimeModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Number, Text, Type };
    explicit PickupTimeModel(Database &db, QObject *parent = nullptr);

protected:
    std::optional<CellProblem> checkRow(int row) const override;
    std::optional<CellProblem> checkDelete(int row) const override;
    void newRowDefaults(int row) override;
};

// The pickup places (JY_QDDD00); a place still assigned to an item is not deleted.
class PickupPlaceModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Number, Name };
    explicit PickupPlaceModel(Database &db, QObject *parent = nullptr);

protected:
    std::optional<CellProblem> checkRow(int row) const override;
    std::optional<CellProblem> checkDelete(int row) const override;
    void newRowDefaults(int row) override;
};

// The weekday prefixes of the pickup serial (JY_QDXHQZ).
class PickupPrefixModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Weekday, Prefix };
    explicit PickupPrefixModel(Database &db, QObject *parent = nullptr);
};

} // namespace lis::specimen
