#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace lis {
class Database;
}

namespace lis::procs {

// Tube barcode numbering: the one numbering of the house, used by the label printing and by
// SP_JY_JYTXM0.
//
// A barcode is all digits (so the label prints it in code set C) and is laid out as
//
//     PP  YDDD  SSSS      e.g. 11 5347 0012
//
//   PP    the barcode category prefix (JY_TXMLB0.TXMQZ0), two characters: the category stays
//         recognisable from the first two characters, as everything downstream expects;
//   YDDD  last digit of the year and the day of the year (001-366) of the server date the tube is
//         labelled: two tubes of the same category get the same number only ten years apart;
//   SSSS  serial 0001-9999 drawn from the named business number SEQ_JY_TXM000_<PP> (one sequence
//         per category, created on first use), taken modulo 10000 and skipping 0000.
//
// Ten characters fit TXM000 (text 10). The serial comes from a sequence, so two workstations
// drawing at the same moment never get the same number; a number still in use by a request row is
// skipped, so the sequence may run round without handing out a barcode twice; when every serial of
// a day is in use the draw fails.
QString composeBarcode(const QString &prefix, const QDate &day, qint64 serial);
// Draws the next free barcode of a category on the server's date. Throws DbError when the prefix
// is not two digits or letters, or when the day's serials are used up.
QString nextBarcode(Database &db, const QString &prefix);
// The sequence that numbers a category's tubes.
QString barcodeSequenceName(const QString &prefix);

// The prefix of the tube maker in force (JY_SGCJZD.DQZY00 "Y"), which collection stamps on the
// request rows (SGCJQZ) and numbering and sign-in look for; "NO" when no maker is current.
QString currentTubeMakerPrefix(Database &db);

// The tubes the requests of some orders go into: the rows still waiting (state "0") without a
// barcode, one tube per visit, barcode category and specimen. Rows that have a barcode keep it;
// returned and deleted requests and refunded orders are left out.
struct TubeToNumber {
    QString prefix; // the category
    std::vector<qint64> requests; // JYYWID
};
struct TubePlan {
    std::vector<TubeToNumber> tubes;
    QStringList uncategorised; // item names of waiting rows whose item has no barcode category
    bool anyLabelled = false; // some listed row already carries a barcode
};
// `patientId` > 0 keeps to that patient's rows (BRID00).
TubePlan planTubes(Database &db, const std::vector<qint64> &orders, qint64 patientId = 0);

// SP_JY_JYTXM0: numbers the tubes of one order (PDCXCS0 "Y", PYJDJH0 = the order, PBRID00 empty)
// or of a group of a patient's orders (PDCXCS0 "N", PBRID00 = the patient, PYJDJH0 = "1," followed
// by the comma-joined order numbers) and writes each tube's barcode into TXM000 of its rows. The
// rows stay waiting ("0"): they count as printed once their labels went out. Works inside the
// caller's transaction; a row numbered meanwhile by another workstation fails the call (the caller
// rolls back) rather than giving one request two tubes. Anything but order numbers in PYJDJH0 is
// refused.
struct BarcodeGeneration {
    QString PBRID00;
    QString PMZZYBZ = QStringLiteral("0");
    QString PDCXCS0 = QStringLiteral("Y");
    QString PYJDJH0;
};
struct GeneratedBarcodes {
    QStringList barcodes; // one per new tube, in the order drawn
    QStringList uncategorised; // items left without a tube for want of a category
};
GeneratedBarcodes SP_JY_JYTXM0(Database &db, const BarcodeGeneration &args);

// SF_JY_JSCYSJ: the collection time (HH:MM:SS) of a tube signed in at the outpatient counter. A
// tube labelled today was drawn when it was labelled, so its stored time stands; a tube labelled
// on an earlier day (labels printed ahead) is drawn when it arrives: the server's time.
QString SF_JY_JSCYSJ(Database &db, const QString &barcode);

// Serialises the workstations that write one barcode: on PostgreSQL a transaction lock on the code
// (a new tube has no rows to lock yet); SQLite's write transaction already holds the database.
void lockBarcode(Database &db, const QString &barcode);

} // namespace lis::procs
