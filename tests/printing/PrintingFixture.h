/*
 * Builds the small laboratory that printing tests run against, and offers helpers to add reviewed
 * requests and to read back their state and print count. SetUp pins the server clock at 2025-12-13
 * 09:30:00 before inserting any rows, and every barcode date, patient age and collection time the
 * tests expect follows from that moment. Each test gets its own ScriptedInteraction and temporary
 * folder, which it passes with db() and a sink of its choice into a PrintEnvironment.
 */
#pragma once

#include "DbTest.h"
#include "ScriptedInteraction.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lis::test {

// A small laboratory: one hospital row, instrument XS with two report items, a reviewed sample
// XS0001 (two requests, state 6, results in JY_JYJG00) and an outpatient order waiting for its
// tube (order 9001, category 11, serum).
class PrintingTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Database &d = db();
        // Pinned before anything is numbered or printed: 2025-12-13 is day 347 of 2025, which
        // gives labelled tubes numbers like 1153470001 and makes the patient born 1980-01-01 show
        // as 45.
        d.pinServerNow(QDateTime(QDate(2025, 12, 13), QTime(9, 30, 0)));
        d.exec(QStringLiteral("INSERT INTO XT_YYXX00 (YYID00, YYQC00, YYJC00, FLAG00) VALUES ('1', '示范市人民医院', '示范医院', '1')"));
        d.exec(QStringLiteral(
            "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00) VALUES (11, '1001', '李检验', 1), (12, '1002', '王审核', 1)"));
        d.exec(QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00) VALUES (1, '检验科'), (20, '内科')"));
        d.exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('01', '血清')"));
        d.exec(QStringLiteral(
            "INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBH00) VALUES (501, '501', '肝功能', '4'), (502, '502', '血常规', '4')"));
        d.exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, BGMC00) VALUES ('XS', '血球分析仪', '血球', 'JY_XSBG')"));
        d.exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, YWMC00, DW0000, DYSX00) VALUES "
                              "(1, 'XS', '白细胞', 'WBC', '10^9/L', 1), (2, 'XS', '血红蛋白', 'HGB', 'g/L', 2)"));
        d.exec(QStringLiteral("INSERT INTO JY_TXMLB0 (TXMQZ0, TXMMC0, TXMCD0) VALUES ('11', '红管', 10)"));
        // Only item 501 is tied to tube prefix 11; item 502 gets no row here, so order 9002 has no
        // category and label printing warns about it instead of numbering it.
        d.exec(QStringLiteral("INSERT INTO JY_TXMDY0 (ZLXMID, TXMQZ0) VALUES (501, '11')"));
        // Requests 101 and 102 share sample XS0001 and the fixed tube 1125001234, so they form one
        // tube with two items.
        addReviewedRequest(101, QStringLiteral("XS0001"), 502);
        addReviewedRequest(102, QStringLiteral("XS0001"), 501);
        d.exec(
            QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, JYYWID, PYRQ00, YBH000, BGXMID, YQDH00, JYJG00, JGDW00, CKFW00, JGZCBZ) VALUES "
                           "(1, 101, '20251213', 'XS0001', 1, 'XS', '12.5', '10^9/L', '4.0--10.0', '↑'), "
                           "(2, 101, '20251213', 'XS0001', 2, 'XS', '130', 'g/L', '115--150', '')"));
        // Orders 9001 and 9002 get requests 201 and 202 in state 0 with no TXM000, so both are
        // still waiting for a tube.
        d.exec(QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, MZZYBZ) VALUES (9001, 501, 7, '0'), (9002, 502, 7, '0')"));
        d.exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, YJDJH0, ZLXMID, BRID00, BRXM00, XB0000, CSRQ00, MZZYBZ, ZYGHID, ZYHGHH, "
                              "SQRQ00, SQKS00, BBID00, JGZT00) VALUES "
                              "(201, 9001, 501, 7, '赵六', 'F', '19800101', '0', 70, 'MZ0070', '20251213', 20, '01', '0'), "
                              "(202, 9002, 502, 7, '赵六', 'F', '19800101', '0', 70, 'MZ0070', '20251213', 20, '01', '0')"));
    }

    // Inserts a request for patient 5 on tube 1125001234 with order number id + 8000 (101 gives
    // 8101), so a test can name the request's order without another parameter; BGR000 and BGJYR0
    // point at staff 11 and 12.
    void addReviewedRequest(qint64 id, const QString &sample, qint64 item, const QString &state = QStringLiteral("6"))
    {
        db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, YJDJH0, ZLXMID, BRID00, BRXM00, XB0000, CSRQ00, MZZYBZ, ZYHGHH, SQKS00, "
                                 "BBID00, TXM000, YQDH00, YBH000, PYRQ00, JGZT00, BGR000, BGJYR0, CBGRQ0, CBGSJ0, SQRQ00) "
                                 "VALUES (?, ?, ?, 5, '张三', 'M', '19900315', '0', 'MZ0005', 20, '01', '1125001234', 'XS', ?, '20251213', "
                                 "?, 11, 12, '20251213', '09:00:00', '20251213')"),
            { id, id + 8000, item, sample, state });
    }

    QString state(qint64 id) { return db().scalarText(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = ?"), { id }); }
    qint64 printCount(qint64 id)
    {
        // A request never printed has DYCS00 NULL, which is read here as 0.
        return db().scalar(QStringLiteral("SELECT COALESCE(DYCS00, 0) FROM JY_YW0000 WHERE JYYWID = ?"), { id }).toLongLong();
    }

    // Keeps a copy of an output file when LIS_PRINTING_OUTPUT_DIR names a folder (to look at it).
    static void keepOutput(const QString &path)
    {
        const QString dir = qEnvironmentVariable("LIS_PRINTING_OUTPUT_DIR");
        if (dir.isEmpty())
            return;
        const QString target = QDir(dir).filePath(QFileInfo(path).fileName());
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(target);
        QFile::copy(path, target);
    }

    ScriptedInteraction ui;
    QTemporaryDir tmp;
};

} // namespace lis::test
