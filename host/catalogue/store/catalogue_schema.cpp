// SPDX-License-Identifier: MIT
#include "host/catalogue/store/catalogue_schema.h"

#include <array>

#include "host/catalogue/store/sqlite_connection.h"

namespace {

// Version 1: a row per disk source, a row per file of each disk. {id} is the dialect's
// self-numbering key.
const char* const kVersion1 =
    "CREATE TABLE disks ("
    " id {id},"
    " source TEXT NOT NULL UNIQUE,"
    " system TEXT, label TEXT, title TEXT,"
    " files BIGINT, bytes_used BIGINT, bytes_free BIGINT, newest TEXT,"
    " image_bytes BIGINT, crc32 TEXT, md5 TEXT, sha1 TEXT, content_sha1 TEXT,"
    " labelled_at TEXT NOT NULL, labellings BIGINT NOT NULL DEFAULT 1, error TEXT,"
    " source_size BIGINT, source_mtime BIGINT);"
    "CREATE TABLE files ("
    " disk BIGINT NOT NULL REFERENCES disks(id) ON DELETE CASCADE,"
    " path TEXT NOT NULL, name TEXT NOT NULL, original_name TEXT NOT NULL,"
    " size BIGINT NOT NULL, modified TEXT, is_folder INTEGER NOT NULL);"
    "CREATE INDEX files_of_disk ON files(disk);"
    "CREATE INDEX disks_by_content ON disks(content_sha1);";

// Version 2: names folded to lower case beside the names, indexed, so that a search for a
// name's beginning (GAME*) takes the index instead of every row. The original name's is NULL
// where it folds to the listed name's (every FAT disk's): one index entry a file, not two.
const char* const kVersion2 =
    "ALTER TABLE files ADD COLUMN name_folded TEXT;"
    "ALTER TABLE files ADD COLUMN original_folded TEXT;"
    "UPDATE files SET name_folded = lower(name), original_folded = NULLIF(lower(original_name), lower(name));"
    "CREATE INDEX files_by_name ON files(name_folded{pattern});"
    "CREATE INDEX files_by_original ON files(original_folded{pattern});";

// Version 3: whether the DATs given list the disk's image (NULL: no DAT was given).
const char* const kVersion3 = "ALTER TABLE disks ADD COLUMN in_dat INTEGER;";

const std::array<const char*, kCatalogueSchemaVersion> kSteps = {kVersion1, kVersion2, kVersion3};

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// {id}: the self-numbering key; {pattern}: an index PostgreSQL can match a prefix with.
std::string inDialect(std::string sql, SqlDialect dialect) {
    const bool sqlite = dialect == SqlDialect::sqlite;
    replaceAll(sql, "{id}", sqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY");
    replaceAll(sql, "{pattern}", sqlite ? "" : " text_pattern_ops");
    return sql;
}

void setVersion(SqlConnection& connection, int version) {
    if (connection.dialect() == SqlDialect::sqlite) {
        connection.runScript("PRAGMA user_version = " + std::to_string(version));
        return;
    }
    connection.run("DELETE FROM catalogue_version");
    connection.run("INSERT INTO catalogue_version VALUES ($1)", {std::to_string(version)});
}

}  // namespace

int catalogueSchemaVersion(SqlConnection& connection) {
    if (connection.dialect() == SqlDialect::sqlite) {
        const auto rows = connection.run("PRAGMA user_version");
        return rows.empty() || !rows[0][0] ? 0 : std::stoi(*rows[0][0]);
    }
    const auto exists = connection.run("SELECT to_regclass('catalogue_version') IS NOT NULL");
    if (exists.empty() || exists[0][0] != "t") return 0;
    const auto rows = connection.run("SELECT max(version) FROM catalogue_version");
    return rows.empty() || !rows[0][0] ? 0 : std::stoi(*rows[0][0]);
}

void migrateCatalogue(SqlConnection& connection, int upTo) {
    // Most opens find it up to date: a read, no write lock.
    if (catalogueSchemaVersion(connection) == upTo) return;
    const bool sqlite = connection.dialect() == SqlDialect::sqlite;
    // Two sessions opening a new catalogue at once: the second waits and finds it made.
    SqlTransaction transaction(connection, sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
    if (!sqlite) {
        connection.run("SELECT pg_advisory_xact_lock(1364809795)");
        connection.runScript("CREATE TABLE IF NOT EXISTS catalogue_version (version INTEGER NOT NULL)");
    }
    const int version = catalogueSchemaVersion(connection);
    if (version >= upTo) return;
    if (sqlite) connection.runScript("PRAGMA application_id = " + std::to_string(kCatalogueApplicationId));
    for (int step = version; step < upTo; ++step) connection.runScript(inDialect(kSteps[step], connection.dialect()));
    setVersion(connection, upTo);
    transaction.commit();
}
