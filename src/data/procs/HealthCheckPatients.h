#pragma once

#include <QString>

namespace lis {
class Database;
}

namespace lis::procs {

// The record number of a new health-check person: "TJ" followed by eight digits of
// SEQ_TJ_BRXXB0_BRBLH0. Taken inside the caller's transaction.
QString nextHealthCheckRecordNumber(Database &db);

// A walk-in or health-check person as the registration form takes them.
struct HealthCheckRegistration {
    QString name;
    QString sex; // "M" / "F" as the patient tables keep it
    QString birthDate; // YYYYMMDD
    qint64 feeClass = 0; // BM_BRFBB0.FBBH00; 0: none
    qint64 staff = 0; // who registers
    qint64 department = 0; // where
};
struct RegisteredPerson {
    qint64 patientId = 0; // BM_BRXXB0.BRID00
    qint64 visitId = 0; // SF_BRXXB0.GHID00
    QString recordNo; // "TJ" + eight digits
    QString registrationNo; // "T" + SQ_SF_BRXXB0_GHH000
};
// Registers the person: a patient row with a health-check record number, and an outpatient
// registration of the class "体检号" on the server's day (number "T" + SQ_SF_BRXXB0_GHH000, valid 30
// days), so that the person's requests are written like any outpatient's. Inside the caller's
// transaction; nothing is checked here but what the tables need (the caller validates the input).
RegisteredPerson registerHealthCheckPerson(Database &db, const HealthCheckRegistration &person);

} // namespace lis::procs
