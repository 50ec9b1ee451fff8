// SPDX-License-Identifier: MIT
// The catalogue in PostgreSQL, on a server of the test's own: the same rows, reruns, searches
// and groups as in SQLite, and a database of another program's tables left alone.
#include "host/catalogue/store/postgres_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/catalogue/store/catalogue_queries.h"
#include "host/catalogue/store/catalogue_schema.h"
#include "host/catalogue/store/catalogue_store.h"
#include "tests/support/postgres_server.h"

namespace {

CatalogueRow disk(const std::string& source, const std::string& content, const std::vector<std::string>& names) {
    CatalogueRow row;
    row.source = source;
    row.label = "GAMES";
    row.system = "pc";
    row.labelledAt = "2027-01-02T03:04:05Z";
    row.summary = DiskSummary{names.size(), 10, 20, "1993-01-02"};
    row.hashes = ImageHashes{9, "c", "m", "s", {}, {}, {}, {}, content};
    for (const std::string& name : names) row.files.push_back({"\\" + name, name, name + " long", 5, "", false});
    return row;
}

class PostgresCatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new PostgresServer; }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override {
        if (!server->failure().empty()) GTEST_SKIP() << server->failure();
    }
    static PostgresServer* server;
};

PostgresServer* PostgresCatalogueTest::server = nullptr;

std::string one(CatalogueStore& store, const std::string& sql) {
    const auto rows = store.connection().run(sql);
    return rows.empty() || !rows[0][0] ? "NULL" : *rows[0][0];
}

TEST_F(PostgresCatalogueTest, RowsRerunsSearchesAndGroupsAsInSqlite) {
    std::string refusal;
    auto store = CatalogueStore::open(server->uri("rows"), refusal);
    ASSERT_TRUE(store) << refusal;
    EXPECT_EQ(catalogueSchemaVersion(store->connection()), kCatalogueSchemaVersion);
    store->record(disk("a.img", "111", {"README.TXT", "GAME.EXE"}), SourceStamp{100, 5});
    store->record(disk("a.img.gz", "111", {"README.TXT"}), std::nullopt);
    store->record(disk("a.img", "111", {"README.TXT", "GAME.EXE", "SAVE.DAT"}), SourceStamp{100, 6});
    EXPECT_EQ(one(*store, "SELECT count(*) FROM disks"), "2");
    EXPECT_EQ(one(*store, "SELECT labellings FROM disks WHERE source = 'a.img'"), "2");
    EXPECT_EQ(one(*store, "SELECT count(*) FROM files"), "4");
    EXPECT_TRUE(store->holdsUnchanged("a.img", SourceStamp{100, 6}));
    EXPECT_FALSE(store->holdsUnchanged("a.img", SourceStamp{100, 5}));
    const auto found = findFiles(store->connection(), "game.*");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, "\\GAME.EXE");
    EXPECT_EQ(findFiles(store->connection(), "save.dat l?ng").size(), 1u) << "the original name";
    EXPECT_EQ(findFiles(store->connection(), "readme.txt").size(), 2u);
    EXPECT_EQ(findFiles(store->connection(), "g[a-c]me*").size(), 3u) << "GAME.EXE and both labels";
    EXPECT_TRUE(findFiles(store->connection(), "game.ex.").empty()) << "a dot is a dot, not any character";
    EXPECT_TRUE(findFiles(store->connection(), "(game)").empty()) << "regular expression characters are plain";
    const auto groups = sameContentGroups(store->connection());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0], (DiskGroup{"a.img", "a.img.gz"}));
    size_t disks = 0;
    forEachDisk(store->connection(), [&](const CatalogueRow& row) { disks += row.files.empty() ? 0 : 1; });
    EXPECT_EQ(disks, 2u);
}

TEST_F(PostgresCatalogueTest, ADatabaseOfAnotherProgramsTablesIsLeftAlone) {
    const std::string uri = server->uri("theirs");
    {
        PostgresConnection theirs(uri);
        theirs.runScript("CREATE TABLE disks (serial TEXT); INSERT INTO disks VALUES ('x')");
    }
    std::string refusal;
    EXPECT_FALSE(CatalogueStore::open(uri, refusal));
    EXPECT_NE(refusal.find("another program's tables"), std::string::npos) << refusal;
    PostgresConnection theirs(uri);
    EXPECT_EQ(theirs.run("SELECT count(*) FROM disks")[0][0], "1");
    EXPECT_EQ(theirs.run("SELECT to_regclass('files') IS NULL")[0][0], "t");
}

TEST(PostgresAddress, APasswordNeverReachesAMessage) {
    EXPECT_EQ(withoutPassword("postgresql://box:secret@db.example/cat"), "postgresql://box@db.example/cat");
    EXPECT_EQ(withoutPassword("postgresql://box@db.example/cat"), "postgresql://box@db.example/cat");
    EXPECT_EQ(withoutPassword("postgresql:///cat?host=/tmp"), "postgresql:///cat?host=/tmp");
}

}  // namespace
