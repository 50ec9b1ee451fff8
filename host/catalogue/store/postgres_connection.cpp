// SPDX-License-Identifier: MIT
#include "host/catalogue/store/postgres_connection.h"

#include <libpq-fe.h>

#include <memory>

namespace {

// Frees the result on every way out, also when check throws.
struct ResultClear {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

// libpq ends its messages with a newline, which would break up the longer message built around
// them.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A statement without rows reports COMMAND_OK and one that returns rows, even none, TUPLES_OK. A
// null result reads as a fatal error in libpq, so it throws as well.
void check(PGconn* connection, const Result& result) {
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw SqlError(trimmed(PQerrorMessage(connection)));
}

}  // namespace

std::string withoutPassword(const std::string& uri) {
    const size_t scheme = uri.find("://");
    const size_t at = uri.find('@');
    if (scheme == std::string::npos || at == std::string::npos) return uri;
    const size_t colon = uri.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return uri;
    return uri.substr(0, colon) + uri.substr(at);
}

PostgresConnection::PostgresConnection(const std::string& uri) : connection_(PQconnectdb(uri.c_str())) {
    if (PQstatus(connection_) != CONNECTION_OK) {
        // The message belongs to the connection and is copied before PQfinish. The connection must
        // be freed here, since a constructor that throws gets no destructor call.
        const std::string why = connection_ != nullptr ? trimmed(PQerrorMessage(connection_)) : "out of memory";
        PQfinish(connection_);
        throw SqlError(why);
    }
    // The server's notices (a table that is there already) are no news to a user.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

// A null pointer stands for SQL NULL. The pointers lead into `parameters`, which outlives the
// call. No types are given, so the server infers them from the statement, and the final 0 asks for
// results as text.
std::vector<SqlRow> PostgresConnection::run(const std::string& sql, const std::vector<SqlValue>& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const SqlValue& value : parameters) values.push_back(value ? value->c_str() : nullptr);
    const Result result(PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                     nullptr, nullptr, 0));
    check(connection_, result);
    std::vector<SqlRow> rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        SqlRow& out = rows.emplace_back();
        for (int column = 0; column < PQnfields(result.get()); ++column)
            out.push_back(PQgetisnull(result.get(), row, column) != 0
                              ? SqlValue()
                              : SqlValue(std::string(PQgetvalue(result.get(), row, column),
                                                     static_cast<size_t>(PQgetlength(result.get(), row, column)))));
    }
    return rows;
}

void PostgresConnection::runScript(const std::string& sql) {
    // PQexec takes several statements at once, which PQexecParams does not; the result is that of
    // the last one run.
    const Result result(PQexec(connection_, sql.c_str()));
    check(connection_, result);
}
