#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace lis {

class Database;
class Interaction;
struct Session;

namespace results {

// The treatment item of requests typed on the workbench: they ask for no particular test.
constexpr qint64 kTypedSampleTest = 99999999;

// A report item that may be put on a sample (VW_JY_ZLBGDY).
struct AddableItem {
    qint64 bgxmid = 0, zlxmid = 0;
    QString name, test, kind, defaultResult, unit; // BGXMMC, ZLXMJC, JGLX00, QSZ000, DW0000
    int printOrder = 0;
};

// The report items of the sample's requested tests on the instrument or on the instrument it takes
// items from (FROMYQ), in print order; a sample typed on the workbench (or not bound to any request)
// asks for no test, so every item of those instruments in use is offered. With `missingOnly` the
// items the sample already has (working or reviewed) are left out.
std::vector<AddableItem> sampleItems(
    Database &db, const QString &instrument, const QString &pyrq00, const QString &ybh000, bool missingOnly = true);

// The items offered by 增加, each with a tick: columns 项目 (with the tick), 申请项目, 默认结果, 单位.
class AddableItemsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Test, Default, Unit, ColumnCount };
    explicit AddableItemsModel(std::vector<AddableItem> items, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setTicked(int row, bool ticked);
    void tickAll();
    std::vector<AddableItem> ticked() const;

private:
    std::vector<AddableItem> m_items;
    std::vector<bool> m_ticked;
};

// Adding, deleting and defaulting the report items of a sample (the buttons 增加, 删除, 默认), with
// their rights and questions. Rows written are bound to the sample's request of the item's test
// (else to any request of the sample) and judged by the reference fill like every result row.
class SampleItems {
public:
    SampleItems(Database &db, const Session &session, Interaction &ui);

    // 增加: right TJJCXM on the instrument, then the items that may be added; empty (with the
    // message) when the right is missing or there is nothing to add.
    std::vector<AddableItem> itemsToAdd(const QString &instrument, const QString &pyrq00, const QString &ybh000);
    // Inserts the chosen items the sample has no row for, in one transaction, with their default
    // result and unit. Returns the rows added, or -1 after a database error ("新增项目出错").
    int addItems(const QString &instrument, const QString &pyrq00, const QString &ybh000, const std::vector<AddableItem> &chosen);

    // 删除 with the grid focused: right SCJCXM, the question, then the item's working row.
    bool deleteItem(const QString &instrument, const QString &pyrq00, const QString &ybh000, qint64 bgxmid, const QString &name);
    // 删除 with the sample list focused: right SCJCXM, the question, then every working row of the
    // sample. Reviewed rows are never deleted here.
    bool deleteSample(const QString &instrument, const QString &pyrq00, const QString &ybh000);

    // 默认: the sample's requested items it has no row for are added, and every item without a result
    // takes its default result; results already there are kept. Returns the rows given a result.
    int defaultResults(const QString &instrument, const QString &pyrq00, const QString &ybh000);

private:
    bool allowed(const QString &instrument, const char *right, const QString &refusal);
    // Inserts the item's row unless the sample has one; true when inserted.
    bool insertRow(const QString &instrument, const QString &pyrq00, const QString &ybh000, const AddableItem &item, bool withDefault);

    Database &m_db;
    const Session &m_session;
    Interaction &m_ui;
};

} // namespace results
} // namespace lis
