// SPDX-License-Identifier: MIT
// A PDF continued by many sessions stays sound and grows by about one label's bytes a session:
// the fonts are written once, the page tree stays shallow; a document as earlier versions of the
// printer wrote it is continued too.
#include "platform/documents/pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "host/stock/sheet_choice.h"
#include "host/stock/sheet_templates.h"
#include "platform/documents/document_printer.h"
#include "platform/documents/document_writer.h"
#include "platform/documents/png_document.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "tests/support/document_probe.h"
#include "tests/support/file_and_shell_text.h"

namespace {

const std::string CRLF = "\r\n";

void printSession(const std::string& path, const std::string& bytes, const escp::PaperSetup& paper = {}) {
    auto sink = openDocumentPrinter(printerTargetOf(path), paper);
    sink->startLabelRun(LabelRun{LabelExtent{25200, 21600}, 12});  // 2x2 labels, cut every 12 lines
    sink->write(bytes);
    sink->close();
}

// One 3x1 label whose heading names the session.
std::string labelOf(int session) {
    return "\x1b"
           "E"
           "SESSION" +
           std::to_string(session) +
           "\x1b"
           "F" +
           CRLF + "A.TXT B.TXT" + CRLF;
}

// qpdf's own check, warnings included.
std::string qpdfCheck(const std::string& pdf) {
    int status = -1;
    const std::string out = commandOutput("qpdf --check " + shellQuoted(pdf) + " 2>&1", &status);
    return status == 0 && out.find("WARNING") == std::string::npos ? "" : out;
}

// The object numbers of the embedded fonts pdffonts lists, each once.
std::set<std::string> fontObjects(const std::string& pdf) {
    std::set<std::string> ids;
    const std::string listing = escp_probe::fonts(pdf);
    const std::regex row(R"((\d+)\s+0\s*$)");
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, row)) ids.insert(match[1]);
    }
    return ids;
}

class PdfContinuationTest : public ::testing::Test {
protected:
    escp_probe::TempFolder folder;
};

// 300 pages take three levels of a tree of at most 16 kids a node.
TEST_F(PdfContinuationTest, ThreeHundredSessionsKeepEveryLabelInOrderWithTheirFontsWrittenOnce) {
    const std::string pdf = folder.file("labels.pdf");
    constexpr int kSessions = 300;
    uintmax_t afterSecond = 0, secondUpdate = 0, lastUpdate = 0;
    for (int i = 1; i <= kSessions; ++i) {
        const uintmax_t before = std::filesystem::exists(pdf) ? std::filesystem::file_size(pdf) : 0;
        printSession(pdf, labelOf(i));
        const uintmax_t update = std::filesystem::file_size(pdf) - before;
        if (i == 2) secondUpdate = update, afterSecond = std::filesystem::file_size(pdf);
        if (i == kSessions) lastUpdate = update;
    }
    EXPECT_EQ(qpdfCheck(pdf), "");
    EXPECT_TRUE(escp_probe::strictlyValidPdf(pdf));
    ASSERT_EQ(escp_probe::pageCount(pdf), kSessions);
    const std::vector<escp_probe::Word> words = escp_probe::words(pdf);
    int found = 0;
    for (const escp_probe::Word& w : words) {
        if (w.text == "SESSION" + std::to_string(w.page)) ++found;
    }
    EXPECT_EQ(found, kSessions) << "each page holds its own session's label";
    EXPECT_LE(fontObjects(pdf).size(), 2u) << "an upright and a bold face, once each:\n" << escp_probe::fonts(pdf);
    // The update of the 300th session costs what the second's did, give or take the few tree
    // nodes on the way to its page.
    EXPECT_LT(lastUpdate, secondUpdate + 600) << "second " << secondUpdate << ", last " << lastUpdate;
    EXPECT_LT(std::filesystem::file_size(pdf), afterSecond + kSessions * (secondUpdate + 600));
}

// A session reads the document's last cross-reference section and nothing before it: with
// every earlier section blotted out, the document is still continued.
TEST_F(PdfContinuationTest, ASessionReadsOnlyTheLastCrossReferenceSection) {
    const std::string pdf = folder.file("labels.pdf");
    constexpr int kSessions = 40;
    for (int i = 1; i <= kSessions; ++i) printSession(pdf, labelOf(i));
    std::string bytes = readFile(pdf);
    const size_t last = bytes.rfind("/Type/XRef");
    int blotted = 0;
    for (size_t at = bytes.find("xref"); at < last; at = bytes.find("xref", at + 1)) {
        const size_t end = bytes.find("startxref", at);
        if (bytes.compare(at - 1, 5, "/xref") == 0 || bytes.compare(at - 5, 9, "startxref") == 0) continue;
        std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(end), ' ');
        ++blotted;
        at = end;
    }
    for (size_t at = bytes.find("/Type/XRef"); at < last; at = bytes.find("/Type/XRef", at + 1)) {
        const size_t end = bytes.find("endstream", at);
        std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(end), ' ');
        ++blotted;
    }
    ASSERT_EQ(blotted, kSessions) << "the first document's table and every update's section but the last";
    escp_probe::writeFile(pdf, bytes);
    escp::PdfDocument document(pdf);
    EXPECT_EQ(document.pageCount(), static_cast<size_t>(kSessions));
    document.replacePagesFrom(kSessions, escp::renderPdfSheets({escp::Page{}}, 0, true), {});
    EXPECT_EQ(escp::PdfDocument(pdf).pageCount(), static_cast<size_t>(kSessions + 1));
}

// What poppler reads as the document's information, one "Key: value" line each.
std::string infoLine(const std::string& pdf, const std::string& key) {
    const std::string out = "\n" + commandOutput("pdfinfo " + shellQuoted(pdf) + " 2>&1");
    const size_t at = out.find("\n" + key + ":");
    if (at == std::string::npos) return "";
    const size_t end = out.find('\n', at + 1);
    return out.substr(at + 1, end - at - 1);
}

// Sessions that change nothing but the date still leave a document that names its creator,
// its first session's date and a date of change.
TEST_F(PdfContinuationTest, AnEarlierDocumentKeepsItsCreationDateAndGainsADateOfChange) {
    const std::string pdf = folder.file("labels.pdf");
    std::filesystem::copy_file(std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/documents/earlier-two-sessions.pdf",
                               pdf);
    for (int i = 1; i <= 3; ++i) printSession(pdf, labelOf(i));
    EXPECT_EQ(infoLine(pdf, "Creator"), "Creator:         Quorvex virtual ESC/P printer");
    EXPECT_EQ(infoLine(pdf, "CreationDate"), "CreationDate:    Fri Dec 25 16:48:55 2026 UTC");
    const std::string changed = infoLine(pdf, "ModDate");
    EXPECT_TRUE(std::regex_match(changed, std::regex(R"(ModDate: +\w{3} \w{3} +\d+ \d\d:\d\d:\d\d \d{4} UTC)")))
        << changed;
    EXPECT_NE(changed, "ModDate:         Fri Dec 25 16:48:55 2026 UTC");
    EXPECT_EQ(qpdfCheck(pdf), "");
}

// Documents the printer wrote before its pages were kept in a tree and its fonts shared: two
// one-label sessions on label stock, and one label on an Avery 5160 sheet.
struct EarlierDocument {
    const char* name;
    const char* fixture;
    int pagesAfter;
    std::vector<std::string> wordsAfter;
};

void PrintTo(const EarlierDocument& c, std::ostream* os) { *os << c.name; }

class EarlierDocumentTest : public PdfContinuationTest, public ::testing::WithParamInterface<EarlierDocument> {};

TEST_P(EarlierDocumentTest, IsContinuedWithItsLabelsKept) {
    const EarlierDocument& c = GetParam();
    const std::string pdf = folder.file("labels.pdf");
    std::filesystem::copy_file(std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/documents/" + c.fixture, pdf);
    const std::string before = readFile(pdf);
    escp::PaperSetup paper;
    if (std::string(c.name) == "sheet") {
        const TemplateFolder database = readTemplateFolder(kSystemTemplateFolder);
        const SheetMatch avery = findSheet(database.sheets, "Avery 5160");
        ASSERT_NE(avery.sheet, nullptr) << avery.error;
        paper.sheet = avery.sheet->sheet;
    }
    for (int i = 1; i <= 20; ++i) printSession(pdf, labelOf(i), paper);
    EXPECT_EQ(readFile(pdf).substr(0, before.size()), before) << "the earlier bytes stay as they were";
    EXPECT_EQ(qpdfCheck(pdf), "");
    EXPECT_EQ(escp_probe::pageCount(pdf), c.pagesAfter);
    const std::string text = escp_probe::plainText(pdf);
    for (const std::string& word : c.wordsAfter) EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, EarlierDocumentTest,
    ::testing::Values(EarlierDocument{"stock", "earlier-two-sessions.pdf", 22, {"OLDDISK", "SESSION1", "SESSION20"}},
                      EarlierDocument{"sheet", "earlier-sheet-one-label.pdf", 1, {"OLDDISK", "SESSION1", "SESSION20"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Two sessions open on one document, their writes taking turns: each write finds the other's
// pages and puts its own after them.
class InterleavedSessionsTest : public ::testing::TestWithParam<const char*> {
protected:
    escp_probe::TempFolder folder;
};

TEST_P(InterleavedSessionsTest, EachWriteKeepsTheOtherSessionsPages) {
    const std::string path = folder.file(GetParam());
    auto first = openDocumentPrinter(printerTargetOf(path));
    auto second = openDocumentPrinter(printerTargetOf(path));
    first->write("ALPHA1\f");
    first->idle();
    second->write("BRAVO1\f");
    second->idle();
    first->write("ALPHA2\f");
    first->close();
    second->write("BRAVO2\f");
    second->close();
    if (path.ends_with(".pdf")) {
        EXPECT_TRUE(escp_probe::strictlyValidPdf(path));
        std::string headings;
        for (const escp_probe::Word& w : escp_probe::words(path)) headings += w.text + " ";
        EXPECT_EQ(headings, "ALPHA1 BRAVO1 ALPHA2 BRAVO2 ");
    } else {
        for (const char* page : {"labels.png", "labels-2.png", "labels-3.png", "labels-4.png"}) {
            EXPECT_GT(escp_probe::inkOfPng(folder.file(page)), 0) << page;
        }
        EXPECT_FALSE(std::filesystem::exists(folder.file("labels-5.png")));
    }
}

// One whole label of the 12 lines a label takes, headed by name.
std::string wholeLabel(const std::string& name) {
    std::string label =
        "\x1b"
        "E" +
        name +
        "\x1b"
        "F";
    for (int i = 0; i < 12; ++i) label += CRLF;
    return label;
}

std::unique_ptr<PrinterSink> labelSession(const std::string& path) {
    auto sink = openDocumentPrinter(printerTargetOf(path));
    sink->startLabelRun(LabelRun{LabelExtent{25200, 21600}, 12});
    return sink;
}

// A session's page of label stock that another session's page has come after is not drawn
// again: the labels on it would be there twice. Its next label starts a page of its own, and
// the session names both of its pages.
TEST_P(InterleavedSessionsTest, APartlyFilledPageIsNotDrawnAgainAfterAnotherSessionsPage) {
    const std::string path = folder.file(GetParam());
    auto first = labelSession(path);
    auto second = labelSession(path);
    first->write(wholeLabel("ALPHA1"));
    first->idle();
    second->write(wholeLabel("BRAVO1"));
    second->close();
    first->write(wholeLabel("ALPHA2"));
    first->close();
    if (path.ends_with(".pdf")) {
        EXPECT_EQ(qpdfCheck(path), "");
        std::string headings;
        for (const escp_probe::Word& w : escp_probe::words(path))
            headings += std::to_string(w.page) + ":" + w.text + " ";
        EXPECT_EQ(headings, "1:ALPHA1 2:BRAVO1 3:ALPHA2 ");
        EXPECT_EQ(first->whereLabelsWent(), "in " + path + ", pages 1, 3");
        EXPECT_EQ(second->whereLabelsWent(), "in " + path + ", page 2");
    } else {
        EXPECT_TRUE(std::filesystem::exists(folder.file("labels-3.png")));
        EXPECT_FALSE(std::filesystem::exists(folder.file("labels-4.png")));
        EXPECT_EQ(first->whereLabelsWent(), "in " + path + ", " + folder.file("labels-3.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, InterleavedSessionsTest, ::testing::Values("labels.pdf", "labels.png"),
                         [](const auto& info) { return std::string(info.param).substr(7); });

}  // namespace

namespace {

std::string refusalOf(const std::string& path) {
    clearExitNotes();
    try {
        openDocumentPrinter(printerTargetOf(path));
    } catch (const PlatformFailure& failure) {
        return failure.message() + ": " + (exitNotes().empty() ? "" : exitNotes().front());
    }
    return "not refused";
}

class DocumentTargetTest : public ::testing::Test {
protected:
    escp_probe::TempFolder folder;
};

TEST_F(DocumentTargetTest, AnEncryptedPdfIsCalledEncryptedAndLeftAsItIs) {
    const std::string plain = folder.file("plain.pdf");
    printSession(plain, labelOf(1));
    // With a password to open it, and with one only to change it.
    for (const char* user : {"secret", ""}) {
        SCOPED_TRACE(std::string("user password '") + user + "'");
        const std::string pdf = folder.file("locked.pdf");
        commandOutput("qpdf --encrypt " + shellQuoted(user) + " owner 256 -- " + shellQuoted(plain) + " " +
                      shellQuoted(pdf));
        const std::string before = readFile(pdf);
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(refusalOf(pdf), "Device unavailable: " + pdf +
                                      " is left as it is: it is encrypted (print to another file, or move it away)");
        EXPECT_EQ(readFile(pdf), before);
    }
}

// The link stays a link to the same file, which holds both sessions' pages; nothing is left
// in either folder.
TEST_F(DocumentTargetTest, ADocumentNamedThroughALinkIsContinuedAtItsTarget) {
    std::filesystem::create_directory(folder.path() / "real");
    for (const std::string name : {"labels.pdf", "labels.png"}) {
        SCOPED_TRACE(name);
        const std::string target = folder.file("real/" + name), link = folder.file(name);
        printSession(target, labelOf(1));
        std::filesystem::create_symlink("real/" + name, link);
        printSession(link, labelOf(2));
        ASSERT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), "real/" + name);
        if (name.ends_with(".pdf")) {
            EXPECT_EQ(escp_probe::pageCount(target), 2);
            EXPECT_NE(escp_probe::plainText(target).find("SESSION2"), std::string::npos);
        } else {
            EXPECT_GT(escp_probe::inkOfPng(folder.file("real/labels-2.png")), 0);
        }
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"labels.pdf", "labels.png", "real"}));
    EXPECT_EQ(escp_probe::TempFolder::namesIn(folder.path() / "real"),
              (std::vector<std::string>{"labels-2.png", "labels.pdf", "labels.png"}));
}

TEST_F(DocumentTargetTest, ADanglingLinkIsNamed) {
    const std::string link = folder.file("labels.pdf");
    std::filesystem::create_symlink("gone/labels.pdf", link);
    EXPECT_EQ(refusalOf(link), "Device unavailable: " + link +
                                   " is a link to gone/labels.pdf, which cannot be used: No such file or directory");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"labels.pdf"});
}

}  // namespace

namespace {

// Only a page of the size asked for is read: the header decides, before any pixel is decoded.
TEST(PngPageReading, APageOfAnotherSizeIsNotRead) {
    escp_probe::TempFolder folder;
    const std::string png = folder.file("labels.png");
    printSession(png, labelOf(1));
    const std::optional<escp::GreyPixels> letter = escp::readPngPixels(png, 2550, 3300);
    ASSERT_TRUE(letter.has_value()) << "a letter page at 300 dpi";
    EXPECT_EQ(letter->pixels.size(), 2550u * 3300u);
    EXPECT_FALSE(escp::readPngPixels(png, 2480, 3508).has_value()) << "an A4 one";
    EXPECT_FALSE(escp::readPngPixels(folder.file("missing.png"), 2550, 3300).has_value());
}

}  // namespace
