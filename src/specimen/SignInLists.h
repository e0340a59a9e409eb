#pragma once

#include "printing/ListLayout.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace lis {

class Database;
struct PrintEnvironment;
struct Session;

namespace specimen {

// The four sheets of the list printing window (签收单打印).
enum class SheetKind {
    SpecimenSignIn, // 标本签收单: inpatient tubes signed in, by sign-in time, by requesting department
    WorkSheet, // 上机操作单: tubes signed in for the benches, by sign-in time and professional group
    ReportReceipt, // 报告签收单: reports by report time, for the ward (or the outpatients) to sign for
    RequestSheet, // 申请单: requests by request time
};

// Whose rows a sheet lists.
enum class PatientKind { All, Outpatient, Inpatient, Examination };

struct SheetQuery {
    SheetKind sheet = SheetKind::SpecimenSignIn;
    QString fromDate, toDate; // YYYYMMDD
    // With a time range the sheet takes what lies between fromDate fromTime and toDate toTime;
    // without, whole days.
    bool withTime = false;
    QString fromTime = QStringLiteral("00:00:00"), toTime = QStringLiteral("23:59:59");
    qint64 ward = 0; // SQBQ00; 0 = every ward
    PatientKind patients = PatientKind::All; // not for the specimen sign-in sheet, which lists inpatients
    qint64 group = 0; // work sheet: ZYZBID; 0 = every group
    bool byDepartment = true; // specimen sign-in sheet: grouped by requesting department (JY_BQBBQSD) or not (_NOKS)
};

// One printed line: one tube (or one request without a tube) with the item names of its rows
// joined in XMMC00, and the request rows it stands for.
struct SheetLine {
    QMap<QString, QString> fields;
    std::vector<qint64> requests; // JYYWID
};

// The printed lists of specimen sign-in: the sign-in list of a ward that the sign-in window prints
// (签收打印), and the four sheets of the list printing window. Every list is laid out by its
// layout file in reports/; a missing layout is reported and nothing is printed.
class SignInLists {
public:
    SignInLists(Database &db, const Session &session);

    // The first sign-in day of a sign-in list: yesterday by the server's clock (YYYYMMDD).
    QString signInListSince();
    // The wards with tubes on a sign-in list: signed in since yesterday (server date).
    std::vector<std::pair<qint64, QString>> signInWards();
    // The sign-in list of a ward: its inpatient tubes signed in since yesterday and not yet numbered,
    // only those of microbiology groups (a group name containing 细菌) when asked.
    std::vector<SheetLine> signInList(qint64 ward, bool microbiologyOnly);
    // Prints the list (layout JY_JYKBBQS); when it went out, its rows and no others get the print
    // time in QSDYRQ, in one short transaction after the print. True when printed.
    bool printSignInList(const PrintEnvironment &env, qint64 ward, bool microbiologyOnly);

    // Wards and professional groups for the window's choices.
    std::vector<std::pair<qint64, QString>> wards();
    std::vector<std::pair<qint64, QString>> groups();
    // The lines a sheet prints, in print order.
    std::vector<SheetLine> sheetLines(const SheetQuery &query);
    // Prints a sheet through its layout. True when printed.
    bool printSheet(const PrintEnvironment &env, const SheetQuery &query);
    // The sheet as it would print (fields and lines); nullopt after a message when its layout is
    // missing or faulty or it has no lines.
    std::optional<ListSheetDocument> sheetDocument(const PrintEnvironment &env, const SheetQuery &query);

    static QString layoutName(const SheetQuery &query);
    static QString sheetName(SheetKind sheet);
    // The fields each line of a sheet carries (what its layout's columns may name).
    static QStringList lineFields(SheetKind sheet);
    static QStringList signInListFields();

private:
    std::vector<SheetLine> readLines(const QString &sql, const QVariantList &params, bool perRequest);
    // The document of a list: its layout (a missing one is reported and nothing is read), then its
    // lines (none: reported); the request rows of the lines go to *requests.
    std::optional<ListSheetDocument> document(const PrintEnvironment &env, const QString &layout, const QStringList &fields,
        const std::function<std::vector<SheetLine>()> &read, QMap<QString, QString> sheetFields, std::vector<qint64> *requests);
    QString wardName(qint64 ward);

    Database &m_db;
    const Session &m_session;
};

// The lines of a list on screen, in the columns of its kind (screenColumns).
class SheetLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetLinesModel(QObject *parent = nullptr);
    void setLines(std::vector<SheetLine> lines, QStringList columns);
    const std::vector<SheetLine> &lines() const { return m_lines; }
    const QStringList &columns() const { return m_columns; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The fields a list shows on screen.
    static QStringList screenColumns(SheetKind sheet);
    static QStringList signInListColumns();

private:
    std::vector<SheetLine> m_lines;
    QStringList m_columns;
};

} // namespace specimen
} // namespace lis
