#pragma once

#include "results/Instruments.h"
#include "results/SampleList.h"

#include <QString>
#include <optional>

namespace lis {

class Database;
class Interaction;
struct Session;

namespace results {

// The patient and request data of a sample header, as the patient-data dialog edits them.
struct PatientData {
    QString patientType = QStringLiteral("0"); // MZZYBZ: "0" outpatient, "1" inpatient
    bool healthCheck = false; // SFTJ00
    QString patientNumber; // ZYHGHH: registration or inpatient number
    QString name; // BRXM00
    QString sex; // XB0000: "M", "F" or empty
    QString age; // an age text ("35", "35岁", "8月"); the birth date is derived from it
    QString birthDate; // CSRQ00 YYYYMMDD, used when no age is given
    qint64 department = 0; // SQKS00
    QString bed; // CH0000
    QString specimen; // BBID00
};

// The header of a sample as the technician changes it on the workbench: the remark and comment
// (written when the field is left), the four flags, the diagnosis, the patient data behind the E
// button (right JBXXXG, never on a reviewed or printed sample) and the sample typed on the workbench
// for instrument results no request is bound to. Changes of sex, age and specimen judge the sample's
// results again through the reference fill.
class HeaderEdits {
public:
    HeaderEdits(Database &db, const Session &session, Interaction &ui);

    // Remark (备注, DYBZ00) or specimen comment (标本评语, BBBZ00) of every request of the sample.
    bool writeText(const QString &pyrq00, const QString &ybh000, const QString &column, const QString &text);
    // 急诊 YXBZ00, 机密 SFJM00, 疫报 SFYB00, 科研 SFKY00: "Y"/"N" on every request of the sample.
    bool writeFlag(const QString &pyrq00, const QString &ybh000, const QString &column, bool on);
    // The clinical diagnosis (an ICD code of XT_ICD900) of the sample's visit: the laboratory requests
    // and the hospital orders of the same patient number.
    bool writeDiagnosis(const QString &pyrq00, const QString &ybh000, const QString &diagnosis);

    // E: whether the patient data of the sample may be changed: right JBXXXG on the instrument, and
    // not in the lists 已审核/已打印 nor when a request of the sample is reviewed or printed.
    bool mayEditPatient(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000);
    // Saves the patient data into every request of the sample (asks mayEditPatient first).
    bool savePatient(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000, const PatientData &data);

    // A sample typed on the workbench: the header of instrument results no request is bound to.
    // Name, department and a sample number of one to four digits are required; a number in use is
    // refused; an inpatient number must exist. Creates the patient when needed, one request of
    // the instrument (state 5, from the workbench) and binds the sample's rows to it. Returns the
    // sample number.
    std::optional<QString> createSample(const QString &instrument, const QString &pyrq00, const QString &digits, const PatientData &data);

private:
    QString birthDate(const PatientData &data, const QString &pyrq00) const;

    Database &m_db;
    const Session &m_session;
    Interaction &m_ui;
};

struct SampleHeader;
// The patient data a header shows (the age as its number and unit, "35岁").
PatientData patientDataOf(const SampleHeader &header);
// The departments a sample may be requested by (BM_BMBM00 in use), by id: BMBH00, BMMC00.
std::vector<InstrumentCode> departments(Database &db);

// The flag columns the header writes.
bool isHeaderFlag(const QString &column);

} // namespace results
} // namespace lis
