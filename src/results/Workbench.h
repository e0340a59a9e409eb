#pragma once

#include "data/Database.h"
#include "results/Matching.h"
#include "results/Review.h"
#include "results/SampleList.h"

#include <QString>
#include <optional>

namespace lis {

class Interaction;
struct Session;

namespace results {

// The header of the current sample: the newest request of the sample as the request view shows it.
struct SampleHeader {
    bool found = false;
    Row row; // VW_JY_YW0000
    QString text(const char *column) const { return found ? row.text(QString::fromLatin1(column)).trimmed() : QString(); }
    bool confidential() const { return text("SFJM00") == u"Y"; }
    qint64 reporter() const { return found ? row.integer(QStringLiteral("BGR000")) : 0; }
};
// The header of one sample: the statement (bound with the test date and the sample number) and its read.
const QString &sampleHeaderSql();
SampleHeader loadHeader(Database &db, const QString &pyrq00, const QString &ybh000);

// The switches of the workbench that come from the laboratory settings and the workstation.
struct WorkbenchSettings {
    bool reviewFromMatching = false; // JY_DYDZCL
    bool warnUntested = false; // JY_JYJGCLSFTSWZXM "Y"
    QString collectionPrefix = QStringLiteral("NO"); // the tube maker prefix of this workstation
    MatchingSettings matching; // numbering by matching (对应)
    // Instruments whose results of one standard item are compared with each other, in bracketed
    // groups (JY_JYJGBTYQXTXMDB, "[XS,XE]"); empty: an item is compared with itself only.
    QString comparisonGroups;
    bool urgentLocked = false; // JY_JYSFYXXGJJBZ "N": the urgent box "急诊" may not be changed
    ReviewSettings review; // review, printing and cancelling
};

// What opening a sample gives the window.
struct OpenedSample {
    SampleHeader header;
    bool refused = false; // confidential and the user may not see it: nothing is shown
    bool editable = false; // results may be typed
    int calculatedAdded = 0; // calculated items created on opening
    QString requestedTests; // "a|b"
    bool qcSample = false; // a QC sample of the instrument (JY_ZLKZBB in use)
};

// The workbench's flows between the window and the data layer, for one user.
class Workbench {
public:
    Workbench(Database &db, const Session &session, Interaction &ui, WorkbenchSettings settings);

    Database &database() const { return m_db; }
    const WorkbenchSettings &settings() const { return m_settings; }

    // Moving to a sample of a list: the confidentiality check (right CKJM), the header, the
    // calculated items the sample lacks, and whether the user may type results: in 待审核 (or in
    // 对 应 with review from the matching list) with right JGXG on the instrument or as the
    // sample's reporter.
    OpenedSample openSample(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000);

    bool seesConfidential(const QString &instrument);

    // Enter in the barcode box: numbers the tube as the instrument's sample of the typed digits on
    // the date. Asks before numbering on a day that is not today; tells the user why nothing was
    // numbered. Returns the sample number when the tube was numbered.
    std::optional<QString> numberTube(
        const QString &instrument, const QString &date, const QString &digits, const QString &barcode, bool urgent);

private:
    Database &m_db;
    const Session &m_session;
    Interaction &m_ui;
    WorkbenchSettings m_settings;
};

// The longest barcode the barcode box takes.
constexpr int kBarcodeMaxLength = 12;

} // namespace results
} // namespace lis
