// SPDX-License-Identifier: MIT
// The virtual printer's PostScript, EPS and SVG sessions: numbered files after the ones there,
// none written over, a sheet under way written again in its own file.
#include "platform/documents/vector_printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/documents/document_printer.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "tests/support/document_probe.h"
#include "tests/support/vector_probe.h"

namespace {

// Makes the lock that openVectorPrinter asks for, with a time of 2000 ms and a callback that does
// nothing. The path meant for showing is not used.
escp::DocumentLock lockForTest(const std::string& path, const std::string& /*shownPath*/) {
    return escp::DocumentLock(path, std::chrono::milliseconds(2000), [] {});
}

class EscpVectorPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!vector_probe::haveTool("gs")) GTEST_SKIP() << "needs ghostscript";
        // Exit notes are shared by the whole process. Clearing them here lets a test count the
        // notes of its own run.
        clearExitNotes();
    }
    // One session that sends these bytes; where it says the labels went ("@" for the folder).
    std::string session(const std::string& name, const std::string& bytes, const escp::PaperSetup& paper = {}) {
        // Each call opens and closes a printer of its own, so calling twice with one name gives
        // two sessions, and the second meets the files of the first.
        auto sink = openVectorPrinter(printerTargetOf(folder.file(name)), paper, lockForTest);
        sink->write(bytes);
        sink->close();
        // Asked after close(), when the last sheet has its file and the answer can name it.
        std::string where = sink->whereLabelsWent();
        // The temporary folder has a different path on each run, so each mention of it becomes
        // "@". The search starts over after a replacement, as a range of files names the folder
        // twice, and ends when no mention is left.
        for (size_t at = where.find(folder.path().string()); at != std::string::npos; at = where.find(folder.path()))
            where.replace(at, folder.path().string().size(), "@");
        return where;
    }
    std::string textOf(const std::string& name) { return vector_probe::ghostscriptText(folder.file(name)); }
    escp_probe::TempFolder folder;
};

TEST_F(EscpVectorPrinterTest, EpsSessionsNumberTheirSheetsAfterTheFilesThere) {
    // The first sheet takes the plain name and the next one gets -2. No split is needed in this
    // literal, because T is not a hex digit.
    EXPECT_EQ(session("l.eps", "ONE\x0cTWO"), "in @/l.eps to @/l-2.eps");
    // A foreign file takes number 4 before the second session. Its three sheets must step over it
    // and become 3, 5 and 6, while the message names just the first and last of them.
    escp_probe::writeFile(folder.file("l-4.eps"), "not the printer's");
    // The literals are split because the F of FOUR and FIVE would be read as part of the hex
    // escape before it.
    EXPECT_EQ(session("l.eps",
                      "THREE\x0c"
                      "FOUR\x0c"
                      "FIVE"),
              "in @/l-3.eps to @/l-6.eps");
    // The plain l.eps comes last because '-' sorts before '.' in byte order.
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"l-2.eps", "l-3.eps", "l-4.eps", "l-5.eps", "l-6.eps", "l.eps"}));
    const std::pair<const char*, const char*> sheets[] = {
        {"l.eps", "ONE "}, {"l-2.eps", "TWO "}, {"l-3.eps", "THREE "}, {"l-5.eps", "FOUR "}, {"l-6.eps", "FIVE "}};
    for (const auto& [file, text] : sheets) {
        EXPECT_EQ(textOf(file), text) << file;
        // One page in each file shows that a sheet did not carry its neighbours along.
        EXPECT_EQ(vector_probe::ghostscriptPages(folder.file(file)), 1) << file;
    }
    EXPECT_EQ(readFile(folder.file("l-4.eps")), "not the printer's");
}

TEST_F(EscpVectorPrinterTest, SvgSheetsAreNumberedTheSameWay) {
    EXPECT_EQ(session("l.svg", "ONE\x0cTWO"), "in @/l.svg to @/l-2.svg");
    EXPECT_EQ(session("l.svg", "THREE"), "in @/l-3.svg");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"l-2.svg", "l-3.svg", "l.svg"}));
    for (const char* file : {"l.svg", "l-2.svg", "l-3.svg"}) {
        // The default paper setup gives letter sheets, 8.5 x 72 = 612 points wide.
        EXPECT_NEAR(vector_probe::svgSizeInPoints(readFile(folder.file(file))).width, 612, 0.01) << file;
    }
}

TEST_F(EscpVectorPrinterTest, EachSessionIsAPostScriptFileOfItsOwnPages) {
    EXPECT_EQ(session("l.ps", "ONE\x0cTWO"), "in @/l.ps");
    // The bytes are kept so that the next session can be shown to leave this file exactly as it
    // was, rather than add its page to it.
    const std::string first = readFile(folder.file("l.ps"));
    EXPECT_EQ(session("l.ps", "THREE"), "in @/l-2.ps");
    EXPECT_EQ(readFile(folder.file("l.ps")), first);
    EXPECT_EQ(vector_probe::ghostscriptPages(folder.file("l.ps")), 2);
    EXPECT_EQ(textOf("l.ps"), "ONE TWO ");
    EXPECT_EQ(vector_probe::ghostscriptPages(folder.file("l-2.ps")), 1);
    EXPECT_EQ(textOf("l-2.ps"), "THREE ");
}

// Between runs the session's files are brought up to date: the sheet it goes on filling, or
// its PostScript, is written again in place, never as a file of a new number.
TEST_F(EscpVectorPrinterTest, WhatChangesIsWrittenAgainInItsOwnFile) {
    // EPS keeps one sheet to a file and PostScript keeps the whole session in one, so the same
    // calls must end in two files for the first and one for the second.
    for (const char* name : {"l.eps", "l.ps"}) {
        SCOPED_TRACE(name);
        escp_probe::TempFolder scratch;
        const std::string path = scratch.file(name);
        auto sink = openVectorPrinter(printerTargetOf(path), {}, lockForTest);
        sink->write("ONE");
        // idle() brings the file up to date while the session stays open, so the folder can be
        // looked at between writes.
        sink->idle();
        EXPECT_EQ(scratch.names(), std::vector<std::string>{name});
        // No form feed has come yet, so this text goes on the sheet already written, and the file
        // must be replaced under the same name.
        sink->write(" MORE");
        sink->idle();
        EXPECT_EQ(scratch.names(), std::vector<std::string>{name});
        EXPECT_EQ(vector_probe::ghostscriptText(path), "ONE MORE ");
        // The form feed finishes the first sheet and TWO starts the second. For EPS that is a new
        // file, l-2.eps, while l.ps grows to hold both pages.
        sink->write("\x0cTWO");
        sink->close();
        const bool eps = std::string(name) == "l.eps";
        EXPECT_EQ(scratch.names().size(), eps ? 2u : 1u);
        EXPECT_EQ(vector_probe::ghostscriptText(eps ? scratch.file("l-2.eps") : path), eps ? "TWO " : "ONE MORE TWO ");
    }
}

TEST_F(EscpVectorPrinterTest, AStreamThatPrintsNothingLeavesNoFile) {
    // ESC @ resets the printer and the line end only moves the paper. Neither leaves a mark, so
    // closing the session must not create even a blank sheet.
    session("l.svg", "\x1b@\r\n");
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(EscpVectorPrinterTest, AFolderThatTakesNoFileIsDeviceUnavailable) {
    try {
        // The folder "gone" is not made, so the failure must come from opening, before any label
        // has been sent.
        openVectorPrinter(printerTargetOf(folder.file("gone/l.svg")), {}, lockForTest);
        // Reached only if opening raised nothing, which would otherwise let the test go on without
        // checking the message.
        FAIL() << "opened";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "Device unavailable");
    }
    // The failure itself carries only the short device message. The path and the system's reason
    // go to the exit notes, in exactly one note.
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0],
              "cannot write in the folder of " + folder.file("gone/l.svg") + ": No such file or directory");
}

// Through the document printer: the labels land on the sheets a PDF of them has, each page of
// the PostScript the size of the PDF's page.
TEST_F(EscpVectorPrinterTest, LabelsLieOnTheSheetsOfThePdf) {
    escp::PaperSetup paper;
    paper.paper = escp::kA4Paper;
    std::string labels;
    // Each label is one line of text and six line ends, which at six lines to the inch makes the
    // one-inch height given to startLabelRun.
    for (int i = 1; i <= 15; ++i) labels += "LABEL" + std::to_string(i) + "\r\n\r\n\r\n\r\n\r\n\r\n";
    // The same run goes through openDocumentPrinter twice, and the PDF then serves as the measure
    // for the PostScript.
    for (const char* name : {"l.pdf", "l.ps"}) {
        auto sink = openDocumentPrinter(printerTargetOf(folder.file(name)), paper);
        sink->startLabelRun(LabelRun{LabelExtent(3 * escp::kUnitsPerInch, escp::kUnitsPerInch), 6, 15});
        sink->write(labels);
        sink->close();
    }
    const std::string ps = readFile(folder.file("l.ps"));
    const std::vector<std::string> boxes = vector_probe::dscValues(ps, "%%PageBoundingBox:");
    // Stops here if the counts differ, since the loop below asks both files for the same page
    // numbers.
    ASSERT_EQ(static_cast<int>(boxes.size()), escp_probe::pageCount(folder.file("l.pdf")));
    EXPECT_GT(boxes.size(), 1u) << "fifteen inch-high labels fill more than one A4 page";
    // One size is read from the PDF and held against each PostScript page, as the whole run uses
    // the same A4 paper.
    const auto [width, height] = escp_probe::pageSize(folder.file("l.pdf"));
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_NEAR(vector_probe::boxOf(boxes[i]).width, width, 1.0);
        EXPECT_NEAR(vector_probe::boxOf(boxes[i]).height, height, 1.0);
        // The list of boxes counts from 0 but Ghostscript's pages count from 1.
        const int page = static_cast<int>(i) + 1;
        EXPECT_EQ(vector_probe::ghostscriptText(folder.file("l.ps"), page),
                  vector_probe::ghostscriptText(folder.file("l.pdf"), page));
    }
    // Page 2 starting with label 11 means that ten labels lie on the first page. The eight
    // characters compared are the seven of LABEL11 and the space after it.
    EXPECT_EQ(vector_probe::ghostscriptText(folder.file("l.ps"), 2).substr(0, 8), "LABEL11 ");
}

}  // namespace
