#include "DbTest.h"

#include "data/BulkWriter.h"
#include "data/Schema.h"

using namespace lis;
using lis::test::DbTest;

namespace {

// Each case runs with the rows written on the load's own thread and with them sent on a pipeline's.
class BulkWriterTest : public DbTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (GetParam())
            m_pipeline = std::make_unique<BulkPipeline>();
        for (const char *name : { "T_BULK_A", "T_BULK_B" })
            db().exec(createTableSql(db().dialect(),
                table(QString::fromLatin1(name), QStringLiteral("ID0000 I!, TEXT00 T200, CODE00 T1, NUM000 N, REAL00 R, DATA00 B"),
                    QStringLiteral("ID0000"))));
    }

    std::unique_ptr<BulkWriter> writerFor(const QString &tableName)
    {
        return BulkWriter::create(db(), tableName, columns(), m_pipeline.get());
    }

    static std::vector<BulkWriter::Column> columns()
    {
        return { { QStringLiteral("ID0000"), ColumnType::Integer }, { QStringLiteral("TEXT00"), ColumnType::Text },
            { QStringLiteral("CODE00"), ColumnType::Text }, { QStringLiteral("NUM000"), ColumnType::Number },
            { QStringLiteral("REAL00"), ColumnType::Real }, { QStringLiteral("DATA00"), ColumnType::Blob } };
    }

    // Values that break a naive text protocol: COPY's separators and escapes, quotes, Chinese and
    // full-width text, empty text against NULL, large and negative numbers, binary bytes.
    static std::vector<QVariantList> awkwardRows()
    {
        const QVariant null;
        return {
            { 1, QStringLiteral("张三"), QStringLiteral("M"), 6.85, 0.1, QByteArray("\x00\x01\\\t\n", 5) },
            { 2, QStringLiteral("tab\there, newline\nthere, cr\rback\\slash \\N"), QString(), -0.000125, 1e-300, QByteArray() },
            { 3, QStringLiteral(""), null, null, null, null },
            { 4, QStringLiteral("it's \"quoted\"; -- not SQL"), QStringLiteral("Y"), 123456789.25, -2.5e10, QByteArray("abc") },
            { 5, QStringLiteral("＜5 ６.５ ≥6.5"), QStringLiteral("N"), QStringLiteral(""), 3, QByteArray(1, '\xff') },
            { Q_INT64_C(9007199254740993), QStringLiteral("\\x41"), QStringLiteral("\\"), 0, -0.0, QByteArray(300, 'z') },
        };
    }

    QStringList contents(const QString &tableName)
    {
        QStringList out;
        db().forEach(QStringLiteral("SELECT ID0000, TEXT00, CODE00, NUM000, REAL00, DATA00 FROM %1 ORDER BY ID0000").arg(tableName), {},
            [&](const Row &r) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i) {
                    const QVariant v = r.value(i);
                    if (v.isNull())
                        cells << QStringLiteral("<null>");
                    else if (i == 3 || i == 4)
                        cells << QString::number(v.toDouble(), 'g', 17);
                    else if (i == 5)
                        cells << QString::fromLatin1(v.toByteArray().toHex());
                    else
                        cells << v.toString();
                }
                out << cells.join(u'|');
            });
        return out;
    }

    std::unique_ptr<BulkPipeline> m_pipeline;
};

INSTANTIATE_TEST_SUITE_P(OnTheLoadsThreadAndOnAPipeline, BulkWriterTest, ::testing::Bool());

TEST_P(BulkWriterTest, LoadsTheSameRowsAsSingleInserts)
{
    Transaction tx(db());
    auto writer = writerFor(QStringLiteral("T_BULK_A"));
    for (const auto &row : awkwardRows())
        writer->add(row);
    writer->flush();
    EXPECT_EQ(writer->rows(), qint64(awkwardRows().size()));
    for (const auto &row : awkwardRows()) {
        Params p = row;
        if (p[3].typeId() == QMetaType::QString)
            p[3] = QVariant(QMetaType::fromType<double>()); // an empty number is NULL, as the writer reads it
        p[5] = p[5].toByteArray().isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : p[5];
        db().exec(QStringLiteral("INSERT INTO T_BULK_B (ID0000, TEXT00, CODE00, NUM000, REAL00, DATA00) VALUES (?, ?, ?, ?, ?, ?)"), p);
    }
    tx.commit();

    const QStringList bulk = contents(QStringLiteral("T_BULK_A"));
    ASSERT_EQ(bulk.size(), int(awkwardRows().size()));
    EXPECT_EQ(bulk.join(u'\n').toStdString(), contents(QStringLiteral("T_BULK_B")).join(u'\n').toStdString());
    // Empty text stays empty text, not NULL; a missing value stays NULL.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM T_BULK_A WHERE TEXT00 = ''")), QStringLiteral("1"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM T_BULK_A WHERE CODE00 IS NULL")), QStringLiteral("2"));
}

TEST_P(BulkWriterTest, AFailedBatchLeavesNothingAndSaysWhy)
{
    {
        Transaction tx(db());
        auto writer = writerFor(QStringLiteral("T_BULK_A"));
        try {
            // Enough rows for several sends; the failure is heard of when the batch holding the
            // duplicate is written, on whichever thread writes it, by the next add or the flush.
            for (int i = 1; i <= 12000; ++i) {
                writer->add({ i, QStringLiteral("row %1").arg(i), QStringLiteral("Y"), i / 4.0, i, QVariant() });
                if (i == 1500)
                    writer->add({ 500, QStringLiteral("a key already taken"), QStringLiteral("Y"), 0, 0, QVariant() });
            }
            writer->flush();
            tx.commit();
            ADD_FAILURE() << "a duplicate key was accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::UniqueViolation) << e.engineText().toStdString();
            EXPECT_FALSE(e.engineText().isEmpty());
        }
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM T_BULK_A")), QStringLiteral("0"));
    // The connection is usable after the failure.
    Transaction tx(db());
    auto writer = writerFor(QStringLiteral("T_BULK_A"));
    writer->add({ 1, QStringLiteral("after"), QStringLiteral("Y"), 1, 1, QVariant() });
    writer->flush();
    tx.commit();
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT TEXT00 FROM T_BULK_A")), QStringLiteral("after"));

    EXPECT_THROW(writer->add({ 1, 2 }), DbError); // a row of the wrong width
}

} // namespace
