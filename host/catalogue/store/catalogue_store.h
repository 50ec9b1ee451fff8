// SPDX-License-Identifier: MIT
// The catalogue database: a row per disk source, kept up to date as disks are labelled again,
// with every file of each disk.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/catalogue/record/catalogue_row.h"
#include "host/catalogue/store/sql_connection.h"

// The host file a disk came from, as it stood when it was read: a rerun with --resume passes
// over a source the catalogue holds unchanged.
struct SourceStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
};

// A name as the search compares it: A to Z made a to z (both SQLite's lower() and ours).
std::string foldedName(const std::string& name);

// Whether the name is the catalogue database's: .sqlite, .db or a postgresql:// URI.
bool isCatalogueDatabase(const std::string& target);

class CatalogueStore {
public:
    explicit CatalogueStore(std::unique_ptr<SqlConnection> connection) : connection_(std::move(connection)) {}
    // The database named, brought up to date; nullptr with the reason when it cannot be one
    // (a file is then left as it was).
    static std::unique_ptr<CatalogueStore> open(const std::string& target, std::string& refusal);

    // The disk's row replaced by this one (counted once more) with its files. Throws SqlError.
    void record(const CatalogueRow& row, const std::optional<SourceStamp>& stamp);
    // Whether the source was labelled (not just tried) as it stands now.
    bool holdsUnchanged(const std::string& source, const SourceStamp& stamp);
    SqlConnection& connection() { return *connection_; }

private:
    int64_t upsertDisk(const CatalogueRow& row, const std::optional<SourceStamp>& stamp);
    void replaceFiles(int64_t disk, const CatalogueRow& row);
    std::unique_ptr<SqlConnection> connection_;
};
