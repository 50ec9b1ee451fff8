// SPDX-License-Identifier: MIT
// The catalogue's questions: file names by pattern in any case (listed, original, labels and
// titles), the disks that are one by content or by files, and an older catalogue brought up
// to date so that they can be asked of it.
#include "host/catalogue/store/catalogue_queries.h"

#include <gtest/gtest.h>

#include <string>

#include "host/catalogue/store/catalogue_schema.h"
#include "host/catalogue/store/catalogue_store.h"
#include "host/catalogue/store/sqlite_connection.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

CatalogueRow disk(const std::string& source, const std::string& label, const std::string& content,
                  const std::vector<std::pair<std::string, std::string>>& names) {
    CatalogueRow row;
    row.source = source;
    row.label = label;
    row.labelledAt = "2027-01-02T03:04:05Z";
    row.summary = DiskSummary{names.size(), 0, 0, ""};
    if (!content.empty()) row.hashes = ImageHashes{1, "c", "m", "s", {}, {}, {}, {}, content};
    for (const auto& [name, original] : names) row.files.push_back({"\\" + name, name, original, 10, "", false});
    return row;
}

std::string paths(const std::vector<FoundFile>& found) {
    std::string text;
    for (const FoundFile& file : found) text += file.source + "|" + file.heading + "|" + file.path + "\n";
    return text;
}

class CatalogueQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string refusal;
        store = CatalogueStore::open(scratch / "box.sqlite", refusal);
        ASSERT_TRUE(store) << refusal;
        store->record(
            disk("a.img", "GAMES", "111", {{"SPACEQ~1.EXE", "Space Quest.exe"}, {"README.TXT", "README.TXT"}}),
            std::nullopt);
        store->record(
            disk("a.img.gz", "GAMES", "111", {{"SPACEQ~1.EXE", "Space Quest.exe"}, {"README.TXT", "README.TXT"}}),
            std::nullopt);
        store->record(disk("b.imd", "COPY", "222", {{"SPACEQ~1.EXE", "Space Quest.exe"}, {"README.TXT", "README.TXT"}}),
                      std::nullopt);
        store->record(disk("c.img", "SPACE", "333", {{"NOTES.DOC", "NOTES.DOC"}}), std::nullopt);
    }
    ScratchFolder scratch;
    std::unique_ptr<CatalogueStore> store;
};

TEST_F(CatalogueQueriesTest, APatternMatchesEitherNameInAnyCaseAndLabelsToo) {
    EXPECT_EQ(paths(findFiles(store->connection(), "space*")),
              "a.img|GAMES|\\SPACEQ~1.EXE\na.img.gz|GAMES|\\SPACEQ~1.EXE\nb.imd|COPY|\\SPACEQ~1.EXE\nc.img|SPACE|\n");
    EXPECT_EQ(paths(findFiles(store->connection(), "* quest.EXE")),
              "a.img|GAMES|\\SPACEQ~1.EXE\na.img.gz|GAMES|\\SPACEQ~1.EXE\nb.imd|COPY|\\SPACEQ~1.EXE\n")
        << "the original name, with its blank";
    EXPECT_EQ(paths(findFiles(store->connection(), "n?tes.[cd]oc")), "c.img|SPACE|\\NOTES.DOC\n");
    EXPECT_EQ(paths(findFiles(store->connection(), "*.zip")), "");
    EXPECT_EQ(paths(findFiles(store->connection(), "%")), "") << "no LIKE wildcards";
}

TEST_F(CatalogueQueriesTest, DisksOfOneContentThenOfTheSameFiles) {
    const auto content = sameContentGroups(store->connection());
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0], (DiskGroup{"a.img", "a.img.gz"}));
    const auto files = sameFilesGroups(store->connection());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], (DiskGroup{"a.img", "a.img.gz", "b.imd"}));
}

TEST(CatalogueMigration, AFirstVersionCatalogueIsBroughtUpToDateWithItsRows) {
    ScratchFolder scratch;
    {
        SqliteConnection old(scratch / "old.sqlite");
        migrateCatalogue(old, 1);
        old.run("INSERT INTO disks (id, source, labelled_at) VALUES (1, 'old.img', '2026-01-01T00:00:00Z')");
        old.run("INSERT INTO files VALUES (1, '\\OLD.TXT', 'OLD.TXT', 'Old Notes.txt', 5, NULL, 0)");
        EXPECT_EQ(catalogueSchemaVersion(old), 1);
    }
    std::string refusal;
    auto store = CatalogueStore::open(scratch / "old.sqlite", refusal);
    ASSERT_TRUE(store) << refusal;
    EXPECT_EQ(catalogueSchemaVersion(store->connection()), kCatalogueSchemaVersion);
    EXPECT_EQ(paths(findFiles(store->connection(), "old notes*")), "old.img||\\OLD.TXT\n");
}

}  // namespace
