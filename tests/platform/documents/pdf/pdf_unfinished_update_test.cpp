// SPDX-License-Identifier: MIT
// A session stopped while it appended its update, cut off at every point of the update: the
// next session drops what was appended, finds the document as it was before, and goes on from
// there. Bytes after the end that are not the start of an update are damage, never dropped.
#include "platform/documents/pdf/pdf_unfinished_update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/documents/document_printer.h"
#include "platform/documents/pdf/pdf_document.h"
#include "tests/support/document_probe.h"
#include "tests/support/file_and_shell_text.h"

namespace {

void printSession(const std::string& path, const std::string& heading) {
    auto sink = openDocumentPrinter(printerTargetOf(path));
    sink->write(heading + "\r\n");
    sink->close();
}

std::string qpdfCheck(const std::string& pdf) {
    int status = -1;
    const std::string out = commandOutput("qpdf --check " + shellQuoted(pdf) + " 2>&1", &status);
    return status == 0 && out.find("WARNING") == std::string::npos ? "" : out;
}

class UnfinishedUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        printSession(whole, "FIRST");
        printSession(whole, "SECOND");
        before = readFile(whole);
        printSession(whole, "THIRD");
        after = readFile(whole);
        ASSERT_GT(after.size(), before.size() + 100);
    }
    escp_probe::TempFolder folder;
    const std::string whole = folder.file("whole.pdf");
    const std::string cut = folder.file("cut.pdf");
    std::string before, after;
};

TEST_F(UnfinishedUpdateTest, AnUpdateCutAnywhereIsDroppedAndTheDocumentGoesOn) {
    // An update starts with an end of line, which on its own changes nothing, and is whole once
    // its "%%EOF" is there, without the end of line after it.
    const size_t wholeAt = after.size() - 1;
    for (size_t at = before.size() + 2; at < wholeAt; at += at + 50 < wholeAt ? 37 : 1) {
        SCOPED_TRACE("cut after " + std::to_string(at) + " of " + std::to_string(after.size()) + " bytes");
        escp_probe::writeFile(cut, after.substr(0, at));
        {
            const escp::PdfDocument document(cut);
            EXPECT_EQ(document.pageCount(), 2u);
        }
        ASSERT_TRUE(readFile(cut) == before) << "the document as the second session left it";
        if (at % 5 == 0) {
            printSession(cut, "FOURTH");
            EXPECT_EQ(qpdfCheck(cut), "");
            EXPECT_EQ(escp_probe::pageCount(cut), 3);
        }
    }
}

TEST_F(UnfinishedUpdateTest, BytesThatDoNotStartAnUpdateAreNotDropped) {
    for (const std::string& tail :
         {std::string("\nnotes of mine\n"), std::string("\n\n12 0 R garbage"), std::string("xyz")}) {
        SCOPED_TRACE(tail);
        escp_probe::writeFile(cut, before + tail);
        const int fd = open(cut.c_str(), O_RDONLY);
        EXPECT_FALSE(escp::endOfWholeUpdates(fd, before.size() + tail.size()).has_value());
        close(fd);
        EXPECT_THROW(escp::PdfDocument{cut}, escp::DocumentRefused);
        EXPECT_TRUE(readFile(cut) == before + tail);
    }
}

TEST_F(UnfinishedUpdateTest, AWholeDocumentHasNothingToDrop) {
    const int fd = open(whole.c_str(), O_RDONLY);
    EXPECT_FALSE(escp::endOfWholeUpdates(fd, after.size()).has_value());
    close(fd);
}

}  // namespace
