/*
 * Edits the patient part of a sample header in a form dialog, and also asks for the four sample
 * digits when the header is for a new sample. The constructor maps each PatientData field onto a
 * widget (type, sex and age unit as combo indexes, department and specimen as code lists read from
 * the database). data() maps the widgets back into a fresh PatientData. The birth date and the age
 * as first shown are kept aside, so that an age left untouched does not replace the birth date it
 * was derived from.
 */
#include "results/ui/PatientDialog.h"

#include "data/procs/Age.h"
#include "results/Instruments.h"
#include "results/ResultsTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lis::results {

namespace {

// The number and the unit of an age text ("35岁" -> "35", 0; "8月" -> "8", 1).
std::pair<QString, int> splitAge(const QString &age)
{
    // Units are tried in list order and the first suffix that matches wins; the index returned is
    // also the index of the unit combo. Text with no known unit comes back whole with unit 0.
    const QStringList units = texts::header::ageUnits();
    for (int i = 0; i < units.size(); ++i)
        if (age.endsWith(units.at(i)))
            return { age.chopped(units.at(i).size()), i };
    return { age, 0 };
}

void fillCodes(QComboBox *box, const std::vector<InstrumentCode> &codes, const QString &current)
{
    // A leading empty entry with empty data stands for no code; findData gives -1 for an unknown
    // or empty code, which std::max turns into 0, that empty entry.
    box->addItem(QString(), QString());
    for (const InstrumentCode &c : codes)
        box->addItem(c.caption, c.code);
    box->setCurrentIndex(std::max(0, box->findData(current)));
}

} // namespace

PatientDialog::PatientDialog(Database &db, const PatientData &data, bool newSample, const QString &sampleDigits, QWidget *parent)
    : QDialog(parent)
    , m_birthDate(data.birthDate)
    , m_originalAge(data.age)
{
    namespace th = texts::header;
    setWindowTitle(newSample ? th::newSampleTitle() : th::dialogTitle());
    auto *form = new QFormLayout;
    if (newSample) {
        // The sample box exists only for a new sample; sampleDigits() and the focus choice below
        // both test it for null.
        m_sample = new QLineEdit(sampleDigits);
        m_sample->setMaxLength(4);
        m_sample->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_sample));
        form->addRow(th::sampleLabel(), m_sample);
    }
    m_type = new QComboBox;
    m_type->addItems(th::patientTypes());
    // A health check takes index 2 whatever its patient type; otherwise "1" gives 1 and any other
    // value gives 0, the same mapping data() reverses.
    m_type->setCurrentIndex(data.healthCheck ? 2 : data.patientType == u"1" ? 1 : 0);
    m_number = new QLineEdit(data.patientNumber);
    m_number->setMaxLength(12);
    m_name = new QLineEdit(data.name);
    m_name->setMaxLength(30);
    m_sex = new QComboBox;
    m_sex->addItems(th::sexes());
    // "M" gives 1 and "F" gives 2; any other value gives 0, which data() writes back as an empty
    // sex.
    m_sex->setCurrentIndex(data.sex == u"M" ? 1 : data.sex == u"F" ? 2 : 0);
    const auto [years, unit] = splitAge(data.age);
    m_age = new QLineEdit(years);
    m_age->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_age));
    m_ageUnit = new QComboBox;
    m_ageUnit->addItems(th::ageUnits());
    m_ageUnit->setCurrentIndex(unit);
    auto *ageRow = new QHBoxLayout;
    ageRow->addWidget(m_age, 1);
    ageRow->addWidget(m_ageUnit);
    m_department = new QComboBox;
    m_department->setEditable(true); // typing finds a department among many
    m_department->setInsertPolicy(QComboBox::NoInsert);
    // A department of 0 or less is looked up as the empty code and so selects the blank entry;
    // department 12 is looked up as "12".
    fillCodes(m_department, departments(db), data.department > 0 ? QString::number(data.department) : QString());
    m_bed = new QLineEdit(data.bed);
    m_bed->setMaxLength(10);
    m_specimen = new QComboBox;
    fillCodes(m_specimen, specimenTypes(db), data.specimen);
    form->addRow(th::typeLabel(), m_type);
    form->addRow(th::numberLabel(), m_number);
    form->addRow(th::nameLabel(), m_name);
    form->addRow(th::sexLabel(), m_sex);
    form->addRow(th::ageLabel(), ageRow);
    form->addRow(th::departmentLabel(), m_department);
    form->addRow(th::bedLabel(), m_bed);
    form->addRow(th::specimenLabel(), m_specimen);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    (m_sample && m_sample->text().isEmpty() ? static_cast<QWidget *>(m_sample) : m_name)->setFocus();
}

PatientData PatientDialog::data() const
{
    PatientData d;
    d.healthCheck = m_type->currentIndex() == 2;
    // A health check also writes patient type "0", since only index 1 yields "1".
    d.patientType = m_type->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("0");
    d.patientNumber = m_number->text().trimmed();
    d.name = m_name->text().trimmed();
    d.sex = m_sex->currentIndex() == 1 ? QStringLiteral("M") : m_sex->currentIndex() == 2 ? QStringLiteral("F") : QString();
    // The digits and the unit text are joined, so "8" with unit "月" gives "8月"; empty digits give
    // an empty age whatever the unit.
    d.age = m_age->text().trimmed().isEmpty() ? QString() : m_age->text().trimmed() + m_ageUnit->currentText();
    // An age left as it was keeps the exact birth date it was shown from.
    if (!m_birthDate.isEmpty() && d.age == m_originalAge)
        d.age.clear();
    // The birth date is passed through unchanged; the dialog has no field for it.
    d.birthDate = m_birthDate;
    // A typed name that matches no department leaves the department empty (refused on saving).
    const int at = m_department->findText(m_department->currentText());
    // The blank entry's data is an empty string, whose toLongLong is 0, the same as a name that
    // matches nothing.
    d.department = at >= 0 ? m_department->itemData(at).toLongLong() : 0;
    d.bed = m_bed->text().trimmed();
    // The blank specimen entry yields an empty code.
    d.specimen = m_specimen->currentData().toString();
    return d;
}

QString PatientDialog::sampleDigits() const
{
    // Empty when the dialog was opened for an existing header and so has no sample box.
    return m_sample ? m_sample->text().trimmed() : QString();
}

} // namespace lis::results
