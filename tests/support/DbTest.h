#pragma once

#include "data/Database.h"

#include <gtest/gtest.h>
#include <memory>

namespace lis::test {

// Which engine this test process runs on: LIS_TEST_ENGINE=sqlite (default) or postgres, the
// latter with LIS_TEST_PG_URL naming a database whose role may CREATE DATABASE.
Engine testEngine();

// Every logic test derives from this: each test gets a fresh database of the current schema, on
// SQLite (a copy of a template file) or PostgreSQL (a database cloned from a template database).
class DbTest : public ::testing::Test {
public:
    static constexpr const char *kDemoPassword = "demo-test";

protected:
    void SetUp() override;
    void TearDown() override;
    Database &db() { return *m_db; }
    // Opens a second connection to the same database (another workstation).
    std::unique_ptr<Database> openSecond();
    const QString &target() const { return m_target; }
    // Derived fixtures that need the demo hospital override this.
    virtual bool withDemoData() const { return false; }

private:
    std::unique_ptr<Database> m_db;
    QString m_target;
    QString m_dropName;
};

// The same with the demo hospital loaded (seed-demo with the password kDemoPassword).
class DemoDbTest : public DbTest {
protected:
    bool withDemoData() const override { return true; }
};

// A fresh, empty database (no schema): for migration and refusal tests.
struct EmptyDatabase {
    EmptyDatabase();
    ~EmptyDatabase();
    std::unique_ptr<Database> open();
    QString target;
    QString dropName;
};

} // namespace lis::test
