/*
 * A database fixture for workbench tests. SetUp pins the server clock to the day date() returns
 * and signs the session in as kMe. It then seeds staff, groups, instruments, per-instrument
 * rights, report items with reference rows, and the treatment items mapped to them. request() and
 * result() insert requests and result rows with defaults, so each test writes only what it varies.
 * The session and the scripted interaction are handed to the code under test.
 */
#pragma once

#include "DbTest.h"
#include "ScriptedInteraction.h"
#include "core/Session.h"

#include <QDateTime>

namespace lis::test {

// A small laboratory for the workbench: instruments XS and SH, a blood count (white cells,
// haemoglobin, a calculated item, a parallel-range item) and a glucose, a urine test of text type,
// two technicians and a reviewer with their rights, and tubes numbered or waiting in every state.
class WorkbenchTest : public DbTest {
protected:
    static constexpr qint64 kMe = 2; // 李娜: XSYQ, BBPY, JGXG on XS
    static constexpr qint64 kColleague = 3; // 王芳: every right on XS and SH
    static constexpr qint64 kNoRights = 4; // 刘静: sees XS, nothing else

    // The same day the clock is pinned to; it serves as request date, test date and result date.
    QString date() const { return QStringLiteral("20260105"); }

    void SetUp() override
    {
        DbTest::SetUp();
        // A fixed server time makes stamped times predictable, for example BGSJ00 as 09:30:00
        // after a recompute.
        db().pinServerNow(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 0)));
        session.staffId = kMe;
        session.staffName = QStringLiteral("李娜");
        // Staff numbers 2, 3 and 4 are kMe, kColleague and kNoRights.
        exec("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00) VALUES (2, '1001', '李娜'), (3, '1002', '王芳'), (4, '2001', '刘静')");
        exec("INSERT INTO BM_JYZYZB (ZYZBID, ZYZBMC, SYBZ00) VALUES (1, '临检组', 'Y'), (2, '生化组', 'Y')");
        // OL has YXBZ00 'N', though kMe holds right 1 on it below.
        exec("INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, ZYZBID, YXBZ00) VALUES ('XS', '血球仪', '血球仪', 1, 'Y'), "
             "('SH', '生化仪', '生化仪', 2, 'Y'), ('OL', '旧仪器', '旧仪器', 1, 'N')");
        exec("INSERT INTO JY_QXZD00 (QXID00, QXLX00, QXGNDH) VALUES (1, 'JGCL', 'XSYQ'), (2, 'JGCL', 'BBPY'), (3, 'JGCL', 'JGXG'), "
             "(4, 'JGCL', 'CKJM')");
        // kMe holds rights 1–3 on XS and 1 on OL, kColleague 1–4 on XS and 1 on SH, and kNoRights
        // only 1 on XS.
        exec("INSERT INTO JY_YGQXZD (YGBH00, YQDH00, QXID00) VALUES (2, 'XS', 1), (2, 'XS', 2), (2, 'XS', 3), (2, 'OL', 1), "
             "(3, 'XS', 1), (3, 'XS', 2), (3, 'XS', 3), (3, 'XS', 4), (3, 'SH', 1), (4, 'XS', 1)");
        // JGLX00 gives the item types used: 'N' for 101, 102, 104 and 201, 'C' for the calculated
        // 103, and 'L' for 105, whose QSZ000 is "阴性". Only 104 has CKZBL0 'Y'.
        exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, DW0000, QSZ000, DYSX00, SYBZ00, CKZBL0) VALUES "
             "(101, 'XS', '白细胞', 'N', '10^9/L', NULL, 1, 'Y', 'N'), (102, 'XS', '血红蛋白', 'N', 'g/L', NULL, 2, 'Y', 'N'), "
             "(103, 'XS', '平均血红蛋白浓度', 'C', 'g/L', NULL, 3, 'Y', 'N'), (104, 'XS', '血小板分布', 'N', '%', NULL, 4, 'Y', 'Y'), "
             "(105, 'XS', '潜血', 'L', NULL, '阴性', 5, 'Y', 'N'), (201, 'SH', '葡萄糖', 'N', 'mmol/L', NULL, 1, 'Y', 'N')");
        // Item 105's reference row has no numeric limits, only the text range.
        exec("INSERT INTO JY_XMCKZ0 (ID0000, BGXMID, XBDM00, CKXX00, CKSX00, CKFW00) VALUES (1, 101, 'W', '5', '10', '5-10'), "
             "(2, 102, 'W', '110', '160', '110-160'), (3, 103, 'W', '320', '360', '320-360'), (4, 104, 'W', '9', '17', '9-17'), "
             "(5, 105, 'W', NULL, NULL, '阴性')");
        exec("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC) VALUES (1, '血常规'), (2, '血糖')");
        // Treatment 1 covers the five XS items and treatment 2 the single SH item.
        exec("INSERT INTO JY_ZLBGDY (ZLXMID, YQDH00, BGXMID) VALUES (1, 'XS', 101), (1, 'XS', 102), (1, 'XS', 103), (1, 'XS', 104), "
             "(1, 'XS', 105), (2, 'SH', 201)");
    }

    // The SQL is read as UTF-8 so Chinese literals survive.
    void exec(const char *sql, const Params &params = {}) { db().exec(QString::fromUtf8(sql), params); }

    // Meant for designated initializers, so a test names only the fields it changes; id has no
    // default.
    struct Req {
        qint64 id;
        qint64 treatment = 1;
        // nullptr stores NULL, for a tube without a barcode.
        const char *barcode = nullptr;
        const char *state = "2";
        const char *patientType = "1";
        const char *healthCheck = "N";
        // nullptr leaves the request unnumbered: the sample number, test date and instrument are
        // all stored as NULL.
        const char *sample = nullptr;
        const char *urgent = "N";
        const char *name = "张三";
        const char *confidential = "N";
        // 0 stores no reporter (NULL).
        qint64 reporter = 0;
        // nullptr uses date() when a sample is given.
        const char *testDate = nullptr;
    };
    void request(const Req &r)
    {
        const QString sample = r.sample ? QString::fromLatin1(r.sample) : QString();
        // The patient id is 100 + id, and the hospital number is "Z" plus id padded to four digits
        // (id 1 gives Z0001). The instrument is the sample's first two letters (XS0001 gives XS).
        db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, ZLXMID, BRID00, BRXM00, XB0000, CSRQ00, MZZYBZ, SFTJ00, ZYHGHH, "
                                 "TXM000, SGCJQZ, JGZT00, SFBZ00, BBSDRQ, BBSDSJ, BBID00, YBH000, PYRQ00, YQDH00, YXBZ00, SFJM00, BGR000) "
                                 "VALUES (?, ?, ?, ?, 'M', '19800101', ?, ?, ?, ?, 'NO', ?, '2', ?, '08:00:00', '01', ?, ?, ?, ?, ?, ?)"),
            { r.id, r.treatment, 100 + r.id, QString::fromUtf8(r.name), QString::fromLatin1(r.patientType),
                QString::fromLatin1(r.healthCheck), QStringLiteral("Z%1").arg(r.id, 4, 10, QLatin1Char('0')),
                r.barcode ? QVariant(QString::fromLatin1(r.barcode)) : QVariant(), QString::fromLatin1(r.state), date(),
                sample.isEmpty() ? QVariant() : QVariant(sample),
                sample.isEmpty() ? QVariant() : QVariant(r.testDate ? QString::fromLatin1(r.testDate) : date()),
                sample.isEmpty() ? QVariant() : QVariant(sample.left(2)), QString::fromLatin1(r.urgent),
                QString::fromLatin1(r.confidential), r.reporter ? QVariant(r.reporter) : QVariant() });
    }
    // A working (or final) result row of a sample.
    void result(const char *sample, qint64 item, qint64 request, const char *value, bool final = false, int sector = 0, int cup = 0)
    {
        // A final row also gets JGID00 = 1000 + item × 100 + request; for item 101 of request 1
        // that is 11101. SFDY00 is "Y" only when request is positive. A null value, sector 0 or
        // cup 0 stores NULL.
        db().exec(QStringLiteral("INSERT INTO %1 (%2JYYWID, PYRQ00, YBH000, BGXMID, YQDH00, JYJG00, SFDY00, FSBZ00, SECTOR, CUPNUM) "
                                 "VALUES (%3?, ?, ?, ?, ?, ?, ?, 'Y', ?, ?)")
                      .arg(final ? QStringLiteral("JY_JYJG00") : QStringLiteral("JY_JYJG00_TEMP"),
                          final ? QStringLiteral("JGID00, ") : QString(), final ? QStringLiteral("?, ") : QString()),
            (final ? Params { 1000 + item * 100 + request } : Params {})
                + Params { request, date(), QString::fromLatin1(sample), item, QString::fromLatin1(sample).left(2),
                    value ? QVariant(QString::fromUtf8(value)) : QVariant(), request > 0 ? QStringLiteral("Y") : QStringLiteral("N"),
                    sector ? QVariant(sector) : QVariant(), cup ? QVariant(cup) : QVariant() });
    }

    Session session;
    ScriptedInteraction ui;
};

} // namespace lis::test
