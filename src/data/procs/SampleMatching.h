#pragma once

#include <QString>
#include <vector>

namespace lis {
class Database;
}

namespace lis::procs {

// Numbering by matching (对应): requests without a tube scan are bound to a sample number the
// technician chose, usually one whose analyser results are already waiting unbound. Like numbering
// by barcode it runs in one transaction that locks the instrument's dictionary row first and then
// the chosen requests, and decides on what it reads after the locks: of two workstations matching
// the same request or the same sample number, the second waits and is then told; nothing of the
// two ends up mixed on one sample.

struct RequestMatching {
    QString testDate; // PYRQ00
    QString sampleNumber; // YBH000: instrument code + four digits
    std::vector<qint64> requests; // the ticked JYYWIDs
    qint64 staffId = 0; // reporter and operator
    bool microbiology = false; // the workbench runs on microbiology results
    bool dropUnrequestedRows = false; // the sample's rows of items no chosen request asks for are deleted
};

struct MatchingOutcome {
    enum class Kind {
        Matched,
        BadSampleNumber, // not an instrument code and four digits
        NothingChosen, // no request ticked
        UnknownInstrument,
        SampleInUse, // the sample number carries requests already (or reviewed results)
        RequestTaken, // a request was numbered meanwhile (otherSample, otherDate)
        RequestChanged, // a request is gone, returned, cancelled or otherwise no longer open
        NoItemsOnInstrument, // a request has no report item on the instrument (or its FROMYQ)
    };
    Kind kind = Kind::Matched;
    std::vector<qint64> requests; // the requests matched
    int rowsCreated = 0; // result rows inserted
    int rowsBound = 0; // instrument rows already on the sample that were bound
    int rowsDropped = 0; // rows of items no request asks for, deleted
    bool microbiologyRowCreated = false;
    qint64 request = 0; // the request that stopped the matching
    QString requestName; // its requested test (ZLXMJC)
    QString otherSample, otherDate; // RequestTaken: where it went
    bool ok() const { return kind == Kind::Matched; }
};

// Binds the requests to the sample: the requests get the sample, the instrument, the reporter and
// operator, the time of numbering and state 5; each report item of theirs on the instrument gets a
// result row (default result, unit) or binds the row already there; the reference columns are
// filled. On the microbiology bench a blood culture sample of instrument "BA" gets the "no growth"
// row of the blood-culture bacterium, and existing microbiology rows of the sample the request.
MatchingOutcome matchRequests(Database &db, const RequestMatching &args);

// Whether a sample number of a test date carries a request in use (state 4, 5, 6, 8 or 9) or
// reviewed results: such a number is not matched again.
bool sampleNumberInUse(Database &db, const QString &pyrq00, const QString &ybh000);

} // namespace lis::procs
