// SPDX-License-Identifier: MIT
// The catalogue through the real program: its rows against what mtools says of the same
// images, one catalogue across a menu session and a batch, each format, the row of a disk
// that could not be read, and the catalogues refused before any disk is read.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/batch_run.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/tmux_session.h"
#include "tests/support/zip_writer.h"

namespace {

using namespace drive_test;

using batch_run::Outcome;
using batch_run::runQuorvex;

// The CSV row mtools' own reading of the image gives: mdir's label, entries and free bytes.
std::string rowFromMdir(const std::string& source, const std::string& image, const std::string& newest) {
    const MdirListing listing = mdir(image);
    const std::string named = " Volume in drive : is ";
    std::string label = listing.labelLine.starts_with(named) ? listing.labelLine.substr(named.size()) : "";
    label.erase(label.find_last_not_of(" \r") + 1);
    uint64_t used = 0;
    for (const MdirEntry& entry : listing.entries)
        if (entry.size != "<DIR>") used += std::stoull(entry.size);
    return source + ",pc," + label + "," + std::to_string(listing.entries.size()) + "," + std::to_string(used) + "," +
           listing.freeBytes + "," + newest + ",TIME,\r\n";
}

const std::string kCsvHeader = "source,system,label,files,bytes_used,bytes_free,newest,labelled_at,error\r\n";

// The catalogue's text with each time it labelled a disk as TIME, once each is seen to be one.
std::string withoutTimes(const std::string& text) {
    static const std::regex kTime("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z");
    return std::regex_replace(text, kTime, "TIME");
}

class CatalogueTest : public ::testing::Test {
protected:
    // GAMES: three files on a 1.44 MB disk; utils.img: no label, a file and a folder on 720 KB.
    void SetUp() override {
        makeImage(scratch / "games.img", 1440, "GAMES");
        addFile(scratch, scratch / "games.img", "README.TXT", 100, "1992-10-07 14:30");
        // The newest file is neither the first nor the last one added, so a row dated 1994-03-21
        // shows that the dates were compared.
        addFile(scratch, scratch / "games.img", "GAME.EXE", 54321, "1994-03-21 09:15");
        addFile(scratch, scratch / "games.img", "GAME.DAT", 5000, "1993-12-31 23:00");
        makeImage(scratch / "utils.img", 720);
        addFile(scratch, scratch / "utils.img", "PKZIP.EXE", 42166, "1993-02-01 12:00");
        std::filesystem::create_directory(scratch / "docs");
        // touch dates the folder on the host and mcopy -m carries that date onto the image. It is
        // later than PKZIP.EXE's 1993-02-01, so the newest date of this disk has to come from a
        // folder.
        shell("touch -d '1993-05-06 10:00' " + shellQuoted(scratch / "docs") + " && mcopy -s -m -i " +
              shellQuoted(scratch / "utils.img") + " " + shellQuoted(scratch / "docs") + " ::DOCS");
    }
    // Names in the scratch folder that start with .quorvex; the tests expect none once the program
    // has ended.
    std::vector<std::string> stagingLeftOver() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
            if (entry.path().filename().string().starts_with(".quorvex")) names.push_back(entry.path().filename());
        return names;
    }
    ScratchFolder scratch;
};

TEST_F(CatalogueTest, RowsAgreeWithMtoolsAndAnUnreadDiskGivesItsReason) {
    writeFile(scratch / "bad.img", std::string(1474560, 'Z'));
    const Outcome outcome = runQuorvex(
        "--batch --catalog=box.csv --printer=labels.prn --drive-a games.img bad.img utils.img", scratch.path());
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_EQ(withoutTimes(readFile(scratch / "box.csv")),
              kCsvHeader + rowFromMdir("games.img", scratch / "games.img", "1994-03-21") +
                  "bad.img,,,,,,,TIME,Invalid media type reading drive A\r\n" +
                  rowFromMdir("utils.img", scratch / "utils.img", "1993-05-06"));
    EXPECT_NE(readFile(scratch / "box.csv").find("games.img,pc,GAMES,3,59421,"), std::string::npos)
        << "mdir's view, read by hand";
}

// A zip member's name, flagged as UTF-8 or in code page 437, is the disk's source: not the
// archive's name alone.
TEST_F(CatalogueTest, AZipMembersNameIsItsSourceWhateverItsCharacterSet) {
    const std::string disk = readFile(scratch / "utils.img");
    writeFile(scratch / "u.zip",
              zip_writer::zipArchive(
                  {{"caf\xc3\xa9.img", true, disk}, {"plain.img", false, disk}, {"\x82t\x82.img", false, disk}}));
    const Outcome outcome =
        runQuorvex("--batch --catalog=box.csv --printer=labels.prn --drive-a=u.zip", scratch.path());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string row = rowFromMdir("", scratch / "utils.img", "1993-05-06");
    EXPECT_EQ(
        withoutTimes(readFile(scratch / "box.csv")),
        kCsvHeader + "u.zip:caf\xc3\xa9.img" + row + "u.zip:plain.img" + row + "u.zip:\xc3\xa9t\xc3\xa9.img" + row);
}

// Refused before any disk is read, in the menu as in a batch, and what was there is left as it was.
TEST_F(CatalogueTest, ACatalogueThatCannotBeOneIsRefusedWithItsReason) {
    writeFile(scratch / "people.csv", "name,age\r\nbob,3\r\n");
    writeFile(scratch / "index.html", "<!DOCTYPE html>\n<html><body><p>my page</p></body></html>\n");
    writeFile(scratch / "other.jsonl", "{\"name\":\"x\"}\n");
    std::filesystem::create_directory(scratch / "folder.csv");
    const struct {
        const char* options;
        const char* message;
    } cases[] = {
        {"--batch --catalog=box.txt", "--catalog=box.txt: the name must end in .csv, .jsonl, .html, .sqlite or .db"},
        {"--catalog=box.json", "--catalog=box.json: the name must end in .csv, .jsonl, .html, .sqlite or .db"},
        {"--batch --catalog=people.csv",
         "catalogue people.csv is not one of quorvex's CSV catalogues; it is left alone"},
        {"--catalog=index.html", "catalogue index.html is not one of quorvex's HTML catalogues; it is left alone"},
        {"--batch --catalog=other.jsonl",
         "catalogue other.jsonl is not one of quorvex's JSON Lines catalogues; it is left alone"},
        {"--batch --catalog=folder.csv", "catalogue folder.csv is not a file"},
        {"--batch --catalog=gone/box.csv",
         "catalogue: cannot write in the folder of gone/box.csv: No such file or directory"},
    };
    for (const auto& c : cases) {
        const Outcome outcome =
            runQuorvex(std::string(c.options) + " --drive-a=games.img --printer=labels.prn", scratch.path());
        EXPECT_EQ(outcome.status, 2) << c.options;
        EXPECT_EQ(outcome.errors, "quorvex: " + std::string(c.message) + "\n") << c.options;
        EXPECT_FALSE(exists(scratch / "labels.prn")) << c.options << ": no disk was labelled";
    }
    EXPECT_EQ(readFile(scratch / "people.csv"), "name,age\r\nbob,3\r\n");
    EXPECT_EQ(readFile(scratch / "other.jsonl"), "{\"name\":\"x\"}\n");
    EXPECT_TRUE(stagingLeftOver().empty()) << stagingLeftOver().front();
}

// Two batches at once, one catalogue: each adds its rows to what the other wrote.
TEST_F(CatalogueTest, TwoSessionsAtOnceLoseNoRow) {
    std::string first, second;
    for (int i = 0; i < 12; ++i) {
        const std::string a = "a" + std::to_string(i) + ".img", b = "b" + std::to_string(i) + ".img";
        shell("cp " + shellQuoted(scratch / "games.img") + " " + shellQuoted(scratch / a) + " && cp " +
              shellQuoted(scratch / "utils.img") + " " + shellQuoted(scratch / b));
        // Each name brings its own leading blank, so the list can be put straight after --drive-a.
        first += " " + a;
        second += " " + b;
    }
    const std::string batch =
        std::string(QUORVEX_BINARY) + " --batch --catalog=box.jsonl --printer=/dev/null --drive-a";
    // The first batch runs in the background while the second runs in front; wait then holds the
    // shell until both are done, so the file is complete when it is read.
    shell("cd " + shellQuoted(scratch.path()) + " && { " + batch + first + " & " + batch + second + "; wait; }");
    const std::string text = readFile(scratch / "box.jsonl");
    for (int i = 0; i < 12; ++i) {
        // The search text includes .img and the closing quote, so a1 is not found in the row of
        // a11.
        for (const std::string& disk : {"a" + std::to_string(i), "b" + std::to_string(i)})
            EXPECT_NE(text.find("{\"source\":\"" + disk + ".img\""), std::string::npos) << disk << " in\n" << text;
    }
    // 12 disks from each batch, one line per disk and no header line in this format: more than 24
    // would mean a row written twice.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
}

// One format's run: the ending of file selects the format, while name labels the test and tells
// the HTML case apart.
struct FormatCase {
    const char* name;
    const char* file;
    std::string rows;  // what the file holds after the two sessions, or the rows of its table
};

// GoogleTest calls this to show the parameter, which keeps whole tables of rows out of the test
// output.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Takes the images from CatalogueTest's SetUp and adds the format as parameter.
class CatalogueSessions : public CatalogueTest, public ::testing::WithParamInterface<FormatCase> {};

// The menu labels games.img, then a batch labels a zip's two images: one catalogue of all three.
TEST_P(CatalogueSessions, AMenuSessionAndABatchAddToOneCatalogue) {
    const std::string file = GetParam().file;
    {
        TmuxSession session("cd " + shellQuoted(scratch.path()) + " && " + QUORVEX_BINARY +
                            " --sound=none --printer=labels.prn --catalog=" + file + " --drive-a=games.img");
        ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
        session.sendKeys("b");  // blank labels read no disk: no row
        ASSERT_TRUE(session.waitFor("ENTER To", 10000));
        session.sendKeys("Enter");
        ASSERT_TRUE(session.waitFor("ENTER To", 10000));
        session.sendKeys("q");
        int status = -1;
        ASSERT_TRUE(session.waitForExit(30000, &status)) << session.capture();
        EXPECT_EQ(status, 0);
    }
    shell("cd " + shellQuoted(scratch.path()) + " && cp games.img a.img && zip -q box.zip a.img utils.img");
    const Outcome outcome = runQuorvex(
        "--batch --title=file --catalog=" + file + " --printer=labels.prn --drive-a=box.zip", scratch.path());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string text = withoutTimes(readFile(scratch / file));
    if (std::string(GetParam().name) == "html") {
        const size_t body = text.find("<tbody>\n"), end = text.find("</tbody>");
        ASSERT_NE(end, std::string::npos) << text;
        EXPECT_EQ(text.substr(body + 8, end - body - 8), GetParam().rows);
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), file.c_str(), "utf-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        EXPECT_NE(doc, nullptr) << "one well-formed page";
        xmlFreeDoc(doc);
        EXPECT_EQ(text.rfind("<!DOCTYPE html>"), 0u) << "one page, not two";
    } else {
        EXPECT_EQ(text, GetParam().rows);
    }
    EXPECT_TRUE(stagingLeftOver().empty()) << stagingLeftOver().front();
}

// The free bytes: 2847 clusters of 512 bytes on a blank 1.44 MB disk less 1 + 107 + 10 for the
// files; 713 of 1024 bytes on a blank 720 KB disk less 1 for DOCS and 42 for PKZIP.EXE. The
// newest date of utils.img is that of its folder DOCS.
INSTANTIATE_TEST_SUITE_P(
    Formats, CatalogueSessions,
    ::testing::Values(
        FormatCase{"csv", "box.csv",
                   kCsvHeader + "games.img,pc,GAMES,3,59421,1397248,1994-03-21,TIME,\r\n" +
                       "box.zip:a.img,pc,GAMES,3,59421,1397248,1994-03-21,TIME,\r\n" +
                       "box.zip:utils.img,pc,,2,42166,686080,1993-05-06,TIME,\r\n"},
        FormatCase{
            "jsonl", "box.jsonl",
            "{\"source\":\"games.img\",\"system\":\"pc\",\"label\":\"GAMES\",\"files\":3,\"bytes_used\":59421,"
            "\"bytes_free\":1397248,\"newest\":\"1994-03-21\",\"labelled_at\":\"TIME\",\"error\":null}\n"
            "{\"source\":\"box.zip:a.img\",\"system\":\"pc\",\"label\":\"GAMES\",\"files\":3,\"bytes_used\":59421,"
            "\"bytes_free\":1397248,\"newest\":\"1994-03-21\",\"labelled_at\":\"TIME\",\"error\":null}\n"
            "{\"source\":\"box.zip:utils.img\",\"system\":\"pc\",\"label\":\"\",\"files\":2,\"bytes_used\":42166,"
            "\"bytes_free\":686080,\"newest\":\"1993-05-06\",\"labelled_at\":\"TIME\",\"error\":null}\n"},
        FormatCase{
            "html", "box.html",
            "<tr><td>games.img</td><td>pc</td><td>GAMES</td><td class=\"number\">3</td><td class=\"number\">59421</td>"
            "<td class=\"number\">1397248</td><td>1994-03-21</td><td>TIME</td><td></td><td><details><summary>3 "
            "files</summary><ul><li>\\README.TXT 100</li><li>\\GAME.EXE 54321</li><li>\\GAME.DAT 5000</li></ul>"
            "</details></td></tr>\n"
            "<tr><td>box.zip:a.img</td><td>pc</td><td>GAMES</td><td class=\"number\">3</td><td "
            "class=\"number\">59421</td>"
            "<td class=\"number\">1397248</td><td>1994-03-21</td><td>TIME</td><td></td><td><details><summary>3 "
            "files</summary><ul><li>\\README.TXT 100</li><li>\\GAME.EXE 54321</li><li>\\GAME.DAT 5000</li></ul>"
            "</details></td></tr>\n"
            "<tr><td>box.zip:utils.img</td><td>pc</td><td></td><td class=\"number\">2</td><td "
            "class=\"number\">42166</td>"
            "<td class=\"number\">686080</td><td>1993-05-06</td><td>TIME</td><td></td><td><details><summary>2 "
            "files</summary><ul><li>\\PKZIP.EXE 42166</li><li>\\DOCS &lt;DIR&gt;</li></ul></details></td></tr>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
