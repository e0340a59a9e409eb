#pragma once

#include "data/Dialect.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lis {

class Database;

// A thread of its own that sends the writers' rows to the database in the order they were handed
// over, so that a load builds its next rows while the engine stores the last ones (SQLite's
// inserts, or PostgreSQL's COPY waiting for the server, use the second core).
//
// While sends are queued the connection belongs to that thread: the load touches the database
// (queries, sequences, commit) only after drain(). A failed send is rethrown to the load at its next
// hand-over or drain, and the sends queued after it are dropped. Before the load's transaction is
// rolled back, abandon() (or the destructor) stops the thread's use of the connection.
class BulkPipeline {
public:
    BulkPipeline();
    ~BulkPipeline();
    BulkPipeline(const BulkPipeline &) = delete;
    BulkPipeline &operator=(const BulkPipeline &) = delete;

    // Queues a send; waits while enough are queued already. Rethrows the failure of an earlier one.
    void submit(std::function<void()> send);
    // Waits until every queued send has run; rethrows the first failure.
    void drain();
    // Waits for the send under way, drops the queued ones and forgets a failure (for unwinding).
    void abandon();
    // Waits until nothing is queued or under way; a failure stays for the next hand-over or drain.
    // A writer does this before it goes, so no send outlives the writer it belongs to.
    void settle();

private:
    void run();
    void rethrowFailure(std::unique_lock<std::mutex> &lock);

    static constexpr size_t kMaxQueued = 4;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// The one way loads write many rows (data generation, analyser results, imports): on SQLite a
// single-row INSERT prepared once and bound through SQLite's own API on UTF-8 values; on
// PostgreSQL the rows stream through COPY ... FROM STDIN on the workstation's connection. Values
// never become SQL text either way.
//
// The writer works inside the caller's transaction, which decides what is kept: a batch is one
// transaction with its sequences moved inside it. Rows may reach the database only at flush()
// (PostgreSQL buffers them), so flush before reading them back or before writing rows that refer to
// them in another writer's table; flush() runs on its own when the buffer grows large.
class BulkWriter {
public:
    struct Column {
        QString name;
        ColumnType type = ColumnType::Text;
    };

    // With a pipeline, full batches are sent on the pipeline's thread and flush() waits for them;
    // the pipeline must outlive the writer.
    static std::unique_ptr<BulkWriter> create(
        Database &db, const QString &table, std::vector<Column> columns, BulkPipeline *pipeline = nullptr);
    virtual ~BulkWriter();
    BulkWriter(const BulkWriter &) = delete;
    BulkWriter &operator=(const BulkWriter &) = delete;

    // One row, values in column order. A null QVariant (or an empty text in a numeric column) is
    // NULL; other values are converted to the column's type.
    void add(const QVariantList &values);
    // Sends what is buffered. Failures throw DbError with the engine's message.
    virtual void flush() = 0;
    // Rows handed to the writer (written or still buffered).
    qint64 rows() const { return m_rows; }
    const QString &table() const { return m_table; }
    const std::vector<Column> &columns() const { return m_columns; }

protected:
    BulkWriter(Database &db, QString table, std::vector<Column> columns, BulkPipeline *pipeline);
    virtual void addRow(const QVariantList &values) = 0;

    Database &m_db;
    BulkPipeline *m_pipeline = nullptr;
    QString m_table;
    std::vector<Column> m_columns;
    qint64 m_rows = 0;
};

} // namespace lis
