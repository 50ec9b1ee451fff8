// SPDX-License-Identifier: MIT
// The catalogue in a PostgreSQL database (postgresql://...), through libpq, so that several
// machines labelling one collection write one catalogue at once.
#pragma once

#include <string>

#include "host/catalogue/store/sql_connection.h"

struct pg_conn;

class PostgresConnection : public SqlConnection {
public:
    // Throws SqlError when the server cannot be reached or refuses.
    explicit PostgresConnection(const std::string& uri);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;
    SqlDialect dialect() const override { return SqlDialect::postgresql; }
    std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& parameters = {}) override;
    void runScript(const std::string& sql) override;

private:
    pg_conn* connection_ = nullptr;
};

// The address without its password, for messages.
std::string withoutPassword(const std::string& uri);
