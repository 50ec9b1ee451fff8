// SPDX-License-Identifier: MIT
// The virtual printer's text document: each finished label's lines and a form feed line,
// appended run after run and session after session.
#include "platform/documents/text_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/documents/document_printer.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "tests/support/document_probe.h"

namespace {

escp::DocumentLock lockForTest(const std::string& path, const std::string& /*shownPath*/) {
    return escp::DocumentLock(path, std::chrono::milliseconds(2000), [] {});
}

// Labels of three line feeds.
const LabelRun kThreeLines{LabelExtent(3 * escp::kUnitsPerInch, escp::kUnitsPerInch / 2), 3, 1};

class EscpTextPrinterTest : public ::testing::Test {
protected:
    void SetUp() override { clearExitNotes(); }
    std::unique_ptr<PrinterSink> open() { return openTextPrinter(printerTargetOf(path), lockForTest); }
    escp_probe::TempFolder folder;
    std::string path = folder.file("labels.txt");
};

TEST_F(EscpTextPrinterTest, EachLabelIsItsLinesThenAFormFeedLine) {
    auto sink = open();
    sink->startLabelRun(kThreeLines);
    sink->write("GAMES\r\nDOOM.EXE\r\n\r\nTOOLS\r\n \r\nPKZIP.EXE\r\n");
    sink->idle();
    EXPECT_EQ(readFile(path), "GAMES\nDOOM.EXE\n\f\nTOOLS\n\nPKZIP.EXE\n\f\n");
    EXPECT_EQ(sink->whereLabelsWent(), "in " + path);
}

// A label under way waits for its last line; the printer's end writes what there is.
TEST_F(EscpTextPrinterTest, OnlyFinishedLabelsAreWrittenUntilTheEnd) {
    auto sink = open();
    sink->startLabelRun(kThreeLines);
    sink->write("ONE\r\nTWO");
    sink->idle();
    EXPECT_EQ(readFile(path), "");
    sink->write("\r\n\r\nHALF");
    sink->idle();
    EXPECT_EQ(readFile(path), "ONE\nTWO\n\f\n");
    sink->close();
    EXPECT_EQ(readFile(path), "ONE\nTWO\n\f\nHALF\n\f\n");
}

TEST_F(EscpTextPrinterTest, EverySessionAppendsToWhatIsThere) {
    escp_probe::writeFile(path, "kept\n");
    for (const char* heading : {"FIRST", "SECOND"}) {
        auto sink = openDocumentPrinter(printerTargetOf(path));
        sink->startLabelRun(kThreeLines);
        sink->write(std::string(heading) + "\r\n\r\n\r\n");
        sink->close();
    }
    EXPECT_EQ(readFile(path), "kept\nFIRST\n\f\nSECOND\n\f\n");
}

// A write cut short by a full disk is taken back, so the file never ends in half a label.
TEST_F(EscpTextPrinterTest, AWriteCutShortIsTakenBack) {
    escp_probe::writeFile(path, "kept\n");
    auto sink = open();
    sink->startLabelRun(kThreeLines);
    sink->write(std::string(70, 'X') + "\r\n\r\n\r\n");
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        sink->idle();
    } catch (const PlatformFailure& failure) {
        message = failure.message();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(message, "Device fault");
    EXPECT_EQ(readFile(path), "kept\n");
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0], "cannot write " + path + ": File too large");
    sink->close();  // nothing more is tried after a failure
    EXPECT_EQ(readFile(path), "kept\n");
}

TEST_F(EscpTextPrinterTest, AFolderOfTheNameIsDeviceUnavailable) {
    std::filesystem::create_directory(path);
    try {
        open();
        FAIL() << "opened";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "Device unavailable");
    }
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0], path + ": Is a directory");
}

}  // namespace
