/*
 * Drives specimen collection at a ward or an outpatient desk. It lists patients with pending
 * requests, loads one patient's header and request rows from VW_JY_BBCJXX, puts scanned tube
 * barcodes on ticked rows, and saves the collection into JY_YW0000. Collection holds the chosen
 * patient, the filter, the date range, the ward, the rows and the barcodes taken over from other
 * patients; choosePatient has to run before scan, save, undo and signOff mean anything, and each
 * successful write reloads the rows. Charging, card reading and the camera go through interfaces,
 * and the Unconfigured fallbacks take their place when setDevices gets null. Settings come once
 * from CollectionSettings::read, and the printed ward lists are built from the same tables.
 */
#include "specimen/Collection.h"
#include "data/SqlText.h"

#include "core/Interaction.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/procs/Age.h"
#include "data/procs/OrderExecution.h"
#include "data/procs/PatientHeader.h"
#include "data/procs/TubeBarcodes.h"
#include "printing/LabelPrinting.h"
#include "specimen/SpecimenTexts.h"

#include <QDate>
#include <map>
#include <set>

namespace lis::specimen {

namespace ctexts = lis::specimen::texts::collection;

namespace {

// Splits on commas, trims each part and keeps only parts that parse as whole numbers: "12, x,34,,"
// gives {12, 34}.
std::vector<qint64> numbersOf(const QString &list)
{
    std::vector<qint64> out;
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = part.trimmed().toLongLong(&ok);
        if (ok)
            out.push_back(v);
    }
    return out;
}

// The name is compared with the trimmed NAME00, and the value comes back trimmed.
QString systemValue(Database &db, const char *name)
{
    return db.scalarText(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE TRIM(NAME00) = ?"), { QString::fromLatin1(name) }).trimmed();
}

// Only waiting ('0') and returned ('3') rows can be collected; these are the same codes the
// Waiting and Returned filters select.
bool isCollectable(const CollectionRow &r)
{
    return r.state == u"0" || r.state == u"3";
}

QString weekdayName(const QDate &day)
{
    // The table runs Monday to Sunday. QDate::dayOfWeek gives 1 for Monday through 7 for Sunday,
    // so (d + 6) % 7 maps Monday to 0 and Sunday to 6. The text is looked up in JY_QDXHQZ.CJXQ00,
    // so it must match the stored names exactly.
    static const char *const names[] = { "星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日" };
    return QString::fromUtf8(names[(day.dayOfWeek() + 6) % 7]);
}

QString dottedDate(const QString &d)
{
    // An eight-character value is cut into 4 + 2 + 2 characters with dots between them; any other
    // length is returned unchanged.
    return d.size() == 8 ? d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2) : d;
}

// Serialises the workstations that put one tube on rows: on PostgreSQL a transaction lock on the
// barcode (a new tube has no rows yet to lock); SQLite's write transaction already holds the
// database for itself.
void lockTube(Database &db, const QString &code)
{
    // The lock belongs to the transaction, so this must run inside an open Transaction; on other
    // engines it does nothing.
    if (db.isPostgres())
        db.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), { QStringLiteral("TXM000:") + code });
}

} // namespace

// Each fallback fails with a message, so the caller can show why nothing happened.
HisCharging::Result UnconfiguredHisCharging::charge(const Charge &)
{
    return { false, ctexts::hisNotConfigured() };
}
HisCharging::Result UnconfiguredHisCharging::importWard(qint64, const QString &, const QString &)
{
    return { false, ctexts::hisNotConfigured() };
}
CardReader::Card UnconfiguredCardReader::read()
{
    Card c;
    c.message = ctexts::cardReaderNotConfigured();
    return c;
}
PatientCamera::Still UnconfiguredCamera::capture()
{
    Still s;
    s.message = ctexts::cameraNotConfigured();
    return s;
}

// hisMode is set only for the two recognised modes and otherwise keeps its default. Empty entries
// are dropped from the comma lists, and draw prefixes of "0" are skipped.
CollectionSettings CollectionSettings::read(Database &db, const Parameters &params)
{
    CollectionSettings s;
    // Upper-casing makes the comparison ignore case, so "tohis" selects TOHIS.
    const QString mode = params.getCS(QStringLiteral("JY_LIS_AND_HIS")).trimmed().toUpper();
    if (mode == u"TOHIS" || mode == u"TO_ZHIYHIS")
        s.hisMode = mode;
    s.dateRestricted = params.flag(QStringLiteral("JY_BBCJRQKZ"));
    s.byPatient = params.flag(QStringLiteral("JY_CJBTGHTJMXS"));
    s.cardBeforeSave = params.flag(QStringLiteral("JY_SFCKCJBB"));
    s.groupExaminations = params.flag(QStringLiteral("JY_BBCJSFQYSXJK"));
    s.printVoucher = params.flag(QStringLiteral("JY_BBCJ_SFDYBRXX"));
    for (const QString &d : params.getCS(QStringLiteral("JY_JYKSBH")).split(u',', Qt::SkipEmptyParts))
        s.labDepartments << d.trimmed();
    s.excludedItems = systemValue(db, "JY_XGCXXM");
    for (const QString &p : systemValue(db, "JY_CXFSGQZ").split(u',', Qt::SkipEmptyParts))
        if (p.trimmed() != u"0")
            s.drawPrefixes << p.trimmed();
    s.collectionPrefix = procs::currentTubeMakerPrefix(db);
    return s;
}

// The blood-draw option needs JY_XGCXXM to hold exactly one positive id and at least one draw
// prefix.
bool CollectionSettings::bloodDrawShown() const
{
    return !excludedItems.contains(u',') && bloodDrawItem() > 0 && !drawPrefixes.isEmpty();
}

// JY_XGCXXM doubles as the draw item when it holds a single id: "5012" gives 5012, while
// "5012,5013" or text that is not a number gives 0.
qint64 CollectionSettings::bloodDrawItem() const
{
    if (excludedItems.contains(u','))
        return 0;
    return excludedItems.trimmed().toLongLong();
}

// Compares decimal text with the trimmed entries of JY_JYKSBH, so an entry written with leading
// zeros never matches.
bool CollectionSettings::isLabDepartment(qint64 department) const
{
    return labDepartments.contains(QString::number(department));
}

// The length must equal the category's length exactly, and every character must be non-space,
// non-control ASCII. A two-digit prefix also forces digits throughout: with length 10,
// "0512345678" fits and "05123A5678" does not, while a letter prefix allows any such ASCII.
bool barcodeFitsCategory(const QString &scanned, int categoryLength)
{
    if (categoryLength <= 0 || scanned.size() != categoryLength)
        return false;
    for (QChar c : scanned)
        if (c.isSpace() || c.category() == QChar::Other_Control || c.unicode() > 127)
            return false;
    // A category with a digit prefix numbers its tubes in digits.
    const QString prefix = scanned.left(2);
    if (prefix.size() == 2 && prefix[0].isDigit() && prefix[1].isDigit())
        for (QChar c : scanned)
            if (!c.isDigit())
                return false;
    return true;
}

// Overwrites every tick in three passes. In pass 1, if item 7 appears under order 100 and then
// under order 200, only the order met first keeps its rows ticked; two rows of the same item under
// the same order both stay. In pass 3, ticked items X (group G, rank 1) and Y (group G, rank 2)
// leave only X ticked, because the lowest rank number wins.
void selectAllRows(std::vector<CollectionRow> &rows, const std::map<qint64, CollectionGroup> &groups)
{
    // Pass 1: every row, but an item a second time under another order.
    std::map<qint64, qint64> tickedItem; // item -> order
    for (CollectionRow &r : rows) {
        if (!isCollectable(r)) {
            r.ticked = false;
            continue;
        }
        const auto it = tickedItem.find(r.item);
        r.ticked = it == tickedItem.end() || it->second == r.order;
        if (r.ticked)
            tickedItem.emplace(r.item, r.order);
    }
    // Pass 2: a row that needs a tube but has no category cannot take one.
    for (CollectionRow &r : rows)
        if (r.prefix.trimmed().isEmpty() && r.noTubeAllowed == u"N")
            r.ticked = false;
    // Pass 3: of a collection group only the first rank keeps its tick.
    std::map<QString, int> firstRank;
    for (const CollectionRow &r : rows) {
        const auto g = groups.find(r.item);
        // Only rows still ticked compete for the lowest rank.
        if (!r.ticked || g == groups.end() || g->second.group.isEmpty())
            continue;
        const auto f = firstRank.find(g->second.group);
        if (f == firstRank.end() || g->second.rank < f->second)
            firstRank[g->second.group] = g->second.rank;
    }
    for (CollectionRow &r : rows) {
        const auto g = groups.find(r.item);
        // operator[] always finds an entry here, because every ticked grouped row recorded its
        // group in the loop above.
        if (r.ticked && g != groups.end() && !g->second.group.isEmpty() && g->second.rank > firstRank[g->second.group])
            r.ticked = false;
    }
}

// The database, session and parameters are held by reference and must outlive the Collection.
Collection::Collection(Database &db, const Session &session, const Parameters &params, CollectionSettings settings)
    : m_db(db)
    , m_session(session)
    , m_params(params)
    , m_settings(std::move(settings))
{
}

Collection::~Collection() = default;

// A null device falls back to the matching Unconfigured member, which fails every call with a
// message.
void Collection::setDevices(HisCharging *his, CardReader *card, PatientCamera *camera)
{
    m_his = his ? his : &m_noHis;
    m_card = card ? card : &m_noCard;
    m_camera = camera ? camera : &m_noCamera;
}

// Returns one line per visit with counts: WCJ000 waiting, YCJ000 past collection (not 0, 3 or 7),
// BTH000 returned, JZ0000 urgent. Inpatients are restricted to a ward; outpatients can be
// restricted to health checks. A card patient id replaces the number and name filters. Group
// check-ups are added with visitId 0, and the result is sorted by bed.
std::vector<PatientListRow> Collection::patients(const PatientQuery &q)
{
    QVariantList params;
    const QString counts = QStringLiteral(
        "SUM(CASE WHEN a.JGZT00 = '0' THEN 1 ELSE 0 END) AS WCJ000, "
        "SUM(CASE WHEN a.JGZT00 NOT IN ('0', '3', '7') THEN 1 ELSE 0 END) AS YCJ000, "
        "SUM(CASE WHEN a.JGZT00 = '3' THEN 1 ELSE 0 END) AS BTH000, SUM(CASE WHEN a.YXBZ00 = 'Y' THEN 1 ELSE 0 END) AS JZ0000");
    QString sql;
    if (q.inpatient) {
        sql = QStringLiteral("SELECT a.ZYGHID, a.MZZYBZ, MAX(c.ZYH000) AS ZYHGHH, MAX(c.XM0000) AS BRXM00, MAX(c.RYCWH0) AS CH0000, "
                             "MAX(a.BRID00) AS BRID00, %1 FROM JY_YW0000 a JOIN ZY_BRXXB0 c ON c.ZYID00 = a.ZYGHID "
                             "WHERE a.MZZYBZ = '1' AND a.SQBQ00 = ? AND a.SQRQ00 BETWEEN ? AND ?")
                  .arg(counts);
        params << q.ward << q.from << q.to;
    } else {
        sql = QStringLiteral("SELECT a.ZYGHID, a.MZZYBZ, MAX(c.GHH000) AS ZYHGHH, MAX(c.XM0000) AS BRXM00, MAX(a.CH0000) AS CH0000, "
                             "MAX(a.BRID00) AS BRID00, %1 FROM JY_YW0000 a JOIN SF_BRXXB0 c ON c.GHID00 = a.ZYGHID "
                             "WHERE a.MZZYBZ = '0' AND a.SQRQ00 BETWEEN ? AND ?")
                  .arg(counts);
        params << q.from << q.to;
        if (q.examinationDepartment)
            sql += QStringLiteral(" AND a.SFTJ00 = 'Y'");
    }
    QString filters;
    QVariantList filterParams;
    if (q.cardPatientId > 0) {
        filters += QStringLiteral(" AND a.BRID00 = ?");
        filterParams << q.cardPatientId;
    } else {
        if (!q.number.trimmed().isEmpty()) {
            filters += QStringLiteral(" AND a.ZYHGHH = ?");
            filterParams << q.number.trimmed();
        }
        if (!q.name.trimmed().isEmpty()) {
            // The name is wrapped in % for a match anywhere in the name, and ESCAPE '\\' pairs
            // with the escaping done by escapeLike.
            filters += QStringLiteral(" AND a.BRXM00 ") + m_db.dialect().likeOperator() + QStringLiteral(" ? ESCAPE '\\'");
            filterParams << QStringLiteral("%") + Dialect::escapeLike(q.name.trimmed()) + QStringLiteral("%");
        }
    }
    // The filters go after the base conditions, and filterParams goes after the base parameters,
    // in the same order as the ? marks; the group query below reuses both.
    sql += filters + QStringLiteral(" GROUP BY a.ZYGHID, a.MZZYBZ");
    params += filterParams;

    std::vector<PatientListRow> out;
    const auto add = [&](const Row &r, qint64 visit) {
        PatientListRow p;
        p.patientType = r.text(QStringLiteral("MZZYBZ"));
        p.visitId = visit;
        p.number = r.text(QStringLiteral("ZYHGHH")).trimmed();
        p.name = r.text(QStringLiteral("BRXM00")).trimmed();
        p.bed = r.text(QStringLiteral("CH0000")).trimmed();
        p.patientId = r.integer(QStringLiteral("BRID00"));
        p.uncollected = int(r.integer(QStringLiteral("WCJ000")));
        p.collected = int(r.integer(QStringLiteral("YCJ000")));
        p.returned = int(r.integer(QStringLiteral("BTH000")));
        p.urgent = int(r.integer(QStringLiteral("JZ0000")));
        out.push_back(p);
    };
    m_db.forEach(sql, params, [&](const Row &r) { add(r, r.integer(QStringLiteral("ZYGHID"))); });
    if (!q.inpatient && m_settings.groupExaminations) {
        // Group health checks carry no registration: one line per person.
        QString group
            = QStringLiteral("SELECT MAX(a.MZZYBZ) AS MZZYBZ, MAX(a.ZYHGHH) AS ZYHGHH, MAX(b.BRXM00) AS BRXM00, "
                             "MAX(a.CH0000) AS CH0000, a.BRID00 AS BRID00, %1 FROM JY_YW0000 a JOIN BM_BRXXB0 b ON b.BRID00 = a.BRID00 "
                             "WHERE a.MZZYBZ = '0' AND a.SFTJ00 = 'Y' AND COALESCE(a.ZYGHID, 0) = 0 AND a.SQRQ00 BETWEEN ? AND ?")
                  .arg(counts);
        // Only check-up requests with no registration (ZYGHID null or 0) are picked here, grouped
        // per patient id.
        QVariantList groupParams { q.from, q.to };
        group += filters + QStringLiteral(" GROUP BY a.BRID00");
        groupParams += filterParams;
        m_db.forEach(group, groupParams, [&](const Row &r) { add(r, 0); });
    }
    // Beds sort by length first, so "9" comes before "10" and "10" before "11"; equal beds sort by
    // number, and the sort keeps the query order for ties.
    std::stable_sort(out.begin(), out.end(), [](const PatientListRow &a, const PatientListRow &b) {
        if (a.bed.size() != b.bed.size())
            return a.bed.size() < b.bed.size();
        if (a.bed != b.bed)
            return a.bed < b.bed;
        return a.number < b.number;
    });
    return out;
}

// Lists departments with BMXZ00 '0' or '9', by number.
std::vector<std::pair<qint64, QString>> Collection::wards()
{
    std::vector<std::pair<qint64, QString>> out;
    m_db.forEach(QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 WHERE BMXZ00 IN ('0', '9') ORDER BY BMBH00"), {},
        [&](const Row &r) { out.emplace_back(r.integer(QStringLiteral("BMBH00")), r.text(QStringLiteral("BMMC00")).trimmed()); });
    return out;
}

// Acts only in TO_ZHIYHIS mode and only on a non-empty number. The number is trimmed and
// left-padded with zeros to 11 characters, so "12345" becomes "00000012345"; a number longer than
// 11 is refused and left trimmed.
bool Collection::normaliseInpatientNumber(Interaction &ui, QString &number) const
{
    if (m_settings.hisMode != u"TO_ZHIYHIS" || number.trimmed().isEmpty())
        return true;
    number = number.trimmed();
    if (number.size() > 11) {
        ui.warn(ctexts::inpatientNumberTooLong(), ctexts::hint());
        return false;
    }
    number = number.rightJustified(11, u'0');
    return true;
}

// A failed import is shown to the user but not thrown, so the caller carries on with the orders
// already present.
void Collection::importWardOrders(Interaction &ui, qint64 ward, const QString &from, const QString &to)
{
    if (m_settings.hisMode != u"TO_ZHIYHIS")
        return;
    const HisCharging::Result r = m_his->importWard(ward, from, to);
    if (!r.ok)
        ui.error(ctexts::wardImportFailed() + u'\n' + r.message, ctexts::hint());
}

// Returns 0 when no patient was read; a device message is shown when the device gives one, and a
// generic one otherwise.
qint64 Collection::readCard(Interaction &ui)
{
    const CardReader::Card card = m_card->read();
    if (!card.ok) {
        ui.warn(card.message.isEmpty() ? ctexts::readFailed() : card.message, ctexts::hint());
        return 0;
    }
    return card.patientId;
}

// Clears the taken-over barcodes as well, so the takeover question is asked again for the next
// patient.
void Collection::clear()
{
    m_row = {};
    m_patient = {};
    m_rows.clear();
    m_takenOver.clear();
}

// The filter, dates and ward are stored first because loadRows reads them, and the header comes
// before the rows because loadRows also reads m_patient.
void Collection::choosePatient(const PatientListRow &row, ListFilter filter, const QString &from, const QString &to, qint64 ward)
{
    clear();
    m_row = row;
    m_filter = filter;
    m_from = from;
    m_to = to;
    m_ward = ward;
    loadHeader(row);
    loadRows();
}

void Collection::setFilter(ListFilter filter)
{
    m_filter = filter;
    reload();
}

// Does nothing without a patient. Reloaded rows carry only stored barcodes, so earlier takeover
// answers are dropped along with the unsaved scans.
void Collection::reload()
{
    if (!m_patient.valid)
        return;
    m_takenOver.clear();
    loadRows();
}

// Finds the patient id by patient type: an inpatient takes the newest admission with this number,
// a check-up keeps the list's id, TOHIS mode looks up by record number, and any other outpatient
// takes the newest registration. A lookup that finds nothing gives 0 and falls back to the list
// row's id.
void Collection::loadHeader(const PatientListRow &row)
{
    CollectionPatient p;
    p.valid = true;
    p.patientType = row.patientType;
    p.number = row.number;
    p.visitId = row.visitId;
    p.examination = row.examination();
    const bool inpatient = row.patientType == u"1";
    if (inpatient)
        p.patientId = m_db.scalarText(QStringLiteral("SELECT BRID00 FROM ZY_BRXXB0 WHERE ZYH000 = ? ORDER BY ZYID00 DESC LIMIT 1"),
                              { row.number }, QString())
                          .toLongLong();
    else if (p.examination)
        p.patientId = row.patientId;
    else if (m_settings.hisMode == u"TOHIS")
        p.patientId = m_db.scalarText(QStringLiteral("SELECT BRID00 FROM BM_BRXXB0 WHERE BRBLH0 = ? ORDER BY BRID00 DESC LIMIT 1"),
                              { row.number }, QString())
                          .toLongLong();
    else
        p.patientId = m_db.scalarText(QStringLiteral("SELECT BRID00 FROM SF_BRXXB0 WHERE GHH000 = ? ORDER BY GHID00 DESC LIMIT 1"),
                              { row.number }, QString())
                          .toLongLong();
    if (p.patientId == 0)
        p.patientId = row.patientId;
    p.feeClass = m_db.scalarText(QStringLiteral("SELECT FBBH00 FROM BM_BRXXB0 WHERE BRID00 = ?"), { p.patientId }, QString());

    // Outpatients under HIS charging and check-ups read their header straight from BM_BRXXB0 with
    // a balance of "0"; everyone else goes through SP_JY_GETBRXX. In both branches sex codes M/1
    // and F/2 become text, and any other code is shown as stored.
    if (!inpatient && (m_settings.hisCharging() || p.examination)) {
        if (const auto b = m_db.firstRow(QStringLiteral("SELECT b.BRXM00, b.BRXB00, b.BRCSRQ, b.BRBLH0, f.FBMC00 FROM BM_BRXXB0 b "
                                                        "LEFT JOIN BM_BRFBB0 f ON f.FBBH00 = b.FBBH00 WHERE b.BRID00 = ?"),
                { p.patientId })) {
            p.name = b->text(QStringLiteral("BRXM00")).trimmed();
            const QString sex = b->text(QStringLiteral("BRXB00")).trimmed();
            p.sex = sex == u"M" || sex == u"1" ? QStringLiteral("男") : sex == u"F" || sex == u"2" ? QStringLiteral("女") : sex;
            p.age = procs::SF_JY_CSRQTONL(m_db, b->text(QStringLiteral("BRCSRQ")));
            p.recordNo = b->text(QStringLiteral("BRBLH0")).trimmed();
            p.feeClassName = b->text(QStringLiteral("FBMC00")).trimmed();
        }
        p.balance = QStringLiteral("0");
    } else {
        const procs::PatientHeader h = procs::SP_JY_GETBRXX(m_db, { 0, row.patientType, row.number });
        p.recordNo = h.PBLH000;
        p.name = h.PXM0000.isEmpty() ? row.name : h.PXM0000;
        p.sex = h.PXB0000 == u"M" || h.PXB0000 == u"1" ? QStringLiteral("男")
            : h.PXB0000 == u"F" || h.PXB0000 == u"2"   ? QStringLiteral("女")
                                                       : h.PXB0000;
        p.age = h.PNL0000;
        p.feeClassName = h.PFBMC00;
        p.bed = h.PCH0000;
        p.department = h.PKSMC00;
        // Outpatients have no account here: nothing is owed before collection (see amounts()).
        p.balance = inpatient ? QString::number(h.PZYYE00, 'f', 2) : QStringLiteral("0");
    }
    // The diagnosis comes from the earliest request (lowest JYYWID) that has one, using the ICD
    // name or the raw id when the code has no entry in the ICD table.
    const auto dx = m_db.firstRow(QStringLiteral("SELECT COALESCE(zd.JBMC00, a.ZDID00) AS ZDMC00 FROM JY_YW0000 a "
                                                 "LEFT JOIN XT_ICD900 zd ON zd.ICD900 = a.ZDID00 "
                                                 "WHERE a.MZZYBZ = ? AND a.ZYHGHH = ? AND a.ZDID00 IS NOT NULL AND a.ZDID00 <> '' "
                                                 "ORDER BY a.JYYWID LIMIT 1"),
        { row.patientType, row.number });
    if (dx)
        p.diagnosis = dx->text(QStringLiteral("ZDMC00")).trimmed();
    m_patient = p;
}

// Appends its two parameters at once, so it must be called at the point in the SQL where its ?
// marks fall; the column is inserted as given.
QString Collection::dateCondition(const QString &column, QVariantList &params) const
{
    params << m_from << m_to;
    return QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(column);
}

// Builds a single query from the settings, the filter and the patient scope: an inpatient by visit
// and ward; by patient id across visits when byPatient is set or for a check-up; otherwise by
// visit. Parameters are appended in the same order as the ? marks.
void Collection::loadRows()
{
    m_rows.clear();
    QVariantList params;
    std::vector<qint64> excluded = numbersOf(m_settings.excludedItems);
    // Adds a 0 so that NOT IN never receives an empty list.
    if (excluded.empty())
        excluded.push_back(0);
    QString sql
        = QStringLiteral("SELECT * FROM VW_JY_BBCJXX WHERE ZYHGHH <> '0' AND ZLXMID NOT IN (%1)").arg(placeholders(excluded.size()));
    for (qint64 e : excluded)
        params << e;
    if (m_settings.dateRestricted)
        sql += dateCondition(QStringLiteral("SQRQ00"), params);
    switch (m_filter) {
    case ListFilter::Waiting:
        sql += QStringLiteral(" AND JGZT00 = '0'");
        break;
    case ListFilter::Returned:
        sql += QStringLiteral(" AND JGZT00 = '3'");
        break;
    case ListFilter::Collected:
        sql += QStringLiteral(" AND JGZT00 NOT IN ('0', '3', '7')");
        break;
    }
    if (m_patient.patientType == u"1") {
        sql += QStringLiteral(" AND MZZYBZ = '1' AND ZYGHID = ? AND SQBQ00 = ?");
        params << m_patient.visitId << m_ward;
    } else if (m_settings.byPatient || m_patient.examination) {
        sql += QStringLiteral(" AND MZZYBZ = '0' AND BRID00 = ?");
        params << m_patient.patientId;
        if (m_patient.examination)
            sql += QStringLiteral(" AND SFTJ00 = 'Y'");
    } else {
        sql += QStringLiteral(" AND MZZYBZ = '0' AND ZYGHID = ?");
        params << m_patient.visitId;
    }
    sql += QStringLiteral(" ORDER BY SQRQ00 DESC, JYYWID");
    // Rows are preselected only for outpatients, and only when JY_JYCJSFBQX is "N" (the default
    // when it is unset).
    const bool preselect = m_patient.patientType == u"0" && m_params.getCS(QStringLiteral("JY_JYCJSFBQX"), QStringLiteral("N")) == u"N";
    m_db.forEach(sql, params, [&](const Row &r) {
        CollectionRow c;
        c.requestId = r.integer(QStringLiteral("JYYWID"));
        c.itemName = r.text(QStringLiteral("ZLXMJC")).trimmed();
        c.prefix = r.text(QStringLiteral("TXMQZ0")).trimmed();
        c.urgent = r.text(QStringLiteral("YXBZ00")).trimmed();
        // An empty urgency becomes "N", so save writes "N" instead of an empty value.
        if (c.urgent.isEmpty())
            c.urgent = QStringLiteral("N");
        c.barcode = r.text(QStringLiteral("TXM000")).trimmed();
        // savedBarcode keeps the stored barcode while scan edits barcode; undo and signOff work
        // from savedBarcode.
        c.savedBarcode = c.barcode;
        c.doctor = r.text(QStringLiteral("SQYSXM")).trimmed();
        c.amount = r.number(QStringLiteral("ZJE000"));
        c.specimen = r.text(QStringLiteral("BBMC00")).trimmed();
        c.quantity = r.text(QStringLiteral("BBCJL0")).trimmed();
        c.remark = r.text(QStringLiteral("BBSM00")).trimmed();
        c.requirement = r.text(QStringLiteral("CJBZ00")).trimmed();
        c.requestDate = r.text(QStringLiteral("KDRQ00")).trimmed();
        // The request date falls back to SQRQ00 when KDRQ00 is empty.
        if (c.requestDate.isEmpty())
            c.requestDate = r.text(QStringLiteral("SQRQ00")).trimmed();
        c.returnReason = r.text(QStringLiteral("THYY00")).trimmed();
        c.pickupSerial = r.text(QStringLiteral("QDXH00")).trimmed();
        c.chargeState = r.text(QStringLiteral("SFBZ00")).trimmed();
        c.order = r.integer(QStringLiteral("YJDJH0"));
        c.item = r.integer(QStringLiteral("ZLXMID"));
        c.patientId = r.integer(QStringLiteral("BRID00"));
        c.state = r.text(QStringLiteral("JGZT00")).trimmed();
        c.noTubeAllowed = r.text(QStringLiteral("SFTMWK")).trimmed();
        c.substitute = r.text(QStringLiteral("TDJTTM")).trimmed();
        c.tubeCharged = r.text(QStringLiteral("TMSFSF")).trimmed();
        c.colour = r.text(QStringLiteral("TXMYSZ")).trimmed();
        // This first tick follows the rules of selectAllRows passes 1 and 2 without removing
        // duplicates; selectAll below then recomputes every tick.
        c.ticked = preselect && isCollectable(c) && !(c.prefix.isEmpty() && c.noTubeAllowed == u"N");
        m_rows.push_back(c);
    });
    if (preselect && !m_rows.empty())
        selectAll();
}

// Looks up a group and rank for each distinct item from JY_CJGXST; items without an entry are left
// ungrouped. Manual ticks are overwritten.
void Collection::selectAll()
{
    std::map<qint64, CollectionGroup> groups;
    std::set<qint64> items;
    for (const CollectionRow &r : m_rows)
        items.insert(r.item);
    if (!items.empty()) {
        QVariantList params;
        for (qint64 i : items)
            params << i;
        m_db.forEach(QStringLiteral("SELECT ZLXMID, XMLB00, YXJB00 FROM JY_CJGXST WHERE ZLXMID IN (%1)").arg(placeholders(items.size())),
            params, [&](const Row &r) {
                groups[r.integer(QStringLiteral("ZLXMID"))]
                    = { r.text(QStringLiteral("XMLB00")).trimmed(), int(r.integer(QStringLiteral("YXJB00"))) };
            });
    }
    selectAllRows(m_rows, groups);
}

// Counts each order once, taking the amount of its first ticked row that has no barcode yet. With
// order 100 (rows of 30 and 30) and order 200 (a row of 12), the amount is 42. Each blood draw
// adds the draw item's DJ0000, or 0 when that is null.
Collection::Amounts Collection::amounts(int bloodDraws) const
{
    Amounts a;
    std::set<qint64> orders;
    for (const CollectionRow &r : m_rows)
        if (r.ticked && r.barcode.isEmpty() && orders.insert(r.order).second)
            a.amount += r.amount;
    if (bloodDraws > 0 && m_settings.bloodDrawShown())
        a.amount += bloodDraws
            * m_db.scalarText(QStringLiteral("SELECT COALESCE(DJ0000, 0) FROM BM_ZLZD00 WHERE ZLXMID = ?"), { m_settings.bloodDrawItem() })
                  .toDouble();
    // Outpatients have no prepaid account in this database: the fees are posted when the orders
    // are executed at collection, so nothing is owed beforehand.
    a.arrears = 0;
    return a;
}

// Looks up the category by the first two characters, then checks length and characters. Unless the
// barcode was already taken over, a tube on another patient's rows is refused or taken over after
// the user agrees. The barcode then goes onto every ticked, collectable row of this prefix or of
// the category's substitute prefix.
ScanOutcome Collection::scan(Interaction &ui, const QString &scanned)
{
    const QString code = scanned;
    const auto category = m_db.firstRow(QStringLiteral("SELECT TXMCD0, TDTXM0 FROM JY_TXMLB0 WHERE TXMQZ0 = ?"), { code.left(2) });
    if (!category || !barcodeFitsCategory(code, int(category->integer(QStringLiteral("TXMCD0"))))) {
        ui.warn(ctexts::badBarcode(), ctexts::hint());
        return { ScanOutcome::Refused, 0 };
    }
    const QString prefix = code.left(2);
    const QString substitute = category->text(QStringLiteral("TDTXM0")).trimmed();

    // The header patient is added too, so a list with no rows still counts that patient as its
    // own.
    std::set<qint64> ownPatients;
    for (const CollectionRow &r : m_rows)
        ownPatients.insert(r.patientId);
    ownPatients.insert(m_patient.patientId);
    if (!m_takenOver.contains(code)) {
        // The tube on another patient's rows (this patient's own rows are no question).
        std::optional<Row> other;
        // Takes the first foreign row in request order; rows of this patient's own are ignored.
        m_db.forEach(QStringLiteral("SELECT BRXM00, JGZT00, MZZYBZ, SFTJ00, BRID00 FROM JY_YW0000 WHERE TXM000 = ? ORDER BY JYYWID"),
            { code }, [&](const Row &r) {
                if (!other && !ownPatients.count(r.integer(QStringLiteral("BRID00"))))
                    other = r;
            });
        if (other) {
            const QString name = other->text(QStringLiteral("BRXM00")).trimmed();
            const QString state = other->text(QStringLiteral("JGZT00")).trimmed();
            // Any state other than 0, 1 or 7 means the tube has gone too far to be taken over.
            const bool processed = state != u"0" && state != u"1" && state != u"7";
            const bool cardHeld = m_settings.cardBeforeSave && state == u"1" && other->text(QStringLiteral("SFTJ00")) == u"N"
                && other->text(QStringLiteral("MZZYBZ")) == u"0";
            if (processed || cardHeld) {
                ui.warn(ctexts::tubeProcessed(name), ctexts::hint());
                return { ScanOutcome::Refused, 0 };
            }
            if (!ui.ask(ctexts::takeOverQuestion(name)))
                return { ScanOutcome::Declined, 0 };
            // Remembering the barcode stops a second scan from asking again; save then frees this
            // barcode from the other rows.
            m_takenOver << code;
        }
    }

    int filled = 0;
    bool held = false;
    for (CollectionRow &r : m_rows) {
        if (!r.ticked || !isCollectable(r))
            continue;
        // If category "05" has substitute "07", a "05…" barcode fills rows whose prefix is "05" or
        // "07".
        if (r.prefix != prefix && (substitute.isEmpty() || r.prefix != substitute))
            continue;
        // An empty row takes the code, the same code counts as already held, and a different code
        // asks the user once per row before replacing it.
        if (r.barcode.isEmpty()) {
            r.barcode = code;
            ++filled;
        } else if (r.barcode == code) {
            held = true;
        } else if (ui.ask(ctexts::replaceQuestion())) {
            r.barcode = code;
            ++filled;
        }
    }
    if (filled > 0)
        return { ScanOutcome::Filled, filled };
    if (held)
        return { ScanOutcome::Unchanged, 0 };
    ui.warn(ctexts::noMatch(), ctexts::hint());
    return { ScanOutcome::NoMatch, 0 };
}

// Applies only to outpatients with cardBeforeSave set. A visit found in SF_BRXXB0 passes;
// otherwise the card must read and belong to this patient.
bool Collection::checkCard(Interaction &ui)
{
    if (m_patient.patientType != u"0" || !m_settings.cardBeforeSave)
        return true;
    const bool registered
        = m_db.scalarText(QStringLiteral("SELECT COUNT(*) FROM SF_BRXXB0 WHERE GHID00 = ?"), { m_patient.visitId }) != u"0";
    if (registered)
        return true;
    const CardReader::Card card = m_card->read();
    if (!card.ok) {
        ui.warn(ctexts::insertCard(), ctexts::hint());
        return false;
    }
    if (card.patientId != m_patient.patientId) {
        ui.warn(ctexts::cardMismatch(), ctexts::hint());
        return false;
    }
    return true;
}

// Steps run in order: card check, arrears check, row checks, external charge outside any
// transaction, then one transaction that locks, frees takeovers, re-checks tubes, executes orders
// and updates rows. After the commit come the photo, the blood draw and a reload. Any refusal
// returns with saved false.
SaveOutcome Collection::save(Interaction &ui, const SaveOptions &options)
{
    SaveOutcome out;
    if (!m_patient.valid)
        return out;
    if (!checkCard(ui))
        return out;
    if (!m_patient.examination && m_patient.patientType == u"0") {
        const Amounts a = amounts(options.drawTicked ? options.drawQuantity : 0);
        if (a.arrears > 0.005) {
            ui.warn(ctexts::arrears(QString::number(a.arrears, 'f', 2)), ctexts::hint());
            return out;
        }
    }
    // These pointers into m_rows stay valid until loadRows at the end, since m_rows is not changed
    // before then.
    std::vector<const CollectionRow *> chosen;
    for (const CollectionRow &r : m_rows) {
        if (!r.ticked || !isCollectable(r))
            continue;
        // Every required tube is checked before anything is written.
        if (r.noTubeAllowed == u"N" && r.barcode.isEmpty()) {
            ui.warn(ctexts::barcodeRequired(), ctexts::hint());
            return out;
        }
        chosen.push_back(&r);
    }
    if (chosen.empty()) {
        ui.warn(ctexts::nothingTicked(), ctexts::hint());
        return out;
    }
    // The sets remove duplicates: each order, tube and patient appears once, in sorted order.
    std::set<qint64> orderSet;
    std::set<QString> tubeSet;
    std::set<qint64> patients;
    for (const CollectionRow *r : chosen) {
        orderSet.insert(r->order);
        if (!r->barcode.isEmpty())
            tubeSet.insert(r->barcode);
        patients.insert(r->patientId);
    }

    // An external system charges first, with no transaction of ours open; when it refuses, nothing
    // of the collection is written.
    if (m_settings.hisCharging()) {
        HisCharging::Charge c;
        c.mode = m_settings.hisMode;
        c.patientType = m_patient.patientType;
        c.number = m_patient.number;
        c.patientId = m_patient.patientId;
        c.department = m_session.departmentId;
        c.departmentInterfaceNo
            = m_db.scalarText(QStringLiteral("SELECT JKBH01 FROM BM_BMBM00 WHERE BMBH00 = ?"), { m_session.departmentId }, QString());
        c.staffCode = m_session.workNumber;
        // Only orders with a non-empty HISYJH are sent.
        for (qint64 o : orderSet) {
            const QString his
                = m_db.scalarText(QStringLiteral("SELECT HISYJH FROM YJ_YW0000 WHERE YJDJH0 = ?"), { o }, QString()).trimmed();
            if (!his.isEmpty())
                c.externalOrders << his;
        }
        for (const QString &t : tubeSet)
            c.tubes << t;
        c.bloodDraws = options.drawTicked && m_settings.bloodDrawShown() ? options.drawQuantity : 0;
        const HisCharging::Result result = m_his->charge(c);
        if (!result.ok) {
            // The second line of the message depends on whether the charge included tubes.
            ui.error(result.message + u'\n' + (c.tubes.isEmpty() ? ctexts::chargeFailed() : ctexts::tubeChargeFailed()), ctexts::hint());
            return out;
        }
    }

    QString refusal;
    try {
        Transaction tx(m_db);
        const QString date = m_db.serverDate();
        const QString time = m_db.serverTime();
        // Tubes and takeovers are merged into one sorted set and locked in that order.
        std::set<QString> locked;
        for (const QString &t : tubeSet)
            locked.insert(t);
        for (const QString &t : m_takenOver)
            locked.insert(t);
        for (const QString &t : locked)
            lockTube(m_db, t);
        // Every row carrying the barcode in state 0, 1 or 7, this patient's included, goes back to
        // waiting with no tube; rows further on keep their barcode.
        for (const QString &t : m_takenOver)
            m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = NULL, BBCYRQ = NULL, BBCYSJ = NULL, QDXH00 = NULL, JGZT00 = '0' "
                                     "WHERE TXM000 = ? AND JGZT00 IN ('0', '1', '7')"),
                { t });
        // The tube may meanwhile have gone onto another patient's rows at another workstation.
        for (const QString &t : tubeSet) {
            // Rows are locked for update; a row belonging to a patient not among the chosen rows
            // refuses the save through an application DbError, caught below.
            m_db.forEach(QStringLiteral("SELECT BRXM00, BRID00 FROM JY_YW0000 WHERE TXM000 = ?") + m_db.dialect().forUpdate(), { t },
                [&](const Row &r) {
                    if (refusal.isEmpty() && !patients.count(r.integer(QStringLiteral("BRID00"))))
                        refusal = ctexts::tubeTakenMeanwhile(r.text(QStringLiteral("BRXM00")).trimmed());
                });
            if (!refusal.isEmpty())
                throw DbError::application(refusal);
        }
        // Orders are executed only for plain outpatients without HIS charging, each order once,
        // and only while its state is 0, 1 or 2; the quantity falls back to 1 when SL0000 is
        // empty.
        const bool execute = m_patient.patientType == u"0" && !m_patient.examination && !m_settings.hisCharging();
        std::set<qint64> executed;
        for (const CollectionRow *r : chosen) {
            if (execute && executed.insert(r->order).second) {
                const auto order = m_db.firstRow(
                    QStringLiteral("SELECT SL0000, YJKSBH FROM YJ_YW0000 WHERE YJDJH0 = ? AND XMZT00 IN ('0', '1', '2')"), { r->order });
                if (order)
                    procs::executeOrder(m_db,
                        { r->order, r->barcode, order->number(QStringLiteral("SL0000"), 1), order->integer(QStringLiteral("YJKSBH")),
                            m_session.staffId, m_session.workNumber });
            }
            // Requiring state 0 or 3 means a row changed elsewhere updates nothing, which throws
            // and abandons the whole transaction. An empty barcode is written as NULL.
            const int n = m_db.exec(
                QStringLiteral("UPDATE JY_YW0000 SET TXM000 = ?, JGZT00 = '1', SGCJQZ = ?, BBCYRQ = ?, BBCYSJ = ?, BBCJR0 = ?, BBSDR0 = ?, "
                               "BBCJL0 = ?, BBSM00 = ?, YXBZ00 = ?, CJBZ00 = ? WHERE JYYWID = ? AND JGZT00 IN ('0', '3')"),
                { r->barcode.isEmpty() ? QVariant() : QVariant(r->barcode), m_settings.collectionPrefix, date, time, m_session.staffId,
                    m_session.staffId, r->quantity, r->remark, r->urgent, r->requirement, r->requestId });
            if (n != 1)
                throw DbError::application(ctexts::rowChangedMeanwhile(r->itemName));
            out.requests.push_back(r->requestId);
        }
        // In TOHIS mode every saved order is set to state '2'.
        if (m_settings.hisMode == u"TOHIS") {
            QVariantList ids;
            for (qint64 o : orderSet)
                ids << o;
            m_db.exec(QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '2' WHERE YJDJH0 IN (%1)").arg(placeholders(orderSet.size())), ids);
        }
        tx.commit();
    } catch (const DbError &e) {
        // On failure the request list is cleared, so the caller sees nothing as saved.
        out.requests.clear();
        ui.error(e.engineText(), ctexts::hint());
        return out;
    }
    out.saved = true;
    out.orders.assign(orderSet.begin(), orderSet.end());
    for (const QString &t : tubeSet)
        out.tubes << t;
    // The photo and the blood draw run after the commit, so neither can undo the saved collection.
    m_takenOver.clear();
    if (m_settings.takePhoto)
        storePhoto(out);
    createBloodDraw(ui, options, out);
    loadRows();
    return out;
}

// Returns empty for an index outside the rows, or when the row has no photo.
QByteArray Collection::photo(int index)
{
    if (index < 0 || size_t(index) >= m_rows.size())
        return {};
    const auto row = m_db.firstRow(QStringLiteral("SELECT p.EPHOTO FROM JY_YW0000 y JOIN JY_BRXMPC p ON p.PICID0 = y.PICID0 "
                                                  "WHERE y.JYYWID = ?"),
        { m_rows[size_t(index)].requestId });
    return row ? row->value(QStringLiteral("EPHOTO")).toByteArray() : QByteArray();
}

// A failed or empty capture only sets photoMessage. Otherwise one photo row is stored and linked
// to every saved request in the same transaction.
void Collection::storePhoto(SaveOutcome &out)
{
    const PatientCamera::Still still = m_camera->capture();
    if (!still.ok || still.jpeg.isEmpty()) {
        out.photoMessage = still.message.isEmpty() ? ctexts::cameraNotConfigured() : still.message;
        return;
    }
    Transaction tx(m_db);
    const qint64 id = m_db.nextval(QStringLiteral("SQ_JY_YW0000_PICID0"));
    m_db.exec(QStringLiteral("INSERT INTO JY_BRXMPC (PICID0, EPHOTO, PZRQ00, PZSJ00, PZR000) VALUES (?, ?, ?, ?, ?)"),
        { id, still.jpeg, m_db.serverDate(), m_db.serverTime(), m_session.staffId });
    QVariantList params { id };
    for (qint64 r : out.requests)
        params << r;
    m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET PICID0 = ? WHERE JYYWID IN (%1)").arg(placeholders(out.requests.size())), params);
    tx.commit();
}

// Runs only when the draw option is shown and ticked with a positive quantity, for a patient who
// is not a check-up, and outside TO_ZHIYHIS mode. It creates the draw order for the visit and
// executes it in its own transaction. For fee class "99" it also sets YJLRBZ to 'T' on the order
// and SFTJ00 to 'Y' on its requests. A failure is shown, and the collection stays saved.
void Collection::createBloodDraw(Interaction &ui, const SaveOptions &options, SaveOutcome &out)
{
    if (!m_settings.bloodDrawShown() || !options.drawTicked || options.drawQuantity <= 0 || m_patient.examination
        || m_settings.hisMode == u"TO_ZHIYHIS")
        return;
    bool drawnTube = false;
    // Needs at least one saved tube with a draw prefix; with prefixes {"05"}, the tube
    // "0512345678" qualifies.
    for (const QString &t : out.tubes)
        drawnTube = drawnTube || m_settings.drawPrefixes.contains(t.left(2));
    if (!drawnTube)
        return;
    try {
        Transaction tx(m_db);
        procs::RequestOrder r;
        r.pzlxmid = m_settings.bloodDrawItem();
        r.pghid00 = m_patient.visitId;
        r.Pzdmc00 = m_patient.diagnosis;
        r.pmzzybz = QStringLiteral("0");
        r.pkdys00 = m_session.staffId;
        r.pkdksbh = m_session.departmentId;
        r.pyjksbh = m_session.departmentId;
        r.psl0000 = options.drawQuantity;
        r.Pczy000 = m_session.staffId;
        const qint64 order = procs::SP_YS_JYSQWH(m_db, r);
        if (m_patient.feeClass == u"99") {
            m_db.exec(QStringLiteral("UPDATE YJ_YW0000 SET YJLRBZ = 'T' WHERE YJDJH0 = ?"), { order });
            m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET SFTJ00 = 'Y' WHERE YJDJH0 = ?"), { order });
        }
        procs::executeOrder(
            m_db, { order, QString(), double(options.drawQuantity), m_session.departmentId, m_session.staffId, m_session.workNumber });
        tx.commit();
        out.drawOrder = order;
    } catch (const DbError &e) {
        ui.error(e.engineText(), ctexts::hint());
    }
}

// A saved barcode undoes every row carrying that tube, so all items sharing it go together; a row
// without one is undone by its request id. Rows in states 2, 4, 5, 6, 8 or 9 block the undo.
// Otherwise the tube charge procedure runs first, then the collection fields are cleared and the
// state returns to '0'.
bool Collection::undo(Interaction &ui, int index)
{
    if (index < 0 || index >= int(m_rows.size()) || !m_patient.valid)
        return false;
    if (!checkCard(ui))
        return false;
    const CollectionRow row = m_rows[size_t(index)];
    const QString code = row.savedBarcode;
    const QString key = code.isEmpty() ? QStringLiteral("JYYWID = ?") : QStringLiteral("TXM000 = ?");
    const QVariant keyValue = code.isEmpty() ? QVariant(row.requestId) : QVariant(code);
    bool sent = false;
    try {
        Transaction tx(m_db);
        if (!code.isEmpty())
            lockTube(m_db, code);
        // The empty callback is deliberate: the query is run only to take row locks.
        m_db.forEach(
            QStringLiteral("SELECT JYYWID FROM JY_YW0000 WHERE ") + key + m_db.dialect().forUpdate(), { keyValue }, [](const Row &) {});
        sent = m_db.scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE ") + key
                       + QStringLiteral(" AND JGZT00 IN ('2', '4', '5', '6', '8', '9')"),
                   { keyValue })
            != u"0";
        if (sent) {
            // The rollback happens here, and the warning is shown after leaving the transaction.
            tx.rollback();
        } else {
            if (!code.isEmpty())
                procs::SP_JY_TXM000_CHARGE(
                    m_db, { code, row.order, m_session.staffId, QStringLiteral("1"), m_session.departmentId, row.tubeCharged });
            m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = NULL, BBCYRQ = NULL, BBCYSJ = NULL, BBCJR0 = NULL, BBCJL0 = NULL, "
                                     "BBSM00 = NULL, CJBZ00 = NULL, JGZT00 = '0', QDXH00 = NULL WHERE ")
                    + key,
                { keyValue });
            tx.commit();
        }
    } catch (const DbError &e) {
        ui.error(e.engineText(), ctexts::hint());
        return false;
    }
    if (sent) {
        ui.warn(ctexts::alreadySent(), ctexts::hint());
        return false;
    }
    loadRows();
    return true;
}

// Covers the saved tubes of the loaded rows. Rows already in state 1 match the update too, so the
// count is of rows touched, not of rows changed.
int Collection::signOff()
{
    std::set<QString> tubes;
    for (const CollectionRow &r : m_rows)
        if (!r.savedBarcode.isEmpty())
            tubes.insert(r.savedBarcode);
    int n = 0;
    {
        Transaction tx(m_db);
        // Only tubes still on the way: a tube the laboratory has taken keeps its state.
        for (const QString &t : tubes)
            n += m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '1' WHERE TXM000 = ? AND JGZT00 IN ('1', '9')"), { t });
        tx.commit();
    }
    loadRows();
    return n;
}

// Gives the prefix name for today's weekday, taken from the server date, or empty when none is
// set.
QString Collection::pickupPrefixName()
{
    return m_db
        .scalarText(QStringLiteral("SELECT QZMC00 FROM JY_QDXHQZ WHERE CJXQ00 = ?"), { weekdayName(m_db.serverNow().date()) }, QString())
        .trimmed();
}

// With rows loaded, it returns the first row's stored serial. Otherwise it returns "0" when today
// has no prefix. Otherwise it returns the current sequence value, drawing a new one only when the
// sequence has not been used yet: a PostgreSQL sequence with is_called false, or an XT_SEQUENCE
// value below 1.
QString Collection::pickupSerial()
{
    if (!m_rows.empty())
        return m_rows.front().pickupSerial;
    const bool prefixed
        = m_db.scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_QDXHQZ WHERE CJXQ00 = ?"), { weekdayName(m_db.serverNow().date()) })
        != u"0";
    if (!prefixed)
        return QStringLiteral("0");
    qint64 current = -1;
    if (m_db.isPostgres())
        current = m_db.scalarText(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE -1 END FROM seq_jy_yw0000_qdxh00"), {},
                          QStringLiteral("-1"))
                      .toLongLong();
    else {
        current = m_db.scalarText(
                          QStringLiteral("SELECT VALUE0 FROM XT_SEQUENCE WHERE NAME00 = 'SEQ_JY_YW0000_QDXH00'"), {}, QStringLiteral("-1"))
                      .toLongLong();
        if (current < 1)
            current = -1;
    }
    if (current == -1)
        current = m_db.nextval(QStringLiteral("SEQ_JY_YW0000_QDXH00"));
    return QString::number(current);
}

// Builds an A4 portrait list with 10 mm margins. DISTINCT gives one line per tube and item, and
// lines are numbered by a running count.
std::unique_ptr<ListDocument> Collection::deliveryList(const QString &from, const QString &to, qint64 ward)
{
    auto doc = std::make_unique<ListDocument>();
    doc->layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    doc->heading = ctexts::deliveryListTitle();
    doc->headerLines << ctexts::period(dottedDate(from), dottedDate(to));
    doc->columnTitles = { QStringLiteral("序号"), QStringLiteral("条形码"), QStringLiteral("姓名"), QStringLiteral("床号"),
        QStringLiteral("住院号"), QStringLiteral("检验项目"), QStringLiteral("标本"), QStringLiteral("采集时间") };
    doc->columnWidths = { 10, 24, 18, 10, 22, 0, 16, 30 };
    int n = 0;
    m_db.forEach(QStringLiteral("SELECT DISTINCT TXM000, BRXM00, CH0000, ZYHGHH, ZLXMJC, BBMC00, BBCYRQ, BBCYSJ FROM VW_JY_BQSJD0 "
                                "WHERE SQRQ00 BETWEEN ? AND ? AND SQBQ00 = ? ORDER BY CH0000, TXM000, ZLXMJC"),
        { from, to, ward }, [&](const Row &r) {
            doc->rows.push_back({ QString::number(++n), r.text(QStringLiteral("TXM000")), r.text(QStringLiteral("BRXM00")).trimmed(),
                r.text(QStringLiteral("CH0000")).trimmed(), r.text(QStringLiteral("ZYHGHH")).trimmed(),
                r.text(QStringLiteral("ZLXMJC")).trimmed(), r.text(QStringLiteral("BBMC00")).trimmed(),
                r.text(QStringLiteral("BBCYRQ")) + u' ' + r.text(QStringLiteral("BBCYSJ")) });
        });
    return doc;
}

// Stamps CJDYRQ with the server date and time joined together, for collected (state 1) inpatient
// rows of this ward and period.
void Collection::markDelivered(const QString &from, const QString &to, qint64 ward)
{
    Transaction tx(m_db);
    m_db.exec(
        QStringLiteral("UPDATE JY_YW0000 SET CJDYRQ = ? WHERE JGZT00 = '1' AND MZZYBZ = '1' AND SQRQ00 BETWEEN ? AND ? AND SQBQ00 = ?"),
        { m_db.serverDate() + m_db.serverTime(), from, to, ward });
    tx.commit();
}

// Lists waiting (state 0) inpatient rows of the ward and period, sorted by bed, then request date,
// then request id.
std::unique_ptr<ListDocument> Collection::uncollectedList(const QString &from, const QString &to, qint64 ward)
{
    auto doc = std::make_unique<ListDocument>();
    doc->layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    doc->heading = ctexts::uncollectedListTitle();
    doc->headerLines << ctexts::period(dottedDate(from), dottedDate(to));
    doc->columnTitles = { QStringLiteral("序号"), QStringLiteral("床号"), QStringLiteral("姓名"), QStringLiteral("住院号"),
        QStringLiteral("检验项目"), QStringLiteral("标本"), QStringLiteral("申请日期") };
    doc->columnWidths = { 10, 12, 20, 24, 0, 18, 22 };
    int n = 0;
    m_db.forEach(
        QStringLiteral("SELECT CH0000, BRXM00, ZYHGHH, ZLXMJC, BBMC00, SQRQ00 FROM VW_JY_BBCJXX WHERE JGZT00 = '0' AND MZZYBZ = '1' "
                       "AND SQRQ00 BETWEEN ? AND ? AND SQBQ00 = ? ORDER BY CH0000, SQRQ00, JYYWID"),
        { from, to, ward }, [&](const Row &r) {
            doc->rows.push_back(
                { QString::number(++n), r.text(QStringLiteral("CH0000")).trimmed(), r.text(QStringLiteral("BRXM00")).trimmed(),
                    r.text(QStringLiteral("ZYHGHH")).trimmed(), r.text(QStringLiteral("ZLXMJC")).trimmed(),
                    r.text(QStringLiteral("BBMC00")).trimmed(), dottedDate(r.text(QStringLiteral("SQRQ00"))) });
        });
    return doc;
}

// Joins the saved order numbers, in ascending order, with commas, or returns "0" when none were
// saved.
QString Collection::orderList(const SaveOutcome &saved) const
{
    if (saved.orders.empty())
        return QStringLiteral("0");
    QStringList parts;
    for (qint64 o : saved.orders)
        parts << QString::number(o);
    return parts.join(u',');
}

} // namespace lis::specimen
