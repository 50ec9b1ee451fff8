// SPDX-License-Identifier: MIT
// The catalogue in an SQLite file: WAL journal, statements prepared once and kept, and the
// file told apart from another program's database before anything is written to it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/catalogue/store/sql_connection.h"

struct sqlite3;
struct sqlite3_stmt;

// Ours: PRAGMA application_id, "QVXC".
constexpr int kCatalogueApplicationId = 0x51565843;

class SqliteConnection : public SqlConnection {
public:
    // Throws SqlError when the file cannot be opened.
    explicit SqliteConnection(const std::string& path, bool readOnly = false);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    SqlDialect dialect() const override { return SqlDialect::sqlite; }
    std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& parameters = {}) override;
    void runScript(const std::string& sql) override;

private:
    sqlite3_stmt* prepared(const std::string& sql);
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

// Why the file cannot be our catalogue (not SQLite at all, or another program's database);
// empty when it can: none yet, empty, or ours. Reads it and writes nothing.
std::string sqliteRefusal(const std::string& path);
