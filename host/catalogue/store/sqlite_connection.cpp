// SPDX-License-Identifier: MIT
#include "host/catalogue/store/sqlite_connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "platform/posix/unique_fd.h"

namespace {

// SQLite knows ?NNN; the catalogue's SQL writes PostgreSQL's $NNN.
std::string withSqliteParameters(const std::string& sql) {
    // "$1, $12" becomes "?1, ?12". A "$" with no digit after it stays, and the length does not
    // change.
    std::string out = sql;
    for (size_t at = 0; at + 1 < out.size(); ++at)
        if (out[at] == '$' && std::isdigit(static_cast<unsigned char>(out[at + 1]))) out[at] = '?';
    return out;
}

// The type is asked first, because reading a number as text converts it in place. The length is
// asked after the conversion, so that it counts the bytes of the text.
SqlValue columnText(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// The first bytes of every SQLite 3 database file.
constexpr char kSqliteHeader[] = "SQLite format 3";

}  // namespace

// NOMUTEX leaves out SQLite's own locking of the connection, so one connection must not be used by
// two threads at once.
SqliteConnection::SqliteConnection(const std::string& path, bool readOnly) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. Its message is copied before
        // the handle is closed.
        const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqlError(path + ": " + why);
    }
    // Another session writing the same catalogue holds the lock for a row's moment.
    sqlite3_busy_timeout(db_, 60000);
}

// Statements go first: sqlite3_close refuses to close a connection that still has any.
SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

// The key is the text as the caller wrote it, with its "$" parameters. Every different text stays
// prepared until the connection closes, so changing values belong in parameters, not in the SQL.
// The map owns the statements, and one that fails to compile is not kept.
sqlite3_stmt* SqliteConnection::prepared(const std::string& sql) {
    if (const auto found = statements_.find(sql); found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, withSqliteParameters(sql).c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw SqlError(sqlite3_errmsg(db_));
    statements_.emplace(sql, statement);
    return statement;
}

std::vector<SqlRow> SqliteConnection::run(const std::string& sql, const std::vector<SqlValue>& parameters) {
    sqlite3_stmt* statement = prepared(sql);
    // A kept statement still has the values of its last run. They are cleared, so that a parameter
    // not given this time reads as NULL.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (size_t i = 0; i < parameters.size(); ++i) {
        // SQLite numbers parameters from 1, so parameters[0] goes to ?1.
        const int index = static_cast<int>(i + 1);
        if (parameters[i])
            sqlite3_bind_text(statement, index, parameters[i]->data(), static_cast<int>(parameters[i]->size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(statement, index);
    }
    std::vector<SqlRow> rows;
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        SqlRow& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row.push_back(columnText(statement, column));
    }
    // Reset before the status is judged, so that a failed statement does not stay active in the
    // map and hold its lock.
    sqlite3_reset(statement);
    if (status != SQLITE_DONE) throw SqlError(sqlite3_errmsg(db_));
    return rows;
}

void SqliteConnection::runScript(const std::string& sql) {
    char* error = nullptr;
    // Stops at the first statement that fails; those before it stay done unless the caller has a
    // transaction open. The message is SQLite's memory, so it is copied and then freed.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error != nullptr ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw SqlError(why);
    }
}

std::string sqliteRefusal(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; fstat
    // then turns the pipe away.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // A missing file is no refusal, since the catalogue can be created there.
    if (!fd.valid()) return errno == ENOENT ? std::string() : path + ": " + std::strerror(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return path + " is not a file";
    // SQLite treats a file of no length as a new database.
    if (info.st_size == 0) return {};
    // The size includes the string's closing zero, 15 + 1 = 16 bytes, and the file's header has
    // that zero too.
    char head[sizeof kSqliteHeader] = {};
    if (::pread(fd.get(), head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
        std::memcmp(head, kSqliteHeader, sizeof head) != 0)
        return path + " is not an SQLite database; it is left alone";
    // The application id lies in the header itself: bytes 68 to 71, big-endian.
    unsigned char id[4] = {};
    if (::pread(fd.get(), id, sizeof id, 68) != static_cast<ssize_t>(sizeof id)) return path + " is cut short";
    // The bytes 51 56 58 43 (hex) give 0x51565843, the catalogue's id. The first is widened to
    // unsigned, as a byte of 0x80 or more shifted by 24 would not fit an int.
    const int application = static_cast<int>((uint32_t{id[0]} << 24) | (id[1] << 16) | (id[2] << 8) | id[3]);
    if (application != kCatalogueApplicationId)
        return path + " is another program's SQLite database, not a quorvex catalogue; it is left alone";
    return {};
}
