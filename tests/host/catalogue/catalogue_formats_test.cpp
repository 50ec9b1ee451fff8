// SPDX-License-Identifier: MIT
// The catalogue's rows and formats: fields as the directory gives them, quoting and escaping
// as each format wants, and which existing files rows may be added to.
#include "host/catalogue/catalogue_formats.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "host/catalogue/record/catalogue_row.h"

namespace {

// Tests the catalogue without touching a file: a directory listing or a read error becomes a
// CatalogueRow, withRowAdded turns the text so far plus one row into the new text, and isCatalogue
// decides whether existing text may be continued. Three sample rows, one plain, one full of
// special characters and one for an unreadable disk, go through CSV, JSON Lines and HTML in turn.
// The HTML is parsed again with libxml2, so its cells are compared as a reader would get them,
// after unescaping. This fixed time stamp keeps the expected texts constant.
const char* const kWhen = "2027-01-02T03:04:05Z";

CatalogueRow rowOf(const std::string& source, const std::string& label, std::optional<DiskSummary> summary,
                   const std::string& error) {
    CatalogueRow row;
    row.source = source;
    row.label = label;
    row.summary = std::move(summary);
    row.error = error;
    // The system follows the summary: a disk that could not be read has neither, and the formats
    // show both as absent.
    row.system = row.summary ? "pc" : "";
    row.labelledAt = kWhen;
    return row;
}

// Names come padded with blanks to 8 and 3 characters, as a FAT directory stores them, so callers
// must pass the blanks too.
DirectoryEntry entry(const char* name, const char* extension, uint32_t size, uint16_t date, bool directory = false) {
    return DirectoryEntry{name, extension, size, directory, date, 0, {}};
}

TEST(CatalogueRow, TheRootAsTheDirectoryShowsIt) {
    DiskListing listing;
    listing.hasLabel = true;
    listing.label = "CAF\x82 DISK  ";  // code page 437 e-acute, blanks after
    listing.freeBytes = 1453568;
    listing.entries = {entry("ALPHA   ", "TXT", 1000, packDosDate(1992, 10, 7)),
                       entry("UTILS   ", "   ", 0, packDosDate(1994, 3, 21), true),
                       entry("BETA    ", "DAT", 3000, packDosDate(1993, 12, 31))};
    const CatalogueRow row = catalogueRowOf("box/disk1.img", listing);
    EXPECT_EQ(row.source, "box/disk1.img");
    // Byte 0x82 becomes the two UTF-8 bytes C3 A9, and the trailing blanks are gone while the one
    // inside the label stays.
    EXPECT_EQ(row.label, "CAF\xC3\xA9 DISK");
    ASSERT_TRUE(row.summary);
    EXPECT_EQ(row.summary->files, 3u) << "a folder counts, as DIR counts it";
    EXPECT_EQ(row.summary->bytesUsed, 4000u);
    EXPECT_EQ(row.summary->bytesFree, 1453568u);
    // The folder's date counts as well: UTILS from March 1994 is later than BETA from December
    // 1993, though it adds nothing to the bytes used.
    EXPECT_EQ(row.summary->newest, "1994-03-21");
    EXPECT_EQ(row.error, "");
}

TEST(CatalogueRow, AnEmptyUnlabelledDiskHasNoNewestDateAndNoLabel) {
    DiskListing listing;
    listing.freeBytes = 730112;
    const CatalogueRow row = catalogueRowOf("b.img", listing);
    EXPECT_EQ(row.label, "");
    // An empty disk still has a summary, with zeros in it; a missing summary is kept for disks
    // that could not be read.
    ASSERT_TRUE(row.summary);
    EXPECT_EQ(row.summary->files, 0u);
    EXPECT_EQ(row.summary->newest, "");
}

TEST(CatalogueRow, ASourceThatIsNoUtf8GetsReplacementCharacters) {
    const CatalogueRow row = unreadDiskRow("bad\xff\xc3.img", "General failure reading drive A");
    // 0xFF can never occur in UTF-8, and 0xC3 needs a continuation byte but meets a dot. Each bad
    // byte becomes its own U+FFFD (EF BF BD), and the dot is kept.
    EXPECT_EQ(row.source, "bad\xEF\xBF\xBD\xEF\xBF\xBD.img");
    EXPECT_FALSE(row.summary);
}

CatalogueRow readRow() {
    return rowOf("box.zip:disk042.img", "GAMES", DiskSummary{2, 4000, 1453568, "1992-10-07"}, {});
}

// Quotes, a comma, angle brackets and an ampersand in one row: each format has to escape a
// different part of them. The empty newest date also tests a readable disk with no files.
CatalogueRow awkwardRow() { return rowOf("my \"best\", disks/<1>.img", "A&B", DiskSummary{0, 0, 730112, ""}, {}); }

// With no summary, the number columns must come out as absent and not as 0.
CatalogueRow unreadRow() { return rowOf("bad.img", "", std::nullopt, "Invalid media type reading drive A"); }

TEST(CatalogueCsv, OneHeaderThenARowPerDiskQuotedAsRfc4180Says) {
    // Starting from empty text matters: the first withRowAdded call writes the header, and the
    // later ones must not write it again.
    std::string text;
    for (const CatalogueRow& row : {readRow(), awkwardRow(), unreadRow()})
        text = withRowAdded(CatalogueFormat::csv, text, row);
    // The source with a comma and quotes is wrapped in quotes and its inner quotes are doubled,
    // while A&B needs nothing. The unread disk leaves six fields empty between its source and its
    // time, so the error still lands in the ninth column.
    EXPECT_EQ(text,
              "source,system,label,files,bytes_used,bytes_free,newest,labelled_at,error\r\n"
              "box.zip:disk042.img,pc,GAMES,2,4000,1453568,1992-10-07,2027-01-02T03:04:05Z,\r\n"
              "\"my \"\"best\"\", disks/<1>.img\",pc,A&B,0,0,730112,,2027-01-02T03:04:05Z,\r\n"
              "bad.img,,,,,,,2027-01-02T03:04:05Z,Invalid media type reading drive A\r\n");
    EXPECT_TRUE(isCatalogue(CatalogueFormat::csv, text));
}

TEST(CatalogueJsonLines, AnObjectPerDiskWithNumbersAsNumbersAndAbsentAsNull) {
    std::string text = emptyCatalogue(CatalogueFormat::jsonl);
    // JSON Lines has no heading, so an empty catalogue is an empty file.
    EXPECT_EQ(text, "");
    for (const CatalogueRow& row : {readRow(), awkwardRow(), unreadRow()})
        text = withRowAdded(CatalogueFormat::jsonl, text, row);
    // The unread disk's label is null because there is no summary; a disk that was read but has no
    // label gives an empty string instead. An empty newest date is null in both cases.
    EXPECT_EQ(text,
              "{\"source\":\"box.zip:disk042.img\",\"system\":\"pc\",\"label\":\"GAMES\",\"files\":2,"
              "\"bytes_used\":4000,\"bytes_free\":1453568,\"newest\":\"1992-10-07\","
              "\"labelled_at\":\"2027-01-02T03:04:05Z\",\"error\":null}\n"
              "{\"source\":\"my \\\"best\\\", disks/<1>.img\",\"system\":\"pc\",\"label\":\"A&B\",\"files\":0,"
              "\"bytes_used\":0,\"bytes_free\":730112,\"newest\":null,\"labelled_at\":\"2027-01-02T03:04:05Z\","
              "\"error\":null}\n"
              "{\"source\":\"bad.img\",\"system\":null,\"label\":null,\"files\":null,\"bytes_used\":null,"
              "\"bytes_free\":null,\"newest\":null,\"labelled_at\":\"2027-01-02T03:04:05Z\","
              "\"error\":\"Invalid media type reading drive A\"}\n");
    EXPECT_TRUE(isCatalogue(CatalogueFormat::jsonl, text));
}

TEST(CatalogueJsonLines, ControlCharactersAndBackslashesAreEscaped) {
    const CatalogueRow row = rowOf("a\\b\tc.img", "", std::nullopt, "x");
    EXPECT_EQ(withRowAdded(CatalogueFormat::jsonl, "", row),
              "{\"source\":\"a\\\\b\\u0009c.img\",\"system\":null,\"label\":null,\"files\":null,"
              "\"bytes_used\":null,\"bytes_free\":null,\"newest\":null,\"labelled_at\":\"2027-01-02T03:04:05Z\","
              "\"error\":\"x\"}\n");
}

// The page read as strict XML: well-formed, and only what the table holds.
struct ParsedPage {
    // The doc is null when the text is not well-formed, and that is what the tests check. The
    // flags keep libxml2 off the network and stop it printing its own errors.
    explicit ParsedPage(const std::string& text)
        : doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "catalogue.html", "utf-8",
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {}
    ~ParsedPage() { xmlFreeDoc(doc); }
    // A copy would hold the same document pointer and free it a second time.
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;
    xmlDocPtr doc;
};

// The texts of the cells of the table body's rows, a row per line, cells between bars.
void collectRows(xmlNodePtr node, bool inBody, std::string& out) {
    // Walks the siblings in a loop and the children by recursion, so rows and cells come out in
    // document order.
    for (xmlNodePtr child = node; child != nullptr; child = child->next) {
        // Line breaks and blanks between tags are text nodes and would otherwise be visited as
        // well.
        if (child->type != XML_ELEMENT_NODE) continue;
        const std::string name = reinterpret_cast<const char*>(child->name);
        if (inBody && name == "td") {
            // xmlNodeGetContent joins the text of everything inside the cell and hands over a
            // buffer that the caller must free with xmlFree. The cell's children are therefore not
            // walked again.
            xmlChar* text = xmlNodeGetContent(child);
            out += std::string(reinterpret_cast<const char*>(text)) + "|";
            xmlFree(text);
            continue;
        }
        // inBody turns true below tbody and stays true further down, which keeps heading cells out
        // of the result.
        collectRows(child->children, inBody || name == "tbody", out);
        // The line end comes after the recursion, once the row's cells have been added.
        if (inBody && name == "tr") out += "\n";
    }
}

TEST(CatalogueHtml, OneWellFormedPageWhateverTheRowsHold) {
    std::string text = emptyCatalogue(CatalogueFormat::html);
    for (const CatalogueRow& row : {readRow(), awkwardRow(), unreadRow()}) {
        text = withRowAdded(CatalogueFormat::html, text, row);
        // Checked after each row and not just at the end, because the next row is inserted into
        // this very text and a damaged page would spoil it.
        ASSERT_TRUE(isCatalogue(CatalogueFormat::html, text));
        ASSERT_NE(ParsedPage(text).doc, nullptr) << text;
    }
    const ParsedPage page(text);
    std::string rows;
    collectRows(xmlDocGetRootElement(page.doc), false, rows);
    // Each line has ten cells: the nine CSV columns and one more that is empty for these rows. The
    // totals row does not show up, so it has to stay outside tbody.
    EXPECT_EQ(rows,
              "box.zip:disk042.img|pc|GAMES|2|4000|1453568|1992-10-07|2027-01-02T03:04:05Z|||\n"
              "my \"best\", disks/<1>.img|pc|A&B|0|0|730112||2027-01-02T03:04:05Z|||\n"
              "bad.img|||||||2027-01-02T03:04:05Z|Invalid media type reading drive A||\n");
    EXPECT_EQ(text.find("<!DOCTYPE html>"), 0u);
    // The page has to open from disk with nothing else beside it, so no markup that loads or links
    // to another resource may appear.
    for (const char* reference : {"src=", "href=", "url(", "@import", "<link", "<script"})
        EXPECT_EQ(text.find(reference), std::string::npos) << "self-contained: no " << reference;
}

// Names a disk, an archive or a folder may hold, through every format: CSV spells controls out
// and keeps spreadsheets from taking a field for a formula, the page stays well-formed XML
// after every row, and JSON Lines escapes what JSON wants escaped.
TEST(CatalogueFormats, HostileNamesStayTextInEveryFormat) {
    // In CSV a field starting with =, +, - or @ gets an apostrophe in front. A leading tab gets
    // one too, besides being spelled out as \x09. HTML spells controls out the same way but needs
    // no apostrophe, and JSON keeps the formula signs as they are. U+FFFE and U+FFFF turn into
    // U+FFFD in CSV and HTML, yet pass through JSON unchanged.
    const struct {
        const char* what;
        CatalogueRow row;
        std::string csv;   // the row's line
        std::string html;  // the cells' texts as an XML parser reads them
        std::string json;  // the source and label members
    } cases[] = {
        {"formulas", rowOf("=2+2.img", "=1+1", DiskSummary{0, 0, 0, ""}, {}),
         "'=2+2.img,pc,'=1+1,0,0,0,,2027-01-02T03:04:05Z,", "=2+2.img|pc|=1+1|0|0|0||2027-01-02T03:04:05Z|||",
         "\"source\":\"=2+2.img\",\"system\":\"pc\",\"label\":\"=1+1\""},
        {"a folder", rowOf("=1+1", "@SUM(A1)", DiskSummary{0, 0, 0, ""}, {}),
         "'=1+1,pc,'@SUM(A1),0,0,0,,2027-01-02T03:04:05Z,", "=1+1|pc|@SUM(A1)|0|0|0||2027-01-02T03:04:05Z|||",
         "\"source\":\"=1+1\",\"system\":\"pc\",\"label\":\"@SUM(A1)\""},
        {"plus, minus, tab, CR", rowOf("+1.img", "-2", DiskSummary{0, 0, 0, ""}, "\t=3\r=4"),
         "'+1.img,pc,'-2,0,0,0,,2027-01-02T03:04:05Z,'\\x09=3\\x0d=4",
         "+1.img|pc|-2|0|0|0||2027-01-02T03:04:05Z|\\x09=3\\x0d=4||",
         "\"source\":\"+1.img\",\"system\":\"pc\",\"label\":\"-2\""},
        {"escape sequences",
         rowOf("\x1b]0;TITLE\x07\x1b[2J.img",
               "A\x0c"
               "B",
               DiskSummary{0, 0, 0, ""}, {}),
         "\\x1b]0;TITLE\\x07\\x1b[2J.img,pc,A\\x0cB,0,0,0,,2027-01-02T03:04:05Z,",
         "\\x1b]0;TITLE\\x07\\x1b[2J.img|pc|A\\x0cB|0|0|0||2027-01-02T03:04:05Z|||",
         "\"source\":\"\\u001b]0;TITLE\\u0007\\u001b[2J.img\",\"system\":\"pc\",\"label\":\"A\\u000cB\""},
        {"a line break in a quoted field", rowOf("two\r\nlines, \"q\".img", "", DiskSummary{0, 0, 0, ""}, {}),
         "\"two\\x0d\\x0alines, \"\"q\"\".img\",pc,,0,0,0,,2027-01-02T03:04:05Z,",
         "two\\x0d\\x0alines, \"q\".img|pc||0|0|0||2027-01-02T03:04:05Z|||",
         "\"source\":\"two\\u000d\\u000alines, \\\"q\\\".img\",\"system\":\"pc\",\"label\":\"\""},
        {"C1, DEL and XML's non-characters",
         rowOf("a\xc2\x9b"
               "b\x7f.img",
               "\xef\xbf\xbe\xef\xbf\xbf", DiskSummary{0, 0, 0, ""}, {}),
         "a\\xc2\\x9bb\\x7f.img,pc,\xef\xbf\xbd\xef\xbf\xbd,0,0,0,,2027-01-02T03:04:05Z,",
         "a\\xc2\\x9bb\\x7f.img|pc|\xef\xbf\xbd\xef\xbf\xbd|0|0|0||2027-01-02T03:04:05Z|||",
         "\"source\":\"a\xc2\x9b"
         "b\x7f.img\",\"system\":\"pc\",\"label\":\"\xef\xbf\xbe\xef\xbf\xbf\""},
    };
    // The page and its expected cells grow together over all cases, so a name that breaks the
    // markup also shows in the rows after it. CSV and JSON Lines start afresh for each case.
    std::string page = emptyCatalogue(CatalogueFormat::html);
    std::string cells;
    for (const auto& c : cases) {
        const std::string csv = withRowAdded(CatalogueFormat::csv, "", c.row);
        // Skips the header that the first row brings with it. The first CRLF is surely the
        // header's, because line breaks inside a name are spelled out as \x0d\x0a.
        EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), c.csv + "\r\n") << c.what;
        EXPECT_NE(withRowAdded(CatalogueFormat::jsonl, "", c.row).find(c.json), std::string::npos) << c.what;
        page = withRowAdded(CatalogueFormat::html, page, c.row);
        const ParsedPage parsed(page);
        // An assert, not an expect: once the page cannot be parsed, the cases that build on it
        // tell nothing.
        ASSERT_NE(parsed.doc, nullptr) << c.what;
        cells += c.html + "\n";
        std::string rows;
        collectRows(xmlDocGetRootElement(parsed.doc), false, rows);
        EXPECT_EQ(rows, cells) << c.what;
    }
}

// For CSV the header must match byte for byte, CRLF included, and the last row must be finished,
// or a new row would be glued to it. Valid JSON alone is not enough for JSON Lines, nor is valid
// HTML for the page: both must be the catalogue's own.
TEST(CatalogueFiles, RowsAreAddedOnlyToTheFormatsOwnCatalogues) {
    const std::string csvHeader = "source,system,label,files,bytes_used,bytes_free,newest,labelled_at,error\r\n";
    const std::string page = emptyCatalogue(CatalogueFormat::html);
    const struct {
        const char* what;
        CatalogueFormat format;
        std::string text;
        bool taken;
    } cases[] = {
        {"an empty file", CatalogueFormat::csv, "", true},
        {"the header alone", CatalogueFormat::csv, csvHeader, true},
        {"a header with other columns", CatalogueFormat::csv, "name,size\r\nx,1\r\n", false},
        {"the header with plain line feeds", CatalogueFormat::csv,
         "source,system,label,files,bytes_used,bytes_free,newest,labelled_at,error\n", false},
        {"a last row without its line end", CatalogueFormat::csv, csvHeader + "a.img,,0,0,0,,", false},
        {"an empty JSON Lines file", CatalogueFormat::jsonl, "", true},
        {"JSON Lines of other objects", CatalogueFormat::jsonl, "{\"name\":\"x\"}\n", false},
        {"a JSON array", CatalogueFormat::jsonl, "[]\n", false},
        {"a catalogue's page", CatalogueFormat::html, page, true},
        {"someone else's page", CatalogueFormat::html, "<!DOCTYPE html>\n<html><body></body></html>\n", false},
        {"a catalogue's page cut short", CatalogueFormat::html, page.substr(0, page.size() - 8), false},
        {"a CSV catalogue as a page", CatalogueFormat::html, csvHeader, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isCatalogue(c.format, c.text), c.taken) << c.what;
}

TEST(CatalogueFiles, TheFormatComesFromTheExtension) {
    const struct {
        const char* path;
        std::optional<CatalogueFormat> format;
    } cases[] = {
        {"box.csv", CatalogueFormat::csv},
        {"dir/Box.CSV", CatalogueFormat::csv},
        {"box.jsonl", CatalogueFormat::jsonl},
        {"box.html", CatalogueFormat::html},
        {"box.htm", CatalogueFormat::html},
        {"box.json", std::nullopt},
        {"box", std::nullopt},
        {"my.csv/box", std::nullopt},
    };
    // Case does not matter, and only the last part of the path counts: "my.csv/box" has its dot in
    // the folder name, so it has no format. A plain .json is not taken for JSON Lines.
    for (const auto& c : cases) EXPECT_EQ(catalogueFormatOf(c.path), c.format) << c.path;
}

}  // namespace
