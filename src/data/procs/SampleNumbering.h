#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {
class Database;
}

namespace lis::procs {

// The server procedures of the result workbench that bind requests to samples: numbering a tube by
// its barcode (SP_JY_JYBBPY), the calculated items a sample needs (SP_JY_INSERT_CALITEM) and
// un-numbering. Each runs in the caller's transaction (a savepoint inside it) or in one of its own.
//
// Two workstations numbering at once: the instrument's dictionary row is locked first, then the
// barcode's request rows, and everything is decided on what is read after the locks. The second
// workstation waits for the first to finish and is then told what the first did; rows of two tubes
// never end up on one sample, and one tube never on two.

// SP_JY_JYBBPY's parameters.
struct BarcodeNumbering {
    QString barcode; // PTXM000
    std::optional<qint64> requestId; // PJYYWID: only this request of the tube (empty: every one)
    QString testDate; // PPYRQ00, YYYYMMDD
    QString sampleNumber; // PYBH000: instrument code + four digits
    bool urgent = false; // PJZBZ00
    QString collectionPrefix; // PSGCJQZ: the tube maker prefix of this workstation
    qint64 staffId = 0; // PPYRID0
};

struct NumberingOutcome {
    enum class Kind {
        Numbered, // the tube's requests of the instrument are on the sample
        BadSampleNumber, // not an instrument code and four digits
        UnknownInstrument, // no instrument with the sample number's code
        UnknownBarcode, // no request carries the barcode (with this workstation's tube prefix)
        NotSignedIn, // PBBQSBZ "N": the laboratory has not signed the tube in; nothing numbered
        Returned, // the tube was returned (state 3)
        Cancelled, // the tube's requests on the instrument were cancelled with their order (SFBZ00 "6")
        AlreadyNumbered, // the tube's requests of the instrument are on a sample already (otherSample)
        NoItemsOnInstrument, // none of the tube's open requests has a report item on the instrument
        SampleInUse, // the sample number carries another tube's or patient's requests (otherBarcode)
    };
    Kind kind = Kind::Numbered;
    QString barcode; // PTXM000 out: the barcode as stored
    QString signedIn = QStringLiteral("Y"); // PBBQSBZ
    std::vector<qint64> requests; // the requests numbered
    int rowsCreated = 0; // result rows inserted
    int rowsBound = 0; // instrument rows already on the sample that were bound to a request
    QString otherSample; // AlreadyNumbered: the sample (YBH000) the tube is on
    QString otherDate; // AlreadyNumbered: its test date
    QString otherBarcode; // SampleInUse: the barcode on the sample (may be empty)
    // The barcode's requests that remain in state 1 or 2 after numbering (their short names), for
    // the untested-items warning.
    QStringList untested;
    bool ok() const { return kind == Kind::Numbered; }
};

// SP_JY_JYBBPY: numbers the requests of a tube as a sample on the sample number's instrument. Only
// requests in a state below 3 that are not cancelled (SFBZ00 "6") and have report items on the
// instrument (or on the instrument it takes items from, FROMYQ) are numbered; a tube that must be
// signed in (inpatients; outpatients when JY_MZSFQS is on, health checks when JY_TJSFQS is on) and
// is not gives PBBQSBZ "N" and numbers nothing. The requests get the sample (state 4, numbered),
// the reporter and operator, the urgent mark; their report items get result rows (default result,
// unit) or bind the instrument's rows already on the sample; the reference columns are filled.
NumberingOutcome numberByBarcode(Database &db, const BarcodeNumbering &args);

// SP_JY_INSERT_CALITEM: adds the calculated items (type "C") of the sample's requested tests that the
// sample has no row for, bound to their request, with their reference columns. Returns the number
// of rows added.
int insertCalculatedItems(Database &db, const QString &pyrq00, const QString &ybh000);

struct UnnumberOutcome {
    enum class Kind {
        Done,
        NotNumbered, // no request of the sample (or the request given) is numbered and unreviewed
    };
    Kind kind = Kind::Done;
    std::vector<qint64> requests; // the requests taken off the sample
};

// Un-numbering: the requests (one, or every one in state 4 or 5 of the sample) lose the sample and
// go back to "0" without a barcode, else "1" for an outpatient tube when outpatient sign-in is not
// in force (JY_MZSFQS) or a tube never signed in, else "2"; their working result rows stay on the
// sample as unbound instrument rows (JYYWID 0, reference columns cleared); microbiology rows of the
// sample are deleted. Reviewed requests are never touched.
UnnumberOutcome unnumber(Database &db, const QString &pyrq00, const QString &ybh000, std::optional<qint64> requestId = std::nullopt);

// Whether a text is a sample number: two characters of instrument code and four digits.
bool isSampleNumber(const QString &ybh000);

// Locks the instrument's dictionary row, inside the caller's transaction: every numbering and
// un-numbering on the instrument passes here first, so two workstations deciding about the same
// sample number take turns. Returns the instrument whose report items it also accepts (FROMYQ,
// empty when none), or nothing when there is no such instrument.
std::optional<QString> lockInstrument(Database &db, const QString &instrument);

} // namespace lis::procs
