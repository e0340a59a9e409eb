#pragma once

#include "core/TableModel.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace lis::dictionaries {

// A stored code with the caption a list shows for it.
struct CodeCaption {
    QString code;
    QString caption;
};
using CodeList = std::vector<CodeCaption>;

// The fixed code lists of the item and reference grids.
CodeList precisionCodes(); // JD0000: "0".."4", "-1" counting, "-2" power of ten
CodeList sexCodes(); // XBDM00: W (blank: either), M, F
CodeList ageUnitCodes(); // NLDW00: Y, M, D
QStringList lowLimitHints(); // offered for XXTS00
QStringList highLimitHints(); // offered for SXTS00

// Lists read from the database when the window starts.
CodeList resultTypes(Database &db); // JY_XMLXDY header rows (SFXS00 'N'): LXBH00, LXMC00
CodeList specimens(Database &db); // BM_BBZD00: BBID00, BBMC00
CodeList activeInstruments(Database &db); // JY_JYYQZD in use, by code: YQDH00, "YQDH00|YQJC00"

// The report items of one instrument (JY_BGXMZD), in print order. A row without a Chinese name
// is left alone by the save rules; a named row needs its result type, precision, the three
// reference switches, both short codes and the in-use flag. Typing a name in the grid fills the
// pinyin and Wubi codes (SP_YK_GETPYWB).
class ReportItemModel : public TableModel {
    Q_OBJECT
public:
    enum Column {
        Id,
        Instrument,
        StandardCode,
        ChineseName,
        EnglishName,
        Channel,
        ResultType,
        Precision,
        Unit,
        Method,
        DefaultValue,
        Order,
        BySpecimen,
        ByAge,
        BySex,
        Parallel,
        InUse,
        Combined,
        Factor,
        InterfaceNumber,
        Description,
        Pinyin,
        Wubi,
    };

    explicit ReportItemModel(Database &db, QObject *parent = nullptr);

    // The instrument whose items select() reads.
    void setInstrument(const QString &instrument);
    const QString &instrument() const { return m_instrument; }

    // The columns shown as Y/N check boxes.
    static QList<int> flagColumns();

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    std::optional<CellProblem> checkRow(int row) const override;
    void newRowDefaults(int row) override;
    void beforeInsert(int row, Database &db) override;

private:
    QString m_instrument;
};

// The reference switches and result type of the item whose reference rows are edited.
struct ItemSwitches {
    qint64 item = 0; // BGXMID; 0: no item
    bool bySpecimen = false; // CKZBB0
    bool byAge = false; // CKZNL0
    bool bySex = false; // CKZXB0
    QString resultType; // JGLX00
};
// The switches of an item row of the model (as edited, not only as stored).
ItemSwitches itemSwitches(const ReportItemModel &items, int row);

// The reference values of one report item (JY_XMCKZ0). The rules follow the item's switches: a
// sex- or specimen-dependent item needs the sex or specimen on every row, an age-dependent item
// one age bound at least and the unit; every row needs its print flag.
class ReferenceValueModel : public TableModel {
    Q_OBJECT
public:
    enum Column {
        Id,
        Item,
        Specimen,
        Sex,
        AgeLow,
        AgeHigh,
        AgeUnit,
        Low,
        High,
        Range,
        Print,
        LowHint,
        HighHint,
        CriticalHigh,
        CriticalLow,
    };

    explicit ReferenceValueModel(Database &db, QObject *parent = nullptr);

    // The item whose rows select() reads and new rows belong to.
    void setItem(const ItemSwitches &item);
    const ItemSwitches &item() const { return m_item; }

    // The columns the item's switches leave out: the age columns when the range does not depend
    // on age, the specimen and the sex likewise.
    QList<int> hiddenColumns() const;
    // Numeric and calculated items take only digits and the point in their limits while editing.
    bool limitsNumeric() const;
    static QList<int> flagColumns();

protected:
    std::optional<CellProblem> checkRow(int row) const override;
    void newRowDefaults(int row) override;
    void beforeInsert(int row, Database &db) override;

private:
    ItemSwitches m_item;
};

// What the add-item dialog collects.
struct ReportItemDraft {
    QString instrument; // YQDH00
    QString standardCode; // BZBM00
    QString chineseName; // ZWMC00
    QString englishName; // YWMC00
    QString description; // XMSM00
    QString defaultValue; // QSZ000
    QString pinyin; // PYSM00
    QString wubi; // WBSM00
    QString precision; // JD0000 code
    QString resultType; // JGLX00 code
    QString method; // JYFF00
    QString unit; // DW0000
    QString order; // DYSX00, as typed
    QString channel; // YQXMDM
    QString factor; // JGJZYZ, as typed; empty: none
    bool byAge = false;
    bool bySex = false;
    bool bySpecimen = false;
    bool parallel = false;
    bool inUse = true;
};

// The field a refused draft stops at, with its message.
struct DraftProblem {
    enum class Field { ChineseName, StandardCode, Channel, ResultType, Precision, Order };
    Field field;
    QString message;
};
// The dialog's checks in order; nullopt when the draft may be stored.
std::optional<DraftProblem> checkDraft(const ReportItemDraft &draft);
// Stores the draft as a new item (BGXMID from SEQ_JY_BGXMZD_BGXMID) in one transaction and
// returns its id. Throws DbError when the database refuses.
qint64 addReportItem(Database &db, const ReportItemDraft &draft);

} // namespace lis::dictionaries
