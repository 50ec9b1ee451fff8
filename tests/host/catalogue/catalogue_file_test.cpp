// SPDX-License-Identifier: MIT
// Rows added to a catalogue file in place: the file stays the same file and grows by the rows
// alone, the page's totals follow, and a file that is no catalogue any more is left alone.
#include "host/catalogue/catalogue_file.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

// Writes real catalogue files in a scratch folder through addCatalogueRows and reads them back.
// The small row builder gives each test predictable numbers, and the pure functions emptyCatalogue
// and withRowAdded say what the file ought to hold. An empty string from addCatalogueRows or
// catalogueFileRefusal means success; anything else is the reason for refusing. The later tests
// cover older CSV columns, the page's running totals and files damaged between two calls.
CatalogueRow row(const std::string& source, uint64_t files, uint64_t used) {
    CatalogueRow r;
    r.source = source;
    r.system = "pc";
    r.labelledAt = "2027-01-02T03:04:05Z";
    r.summary = DiskSummary{files, used, 1000, ""};
    // One file is listed whatever the files argument says, so the summary's count and the list's
    // length can differ.
    r.files.push_back({"\\A.TXT", "A.TXT", "a.txt", used, "", false});
    return r;
}

// A file written anew and renamed over the old one would have another inode number, which reading
// the contents alone could not show.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

TEST(CatalogueFile, EachRowIsAddedInPlaceToWhatTheFileHolds) {
    ScratchFolder scratch;
    for (const CatalogueFormat format : {CatalogueFormat::csv, CatalogueFormat::jsonl, CatalogueFormat::html}) {
        const std::string path = scratch / ("box" + std::to_string(static_cast<int>(format)));
        // The file does not exist yet: the first call has to create it, heading included, before
        // there is an inode to compare.
        ASSERT_EQ(addCatalogueRows(path, format, {row("a.img", 1, 10)}), "");
        const ino_t inode = inodeOf(path);
        const std::string first = readFile(path);
        ASSERT_EQ(addCatalogueRows(path, format, {row("b.img", 2, 20), row("c.img", 3, 30)}), "");
        EXPECT_EQ(inodeOf(path), inode) << "the same file, not a copy put in its place";
        std::string expected = emptyCatalogue(format);
        // Rows added one at a time in memory must give the same bytes as the two calls above, of
        // which the second adds two rows at once.
        for (const CatalogueRow& r : {row("a.img", 1, 10), row("b.img", 2, 20), row("c.img", 3, 30)})
            expected = withRowAdded(format, expected, r);
        EXPECT_EQ(readFile(path), expected);
        // The page is left out because its totals change with each row, so its earlier bytes do
        // not stay as a prefix.
        if (format != CatalogueFormat::html) {
            EXPECT_TRUE(readFile(path).starts_with(first));
        }
    }
}

// A CSV catalogue an earlier version began has neither system nor labelled_at: it is written
// on in its own columns, not refused.
TEST(CatalogueFile, AnEarlierVersionsCsvCatalogueGoesOnInItsColumns) {
    ScratchFolder scratch;
    const std::string path = scratch / "old.csv";
    const std::string older =
        "source,label,files,bytes_used,bytes_free,newest,error\r\nx.img,X,1,5,1000,1992-10-07,\r\n";
    writeFile(path, older);
    ASSERT_EQ(addCatalogueRows(path, CatalogueFormat::csv, {row("b.img", 2, 20)}), "");
    // The row's system and labelledAt have no column here and are dropped, while the empty label,
    // newest and error keep their commas.
    EXPECT_EQ(readFile(path), older + "b.img,,2,20,1000,,\r\n");
}

TEST(CatalogueFile, ThePagesTotalsCountEveryRowAndThePageStaysWellFormed) {
    ScratchFolder scratch;
    const std::string path = scratch / "box.html";
    CatalogueRow unread;
    unread.source = "bad.img";
    unread.error = "Invalid media type reading drive A";
    for (const CatalogueRow& r : {row("a.img", 1, 10), unread, row("b.img", 2, 20)})
        ASSERT_EQ(addCatalogueRows(path, CatalogueFormat::html, {r}), "");
    const std::string page = readFile(path);
    // The attribute holds disks, unread disks, files, bytes used and bytes free: 3 rows, 1 with an
    // error, 1 + 2 files, 10 + 20 bytes and 1000 + 1000 free. The unread disk adds to the first
    // two only.
    EXPECT_NE(page.find("<tr data-totals=\"3 1 3 30 2000\"><td>3 disks</td>"), std::string::npos) << page;
    // This is b.img's row, whose summary says 2 files: the "1 files" here counts the listed
    // entries instead.
    EXPECT_NE(page.find("<details><summary>1 files</summary><ul><li>\\A.TXT (a.txt) 20</li></ul></details>"),
              std::string::npos);
    xmlDocPtr doc = xmlReadMemory(page.data(), static_cast<int>(page.size()), "box.html", "utf-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(doc, nullptr);
    xmlFreeDoc(doc);
}

TEST(CatalogueFile, AFileThatIsNoCatalogueAnyMoreIsLeftAlone) {
    ScratchFolder scratch;
    const std::string csv = scratch / "box.csv", page = scratch / "box.html";
    ASSERT_EQ(addCatalogueRows(csv, CatalogueFormat::csv, {row("a.img", 1, 10)}), "");
    ASSERT_EQ(addCatalogueRows(page, CatalogueFormat::html, {row("a.img", 1, 10)}), "");
    // Three bytes take away the closing CRLF and the comma before it, so the last row is left
    // unfinished.
    const std::string cutCsv = readFile(csv).substr(0, readFile(csv).size() - 3);
    const std::string cutPage = readFile(page).substr(0, readFile(page).size() - 20);
    writeFile(csv, cutCsv);
    writeFile(page, cutPage);
    EXPECT_EQ(addCatalogueRows(csv, CatalogueFormat::csv, {row("b.img", 1, 10)}),
              csv + " is no catalogue any more; it is left alone");
    EXPECT_NE(addCatalogueRows(page, CatalogueFormat::html, {row("b.img", 1, 10)}), "");
    EXPECT_EQ(readFile(csv), cutCsv);
    EXPECT_EQ(readFile(page), cutPage);
    EXPECT_NE(catalogueFileRefusal(csv, CatalogueFormat::csv), "");
    // A path with no file is not refused, since a new catalogue can be started there.
    EXPECT_EQ(catalogueFileRefusal(scratch / "none.csv", CatalogueFormat::csv), "");
}

}  // namespace
