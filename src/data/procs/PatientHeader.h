#pragma once

#include <QString>

namespace lis {
class Database;
}

namespace lis::procs {

// What the caller knows: a patient id, or an outpatient registration / inpatient number with the
// patient type ("0" outpatient, "1" inpatient).
struct PatientLookup {
    qint64 PBRID00 = 0;
    QString PMZZYBZ;
    QString PZYHGHH;
};

// The patient header of SP_YJ_GETBRXX / SP_JY_GETBRXX / SP_SS_GETBRXX, named after the procedures'
// out parameters. `found` is false (and PBRID00 0) when neither the number nor the id leads to a
// patient, the callers' "该病人不存在！" case.
struct PatientHeader {
    bool found = false;
    qint64 PBRID00 = 0; // patient id
    QString PMZZYBZ; // "0" outpatient, "1" inpatient; empty when the patient has no visit
    QString PZYHGHH; // registration or inpatient number of the visit
    qint64 PZYGHID = 0; // visit id: SF_BRXXB0.GHID00 or ZY_BRXXB0.ZYID00; 0 without a visit
    QString PBLH000; // record number
    QString PXM0000; // name
    QString PXB0000; // sex code
    QString PCH0000; // bed (inpatients)
    QString PYBLB00; // insurance category
    QString PFBBH00; // fee class id, as text
    QString PFBMC00; // fee class name
    QString PYBBRLB; // insured patient class (not kept by this schema: empty)
    QString PYBMC00; // insurance name (not kept by this schema: empty)
    QString PKSBH00; // department (outpatients) or current ward department (inpatients), as text
    QString PKSMC00; // its name
    QString PCSRQ00; // birth date YYYYMMDD
    double PMZYE00 = 0; // outpatient account balance (no outpatient accounts here: 0)
    double PZYYE00 = 0; // inpatient balance: deposits less fees
    QString PBRNL00; // age text on the server date ("35岁", "8月", "12天")
    QString PNL0000; // the same age text, as SP_JY_GETBRXX names it
};

// Resolves the patient and visit: a given number wins over the patient id. A number with an empty
// patient type is looked up among outpatient registrations, then inpatient admissions. A patient
// id alone takes the patient's current admission (not discharged), else the latest admission or
// registration of the given type, else the latest registration; without any visit the header
// comes from the patient table alone.
PatientHeader patientHeader(Database &db, const PatientLookup &lookup);

inline PatientHeader SP_YJ_GETBRXX(Database &db, const PatientLookup &lookup)
{
    return patientHeader(db, lookup);
}
inline PatientHeader SP_JY_GETBRXX(Database &db, const PatientLookup &lookup)
{
    return patientHeader(db, lookup);
}
inline PatientHeader SP_SS_GETBRXX(Database &db, const PatientLookup &lookup)
{
    return patientHeader(db, lookup);
}

} // namespace lis::procs
