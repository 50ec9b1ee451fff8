// SPDX-License-Identifier: MIT
// The virtual printer as LPT1's sink: the document is complete after every idle and close.
#include "platform/documents/document_printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "tests/support/document_probe.h"

namespace {

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";

// Each test feeds raw printer bytes to a sink from openDocumentPrinter and reads the finished file
// back, so idle() or close() has to come before any check that expects the new text.
class EscpDocumentPrinterTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so no other test's files are in here and
    // names() can be compared with a complete list.
    escp_probe::TempFolder folder;
};

TEST_F(EscpDocumentPrinterTest, EveryIdleLeavesACompleteDocumentAndNoTemporaryFile) {
    const std::string pdf = folder.file("labels.pdf");
    auto sink = openDocumentPrinter(printerTargetOf(pdf));
    sink->write("FIRST");
    sink->write(CRLF + "run" + CRLF);
    sink->idle();
    EXPECT_EQ(folder.names(), std::vector<std::string>{"labels.pdf"});
    EXPECT_EQ(escp_probe::pageCount(pdf), 1);
    EXPECT_NE(escp_probe::plainText(pdf).find("FIRST"), std::string::npos);

    // No idle() has followed this write yet, so the file must still show the first run alone.
    sink->write("SECOND" + CRLF + "\x0c" + "THIRD");
    // Between runs the last complete document stays in place.
    EXPECT_EQ(escp_probe::plainText(pdf).find("SECOND"), std::string::npos);
    sink->idle();
    // The form feed ends page 1 after SECOND, and THIRD falls on page 2.
    EXPECT_EQ(escp_probe::pageCount(pdf), 2);
    const std::string text = escp_probe::plainText(pdf);
    EXPECT_NE(text.find("FIRST"), std::string::npos);
    EXPECT_NE(text.find("SECOND"), std::string::npos);
    EXPECT_NE(text.find("THIRD"), std::string::npos);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"labels.pdf"});
}

TEST_F(EscpDocumentPrinterTest, CloseWritesWhatIdleHadNotYet) {
    const std::string pdf = folder.file("labels.pdf");
    auto sink = openDocumentPrinter(printerTargetOf(pdf));
    sink->write("closing words");
    sink->close();
    EXPECT_NE(escp_probe::plainText(pdf).find("closing words"), std::string::npos);
}

TEST_F(EscpDocumentPrinterTest, SequenceSplitAcrossWritesAndRuns) {
    const std::string pdf = folder.file("labels.pdf");
    auto sink = openDocumentPrinter(printerTargetOf(pdf));
    // The ESC that ends this write belongs to the S0 that opens the next one. If idle() dropped
    // the half-read sequence, "S0up" would print as plain text.
    sink->write("A" + ESC);
    sink->idle();
    sink->write("S0up" + ESC + "T");
    sink->idle();
    const auto words = escp_probe::words(pdf);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "A");
    EXPECT_EQ(words[1].text, "up");
    EXPECT_LT(words[1].height(), words[0].height());
}

TEST_F(EscpDocumentPrinterTest, PngPagesGrowAsThePaperMoves) {
    const std::string png = folder.file("labels.png");
    auto sink = openDocumentPrinter(printerTargetOf(png));
    sink->write("page one\x0c");
    sink->idle();
    // The form feed alone starts no second file; page 2 appears once text falls on it.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"labels.png"});
    sink->write("page two");
    sink->idle();
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"labels-2.png", "labels.png"}));
    EXPECT_EQ(escp_probe::pngSize(folder.file("labels-2.png")), (std::pair<int, int>{2550, 3300}));
    // idle() has already written page 2, so close() must draw it again with the added words. More
    // ink than before shows that the file was replaced.
    const double before = escp_probe::inkOfPng(folder.file("labels-2.png"));
    sink->write(" and more");
    sink->close();
    EXPECT_GT(escp_probe::inkOfPng(folder.file("labels-2.png")), before);
}

// Where the session's labels went, for the way out: the pages it wrote, counted from 1 over
// the document's earlier sessions; a PNG document's page files.
TEST_F(EscpDocumentPrinterTest, WhereTheLabelsWentNamesThisSessionsPages) {
    struct Case {
        const char* name;
        std::vector<std::string> sessions;  // the bytes of each session, one after the other
        std::string where;                  // of the last session; "@" stands for the folder
    };
    // The literal is split between "three\x0c" and "four" because a hex escape would take the f as
    // one more digit. In that case the first session fills pages 1 and 2, its last form feed
    // adding none, so the second reports pages 3-4.
    const Case cases[] = {
        {"labels.pdf", {"one page"}, "in @/labels.pdf, page 1"},
        {"labels.pdf",
         {"one\x0ctwo\x0c",
          "three\x0c"
          "four"},
         "in @/labels.pdf, pages 3-4"},
        {"labels.png", {"one"}, "in @/labels.png"},
        {"labels.png", {"one\x0c", "two\x0cthree"}, "in @/labels-2.png to @/labels-3.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The cases reuse file names. In a shared folder a case would continue the document of the
        // one before it, and its page numbers would shift.
        escp_probe::TempFolder scratch;
        const std::string path = scratch.file(c.name);
        std::string where;
        // Every session opens a new sink on the same path and so continues the document; the last
        // one's answer is what stays in where.
        for (const std::string& bytes : c.sessions) {
            auto sink = openDocumentPrinter(printerTargetOf(path));
            sink->write(bytes);
            sink->close();
            where = sink->whereLabelsWent();
        }
        std::string expected = c.where;
        // A range of PNG files holds two "@", so one replacement is not enough.
        for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
            expected.replace(at, 1, scratch.path().string());
        EXPECT_EQ(where, expected);
    }
}

TEST_F(EscpDocumentPrinterTest, ThePrinterModelDecidesTheSpacing) {
    // Both models get the same bytes. On the IBM, ESC A 6 only stores 6/72 inch and ESC 2 puts it
    // into force; on the Epson, ESC A acts at once and ESC 2 goes back to 1/6 inch.
    const std::string stream = ESC + "A\x06" + ESC + "2" + "one" + CRLF + "two";
    double gaps[2];
    const char* models[] = {"ibm", "epson-fx"};
    for (int i = 0; i < 2; ++i) {
        const std::string pdf = folder.file(std::string(models[i]) + ".pdf");
        PrinterTarget target = printerTargetOf(pdf);
        // An empty string means the model name was accepted. The model has to be in the target
        // before the sink is opened from it.
        ASSERT_EQ(parsePrinterModel(models[i], target), "");
        auto sink = openDocumentPrinter(target);
        sink->write(stream);
        sink->close();
        const auto words = escp_probe::words(pdf);
        gaps[i] = escp_probe::word(words, "two").yMin - escp_probe::word(words, "one").yMin;
    }
    EXPECT_NEAR(gaps[0], 6.0, 0.05);   // 6/72 inch
    EXPECT_NEAR(gaps[1], 12.0, 0.05);  // 1/6 inch
}

TEST_F(EscpDocumentPrinterTest, ADocumentThatCannotBeWrittenIsDeviceUnavailable) {
    std::filesystem::create_directory(folder.path() / "folder.pdf");
    std::filesystem::create_directory(folder.path() / "folder.png");
    // A parent folder that does not exist, then a folder standing where the PDF or the PNG should
    // go. The failure must come from opening, before a byte is written.
    for (const char* name : {"missing/labels.pdf", "folder.pdf", "folder.png"}) {
        SCOPED_TRACE(name);
        try {
            openDocumentPrinter(printerTargetOf(folder.file(name)));
            FAIL() << "opened";
        } catch (const PlatformFailure& failure) {
            EXPECT_EQ(failure.message(), "Device unavailable");
        }
    }
}

TEST_F(EscpDocumentPrinterTest, AFolderThatVanishesAfterOpeningIsADeviceFault) {
    const std::filesystem::path sub = folder.path() / "sub";
    std::filesystem::create_directory(sub);
    auto sink = openDocumentPrinter(printerTargetOf((sub / "labels.pdf").string()));
    sink->write("text");
    // Opening succeeded while the folder was there, so the loss shows only when idle() writes the
    // document, and under a different message than a failed open.
    std::filesystem::remove_all(sub);
    try {
        sink->idle();
        FAIL() << "reported success";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "Device fault");
    }
}

}  // namespace
