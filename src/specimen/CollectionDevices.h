#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace lis::specimen {

// The outside systems the collection window reaches. Each is an interface with an implementation
// that answers "not configured" until a plug-in provides the real one, so every step runs and
// nothing pretends to have worked.

// Charging through an external hospital system (JY_LIS_AND_HIS "TOHIS" / "TO_ZHIYHIS").
class HisCharging {
public:
    virtual ~HisCharging() = default;
    struct Result {
        bool ok = false;
        QString message; // the interface's own text when it failed
    };
    struct Charge {
        QString mode; // "TOHIS" or "TO_ZHIYHIS"
        QString patientType; // "0" outpatient, "1" inpatient
        QString number; // registration / inpatient number
        qint64 patientId = 0;
        qint64 department = 0;
        QString departmentInterfaceNo; // BM_BMBM00.JKBH01 of the executing department
        QString staffCode; // the user's HIS staff code
        QString callKind = QStringLiteral("0"); // "0" collection, "1" sign-in
        QStringList externalOrders; // YJ_YW0000.HISYJH of the orders (empty ones left out)
        QStringList tubes; // the tubes whose fees go with them
        int bloodDraws = 0;
    };
    // Charges the collected orders; called with no transaction open.
    virtual Result charge(const Charge &charge) = 0;
    // Imports a ward's orders for a date range (TO_ZHIYHIS, before listing inpatients).
    virtual Result importWard(qint64 ward, const QString &from, const QString &to) = 0;
};

// The stand-in when no plug-in is configured: every call fails with a message saying so.
class UnconfiguredHisCharging : public HisCharging {
public:
    Result charge(const Charge &) override;
    Result importWard(qint64, const QString &, const QString &) override;
};

// The patient card reader.
class CardReader {
public:
    virtual ~CardReader() = default;
    struct Card {
        bool ok = false;
        QString number;
        qint64 patientId = 0;
        QString message; // why it failed
    };
    virtual Card read() = 0;
};
class UnconfiguredCardReader : public CardReader {
public:
    Card read() override;
};

// The camera of a collection counter that photographs the patient on save.
class PatientCamera {
public:
    virtual ~PatientCamera() = default;
    struct Still {
        bool ok = false;
        QByteArray jpeg;
        QString message;
    };
    virtual Still capture() = 0;
};
class UnconfiguredCamera : public PatientCamera {
public:
    Still capture() override;
};

} // namespace lis::specimen
