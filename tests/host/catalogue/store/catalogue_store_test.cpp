// SPDX-License-Identifier: MIT
// The SQLite catalogue: one row per source however often it is labelled, its files replaced
// with it, what --resume takes for unchanged, and the files it refuses and leaves as they were.
#include "host/catalogue/store/catalogue_store.h"

#include <gtest/gtest.h>

#include <string>

#include "host/catalogue/store/catalogue_schema.h"
#include "host/catalogue/store/sqlite_connection.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

CatalogueRow diskRow(const std::string& source, const std::string& label, const std::vector<std::string>& names) {
    CatalogueRow row;
    row.source = source;
    row.label = label;
    row.system = "pc";
    row.labelledAt = "2027-01-02T03:04:05Z";
    row.summary = DiskSummary{names.size(), 100, 5000, "1993-05-06"};
    for (const std::string& name : names) row.files.push_back({"\\" + name, name, name, 50, "", false});
    return row;
}

std::string one(CatalogueStore& store, const std::string& sql) {
    const auto rows = store.connection().run(sql);
    return rows.empty() || rows[0].empty() || !rows[0][0] ? "NULL" : *rows[0][0];
}

class CatalogueStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<CatalogueStore> open(const std::string& name = "box.sqlite") {
        std::string refusal;
        auto store = CatalogueStore::open(scratch / name, refusal);
        EXPECT_TRUE(store) << refusal;
        return store;
    }
    ScratchFolder scratch;
};

TEST_F(CatalogueStoreTest, ARerunUpdatesTheDisksOneRowAndItsFiles) {
    auto store = open();
    store->record(diskRow("box/a.img", "FIRST", {"A.TXT", "B.TXT"}), SourceStamp{1474560, 111});
    store->record(diskRow("box/b.img", "OTHER", {"C.TXT"}), std::nullopt);
    store->record(diskRow("box/a.img", "SECOND", {"D.TXT"}), SourceStamp{1474560, 222});
    EXPECT_EQ(one(*store, "SELECT count(*) FROM disks"), "2");
    EXPECT_EQ(one(*store, "SELECT label || ' ' || labellings FROM disks WHERE source = 'box/a.img'"), "SECOND 2");
    EXPECT_EQ(one(*store,
                  "SELECT group_concat(name) FROM files JOIN disks ON disks.id = files.disk"
                  " WHERE source = 'box/a.img'"),
              "D.TXT");
    EXPECT_EQ(one(*store, "SELECT count(*) FROM files"), "2");
    EXPECT_EQ(one(*store, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(one(*store, "PRAGMA user_version"), std::to_string(kCatalogueSchemaVersion));
}

TEST_F(CatalogueStoreTest, ResumeTakesOnlyALabelledSourceOfTheSameSizeAndTime) {
    auto store = open();
    store->record(diskRow("a.img", "A", {}), SourceStamp{100, 7});
    CatalogueRow unread = unreadDiskRow("bad.img", "Invalid media type reading drive A");
    store->record(unread, SourceStamp{100, 7});
    EXPECT_TRUE(store->holdsUnchanged("a.img", SourceStamp{100, 7}));
    EXPECT_FALSE(store->holdsUnchanged("a.img", SourceStamp{100, 8})) << "touched since";
    EXPECT_FALSE(store->holdsUnchanged("a.img", SourceStamp{101, 7})) << "grown since";
    EXPECT_FALSE(store->holdsUnchanged("b.img", SourceStamp{100, 7}));
    EXPECT_FALSE(store->holdsUnchanged("bad.img", SourceStamp{100, 7})) << "a disk not read is tried again";
}

TEST_F(CatalogueStoreTest, AnotherProgramsDatabaseOrAnotherFileIsRefusedAndLeftAlone) {
    shell("sqlite3 " + shellQuoted(scratch / "theirs.sqlite") +
          " 'CREATE TABLE disks (x); INSERT INTO disks VALUES (1)'");
    writeFile(scratch / "notes.db", "these are my notes, not a database\n");
    writeFile(scratch / "cut.sqlite", "SQLite format 3");
    for (const char* name : {"theirs.sqlite", "notes.db", "cut.sqlite"}) {
        const std::string before = readFile(scratch / name);
        std::string refusal;
        EXPECT_FALSE(CatalogueStore::open(scratch / name, refusal)) << name;
        EXPECT_NE(refusal.find(name), std::string::npos) << refusal;
        EXPECT_EQ(readFile(scratch / name), before) << name;
        EXPECT_FALSE(exists(scratch / (std::string(name) + "-wal"))) << name;
    }
}

TEST_F(CatalogueStoreTest, AnEmptyFileBecomesACatalogue) {
    writeFile(scratch / "new.db", "");
    auto store = open("new.db");
    ASSERT_TRUE(store);
    store->record(diskRow("a.img", "A", {"X.TXT"}), std::nullopt);
    EXPECT_EQ(one(*store, "SELECT count(*) FROM files"), "1");
}

}  // namespace
