// SPDX-License-Identifier: MIT
// The catalogue's tables, and the steps from each older layout of ours to the current one:
// a catalogue is brought up to date when it is opened, in one transaction.
#pragma once

#include "host/catalogue/store/sql_connection.h"

// PRAGMA user_version (SQLite), the catalogue_version table (PostgreSQL).
constexpr int kCatalogueSchemaVersion = 3;

// The layout the catalogue has; 0 for a database that holds none of it yet.
int catalogueSchemaVersion(SqlConnection& connection);
// Creates the tables or brings older ones up to date, up to version `upTo` (tests make older
// catalogues with it). Throws SqlError.
void migrateCatalogue(SqlConnection& connection, int upTo = kCatalogueSchemaVersion);
