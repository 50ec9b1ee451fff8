// SPDX-License-Identifier: MIT
// A connection to the catalogue's database, SQLite or PostgreSQL: statements with $1, $2...
// parameters and rows of text back, so that the catalogue's SQL is written once for both.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using SqlValue = std::optional<std::string>;  // none for NULL
using SqlRow = std::vector<SqlValue>;

enum class SqlDialect { sqlite, postgresql };

class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlDialect dialect() const = 0;
    // One statement; throws SqlError.
    virtual std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& parameters = {}) = 0;
    // Several statements with no parameters, such as a schema's.
    virtual void runScript(const std::string& sql) = 0;
};

// Statements in one transaction, rolled back unless committed (an exception on the way).
class SqlTransaction {
public:
    SqlTransaction(SqlConnection& connection, const char* begin = "BEGIN") : connection_(connection) {
        connection_.runScript(begin);
    }
    ~SqlTransaction() {
        if (open_) try {
                connection_.runScript("ROLLBACK");
            } catch (const SqlError&) {
                // The connection is gone, and the transaction with it.
            }
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void commit() {
        connection_.runScript("COMMIT");
        open_ = false;
    }

private:
    SqlConnection& connection_;
    bool open_ = true;
};
