// SPDX-License-Identifier: MIT
#include "host/catalogue/store/catalogue_store.h"

#include <cctype>

#include "host/catalogue/store/catalogue_schema.h"
#include "host/catalogue/store/postgres_connection.h"
#include "host/catalogue/store/sqlite_connection.h"

namespace {

// `end` must be in lower case, since just the characters of `text` are folded: "DISKS.DB" ends
// with ".db", but nothing would ever match ".DB".
bool endsWithNoCase(const std::string& text, const std::string& end) {
    // Without this test the unsigned subtraction below would wrap round for a short text and index
    // outside it.
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
    return true;
}

// NULL where it says no more than the listed name (see the schema).
SqlValue originalFolded(const CatalogueFile& file) {
    // "README.TXT" listed for an original "readme.txt" folds to the same and gives NULL; an
    // original "Long name.txt" listed as "LONGNA~1.TXT" is kept as "long name.txt".
    const std::string folded = foldedName(file.originalName);
    return folded == foldedName(file.name) ? SqlValue() : SqlValue(folded);
}

// The scheme is matched in lower case only, unlike the file extensions.
bool isPostgresAddress(const std::string& target) {
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

SqlValue number(uint64_t value) { return std::to_string(value); }
// Stores text that is not there as NULL, not as an empty string.
SqlValue textOrNull(const std::string& text) { return text.empty() ? SqlValue() : SqlValue(text); }

// The unique source decides between insert and update. An update keeps the row's id and adds one
// to the stored labellings, while a new row starts at the column's default of 1. RETURNING gives
// the id in both cases.
const char* const kUpsertDisk =
    "INSERT INTO disks (source, system, label, title, files, bytes_used, bytes_free, newest, image_bytes, crc32,"
    " md5, sha1, content_sha1, labelled_at, error, source_size, source_mtime, in_dat)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18)"
    " ON CONFLICT (source) DO UPDATE SET system = excluded.system, label = excluded.label,"
    " title = excluded.title, files = excluded.files, bytes_used = excluded.bytes_used,"
    " bytes_free = excluded.bytes_free, newest = excluded.newest, image_bytes = excluded.image_bytes,"
    " crc32 = excluded.crc32, md5 = excluded.md5, sha1 = excluded.sha1, content_sha1 = excluded.content_sha1,"
    " labelled_at = excluded.labelled_at, labellings = disks.labellings + 1, error = excluded.error,"
    " source_size = excluded.source_size, source_mtime = excluded.source_mtime, in_dat = excluded.in_dat"
    " RETURNING id";

// The order must be that of $1 to $18 in kUpsertDisk: 4 values for the disk, 4 of the summary, 5
// of the hashes, 2 for time and error, 2 of the stamp and 1 for the DAT. A part that is absent
// still fills its places with NULLs, or the values after it would land in the wrong columns.
std::vector<SqlValue> diskValues(const CatalogueRow& row, const std::optional<SourceStamp>& stamp) {
    std::vector<SqlValue> values = {row.source, textOrNull(row.system), textOrNull(row.label), textOrNull(row.title)};
    if (row.summary)
        values.insert(values.end(), {number(row.summary->files), number(row.summary->bytesUsed),
                                     number(row.summary->bytesFree), textOrNull(row.summary->newest)});
    else
        values.resize(values.size() + 4);
    if (row.hashes)
        values.insert(values.end(), {number(row.hashes->imageBytes), row.hashes->crc32, row.hashes->md5,
                                     row.hashes->sha1, textOrNull(row.hashes->contentSha1)});
    else
        values.resize(values.size() + 5);
    values.insert(values.end(), {row.labelledAt, textOrNull(row.error)});
    if (stamp)
        values.insert(values.end(), {number(stamp->size), std::to_string(stamp->mtimeNs)});
    else
        values.resize(values.size() + 2);
    // Three states: "1" listed, "0" not listed, NULL where the row does not say.
    values.push_back(row.inDat ? SqlValue(*row.inDat ? "1" : "0") : SqlValue());
    return values;
}

}  // namespace

// Works byte by byte and touches A to Z alone, so the bytes of a multi-byte UTF-8 character pass
// through unchanged.
std::string foldedName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Goes by the name alone; nothing is opened or looked up.
bool isCatalogueDatabase(const std::string& target) {
    return isPostgresAddress(target) || endsWithNoCase(target, ".sqlite") || endsWithNoCase(target, ".db");
}

namespace {

// A database with tables of that name that are not a catalogue's is another program's.
std::unique_ptr<CatalogueStore> openPostgres(const std::string& target, std::string& refusal) {
    auto connection = std::make_unique<PostgresConnection>(target);
    // This has to come before migrateCatalogue, which creates tables named disks and files itself.
    // Version 0 means that no catalogue has been recorded here, so tables of those names belong to
    // something else.
    if (catalogueSchemaVersion(*connection) == 0) {
        const auto tables =
            connection->run("SELECT to_regclass('disks') IS NOT NULL OR to_regclass('files') IS NOT NULL");
        if (!tables.empty() && tables[0][0] == "t") {
            refusal = withoutPassword(target) + " holds another program's tables; it is left alone";
            return nullptr;
        }
    }
    migrateCatalogue(*connection);
    return std::make_unique<CatalogueStore>(std::move(connection));
}

}  // namespace

// An SqlError on the way becomes nullptr and a message in `refusal`. The pointer tells success
// from failure: on success the SQLite path leaves `refusal` empty, but the PostgreSQL path does
// not touch it.
std::unique_ptr<CatalogueStore> CatalogueStore::open(const std::string& target, std::string& refusal) {
    if (isPostgresAddress(target)) {
        try {
            return openPostgres(target, refusal);
        } catch (const SqlError& failure) {
            refusal = withoutPassword(target) + ": " + failure.what();
            return nullptr;
        }
    }
    try {
        refusal = sqliteRefusal(target);
        if (!refusal.empty()) return nullptr;
        auto connection = std::make_unique<SqliteConnection>(target);
        // These run ahead of the migration's transaction: inside one, SQLite cannot switch to WAL
        // and ignores the foreign_keys setting. Foreign keys are set for each connection, and the
        // files table's reference to disks is not enforced without them.
        connection->runScript(
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;"
            " PRAGMA wal_autocheckpoint = 8000");
        migrateCatalogue(*connection);
        return std::make_unique<CatalogueStore>(std::move(connection));
    } catch (const SqlError& failure) {
        refusal = target + ": " + failure.what();
        return nullptr;
    }
}

// Returns the id of the row, new or updated, for the file rows to refer to.
int64_t CatalogueStore::upsertDisk(const CatalogueRow& row, const std::optional<SourceStamp>& stamp) {
    const auto rows = connection_->run(kUpsertDisk, diskValues(row, stamp));
    if (rows.empty() || !rows[0][0]) throw SqlError("the disk's row was not written");
    return std::stoll(*rows[0][0]);
}

// Old rows are deleted first, so that files no longer on the disk vanish from the catalogue. It
// needs the caller's transaction: a failure halfway through the loop would otherwise leave a
// partial list.
void CatalogueStore::replaceFiles(int64_t disk, const CatalogueRow& row) {
    const std::string id = std::to_string(disk);
    connection_->run("DELETE FROM files WHERE disk = $1", {id});
    for (const CatalogueFile& file : row.files)
        connection_->run(
            "INSERT INTO files (disk, path, name, original_name, size, modified, is_folder, name_folded,"
            " original_folded) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
            {id, file.path, file.name, file.originalName, number(file.size), textOrNull(file.modified),
             std::string(file.folder ? "1" : "0"), foldedName(file.name), originalFolded(file)});
}

void CatalogueStore::record(const CatalogueRow& row, const std::optional<SourceStamp>& stamp) {
    // SQLite takes the write lock here, so any wait for another writer comes before the first
    // change. If a step below throws, the destructor rolls back and the earlier row and files
    // stand.
    SqlTransaction transaction(*connection_,
                               connection_->dialect() == SqlDialect::sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
    // The disk's row is written first, as its id is the argument and each file row must refer to
    // an existing disk.
    replaceFiles(upsertDisk(row, stamp), row);
    transaction.commit();
}

// A disk recorded without a stamp has NULL in both columns, which equal nothing in SQL, so it
// never counts as unchanged. Nor does one whose last attempt left an error.
bool CatalogueStore::holdsUnchanged(const std::string& source, const SourceStamp& stamp) {
    const auto rows = connection_->run(
        "SELECT 1 FROM disks WHERE source = $1 AND source_size = $2 AND source_mtime = $3 AND error IS NULL",
        {source, number(stamp.size), std::to_string(stamp.mtimeNs)});
    return !rows.empty();
}
