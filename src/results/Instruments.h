#pragma once

#include "core/TableModel.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis::results {

// A stored code with the caption a list shows for it.
struct InstrumentCode {
    QString code;
    QString caption;
};

// An instrument code as it is stored: upper case, left-padded with "0" to two characters ("a"
// becomes "0A"). A longer code is only upper-cased (never cut), so the length rule can refuse it.
QString normaliseInstrumentCode(const QString &code);

// The fixed lists of the serial interface settings.
std::vector<InstrumentCode> comPorts(); // COMID0: 1..3, shown COM1..COM3
QStringList baudRates(); // BTL000
QStringList dataBits(); // SJW000
std::vector<InstrumentCode> parities(); // JYW000: 0 none, 1 odd, 2 even, 3 mark, 4 space
QStringList stopBits(); // TZW000
// Lists read from the database for the add dialog.
std::vector<InstrumentCode> specialtyGroups(Database &db); // BM_JYZYZB in use: ZYZBID, ZYZBMC
std::vector<InstrumentCode> specimenTypes(Database &db); // BM_BBZD00: BBID00, BBMC00
// Today on the database server's clock, as YYYYMMDD (the link date a new instrument starts with).
QString serverToday(Database &db);

// The instrument dictionary (JY_JYYQZD), ordered by code. The code is normalised as entered; a
// changed row is written keyed by the code it was read with. A changed row needs a two-character
// code no other row has, its name, short name, host, duplex flag, COM port, classification letter
// and in-use flag. Typing a name fills the pinyin and Wubi codes.
class InstrumentModel : public TableModel {
    Q_OBJECT
public:
    // The grid's columns first (the picked codes each followed by the name they stand for, shown
    // only), then the interface and description columns the update also writes.
    enum Column {
        Code,
        Name,
        ShortName,
        TestGroup,
        TestGroupName,
        Host,
        Duplex,
        BarcodeMode,
        ComPort,
        InUse,
        Specimen,
        SpecimenName,
        ReportStyle,
        ReportStyleName,
        SpecialtyGroup,
        SpecialtyGroupName,
        ReagentMaker,
        ReportColour,
        OneBarcodeOneSample,
        ReportPrinter,
        BaudRate,
        DataBits,
        Parity,
        StopBits,
        State,
        ClassLetter,
        Manufacturer,
        Description,
        LinkDate,
        Pinyin,
        Wubi,
    };

    explicit InstrumentModel(Database &db, QObject *parent = nullptr);

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    std::optional<CellProblem> checkRow(int row) const override;
    QVariant normalised(int row, int column, const QVariant &value) const override;
};

// What the add dialog collects, as typed (the code is normalised when checked and stored).
struct InstrumentDraft {
    QString code; // YQDH00
    QString name; // YQMC00
    QString shortName; // YQJC00
    QString specialtyGroup; // ZYZBID, as text; empty: none
    QString host; // JSJMC0
    QString duplex; // SGBZ00: Y/N
    QString comPort; // COMID0: 1..3
    QString baudRate; // BTL000
    QString dataBits; // SJW000
    QString parity; // JYW000: 0..4
    QString stopBits; // TZW000
    QString state; // YXZT00
    QString classLetter; // YQFLZM
    QString manufacturer; // YQZZDJ
    QString description; // YQSM00
    QString linkDate; // LJRQ00, YYYYMMDD
    QString inUse; // YXBZ00: Y/N
    QString specimen; // BBID00
    QString reagentMaker; // SJ0000
    QString reportColour; // BGYSZ0
};

// The field a refused draft stops at, with its message.
struct InstrumentDraftProblem {
    enum class Field {
        Code,
        Name,
        ShortName,
        Host,
        ComPort,
        BaudRate,
        ClassLetter,
        InUse,
        DataBits,
        Parity,
        StopBits,
        Duplex,
    };
    Field field;
    QString message;
};

// The add dialog's checks in their order: the code's length (before anything is read), the code
// already present, then each required field. nullopt when the draft may be stored.
std::optional<InstrumentDraftProblem> checkInstrumentDraft(Database &db, const InstrumentDraft &draft);
// Stores the draft as a new instrument in one transaction (the code normalised, the name's pinyin
// and Wubi codes with it) and returns the stored code. Throws DbError when the database refuses.
QString addInstrument(Database &db, const InstrumentDraft &draft);

} // namespace lis::results
