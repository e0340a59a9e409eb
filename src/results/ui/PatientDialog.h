#pragma once

#include "results/HeaderEdits.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace lis {

class Database;

namespace results {

// The patient data of a sample header (the E button), or the header of a sample typed on the
// workbench, where the sample number is asked as well.
class PatientDialog : public QDialog {
    Q_OBJECT
public:
    PatientDialog(Database &db, const PatientData &data, bool newSample, const QString &sampleDigits, QWidget *parent = nullptr);

    PatientData data() const;
    QString sampleDigits() const;

private:
    QComboBox *m_type = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_sex = nullptr;
    QLineEdit *m_age = nullptr;
    QComboBox *m_ageUnit = nullptr;
    QComboBox *m_department = nullptr;
    QLineEdit *m_bed = nullptr;
    QComboBox *m_specimen = nullptr;
    QLineEdit *m_sample = nullptr;
    QString m_birthDate;
    QString m_originalAge;
};

} // namespace results
} // namespace lis
