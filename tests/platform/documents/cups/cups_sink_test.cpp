// SPDX-License-Identifier: MIT
// Printing through a CUPS scheduler the test starts itself: the run arrives as one PDF job
// at true size; a queue that is missing or stopped, or no scheduler at all, is a printer
// failure with CUPS's reason in the exit notes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/stock/label_stocks.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/printer/printer_sink.h"
#include "platform/printer_port.h"
#include "program/labels/print_run.h"
#include "program/labels/printer_channel.h"
#include "program/state/app_state.h"
#include "tests/support/cups_server.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/printer_port_temp_folder.h"

namespace {

// 3x1 labels, as the host announces them.
LabelRun stripLabelRun() {
    const escp::LabelStock stock = labelStockOf(LabelSize::strip3x1);
    return LabelRun{LabelExtent{stock.width, stock.height}, stock.lineEnds};
}

// The words of a PDF's text layer with their boxes, in points from the page's top left.
std::string wordBoxes(const std::string& pdf) {
    return commandOutput("pdftotext -bbox " + shellQuoted(pdf) + " - | grep '<word'");
}

class CupsPrinterTest : public MachineTest {
protected:
    static void SetUpTestSuite() {
        server = new CupsServer();
        if (server->failure().empty()) {
            jobs = server->addQueue("TESTQUEUE");
            server->addQueue("STOPPEDQUEUE");
            server->stopQueue("STOPPEDQUEUE");
        }
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->failure().empty()) GTEST_SKIP() << "no CUPS scheduler could be started: " << server->failure();
        MachineTest::SetUp();
        ::setenv("CUPS_SERVER", server->address().c_str(), 1);
        resetPrinterChannel();
        AppState.blankLabels = 1;
        clearExitNotes();
    }
    void TearDown() override {
        closePrinterPort();
        ::unsetenv("CUPS_SERVER");
        MachineTest::TearDown();
    }
    // One blank-label run of the menu's first label size, as the host announces it.
    void printOneRun(const std::string& target) {
        configurePrinterPort(printerTargetOf(target));
        announceLabelRun(stripLabelRun());
        runPrintJob();
        printerIdle();
    }

    static CupsServer* server;
    static std::string jobs;
    PrinterTempFolder folder;
};

CupsServer* CupsPrinterTest::server = nullptr;
std::string CupsPrinterTest::jobs;

TEST_F(CupsPrinterTest, ARunArrivesAsOnePdfJobDrawnAsTheVirtualPrinterDrawsIt) {
    printOneRun("cups:TESTQUEUE");
    const std::string job = CupsServer::waitForJob(jobs);
    ASSERT_EQ(job.substr(0, 5), "%PDF-") << "the queue got the document";
    const std::string received = folder.file("received.pdf");
    std::ofstream(received, std::ios::binary) << job;

    // The same run into the virtual printer's own document: the same pages, to the point.
    closePrinterPort();
    resetPrinterChannel();
    printOneRun(folder.file("direct.pdf"));
    closePrinterPort();
    EXPECT_EQ(wordBoxes(received), wordBoxes(folder.file("direct.pdf")));
    EXPECT_NE(commandOutput("pdfinfo " + shellQuoted(received)).find("612 x 792 pts (letter)"), std::string::npos);

    // True size, measured by hand: the 3x1 label's rule is 54 condensed characters, at
    // 17.14 per inch 3.15 inches, 226.8 points.
    const std::string boxes = wordBoxes(received);
    const size_t word = boxes.find(">" + std::string(54, '-') + "<");
    ASSERT_NE(word, std::string::npos) << boxes;
    const size_t line = boxes.rfind("<word", word);
    const auto attribute = [&](const std::string& name) {
        return std::stod(boxes.substr(boxes.find(name + "=\"", line) + name.size() + 2));
    };
    EXPECT_NEAR(attribute("xMax") - attribute("xMin"), 226.8, 1.5);
}

struct CupsFailureCase {
    const char* name;
    std::string target;
    bool unreachable;  // the scheduler is asked for on a port nobody listens on
    std::string message;
    uint16_t offset;
    std::string reason;  // the start of the exit note
};

void PrintTo(const CupsFailureCase& c, std::ostream* os) { *os << c.name; }

class CupsFailure : public CupsPrinterTest, public ::testing::WithParamInterface<CupsFailureCase> {};

TEST_P(CupsFailure, IsThePrinterMessageWithCupsReason) {
    const CupsFailureCase& c = GetParam();
    if (c.unreachable) ::setenv("CUPS_SERVER", "localhost:1", 1);
    try {
        printOneRun(c.target);
        FAIL() << "the run should have failed";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(failure.address().offset, c.offset);
    }
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0].substr(0, c.reason.size()), c.reason);
    EXPECT_GT(exitNotes()[0].size(), c.reason.size()) << "CUPS's own words follow";
    EXPECT_NO_THROW(printerIdle()) << "told once";
}

INSTANTIATE_TEST_SUITE_P(Queues, CupsFailure,
                         ::testing::Values(CupsFailureCase{"MissingQueue", "cups:NOSUCHQUEUE", false,
                                                           "Device unavailable", 0x0020,
                                                           "CUPS queue \"NOSUCHQUEUE\" not found: "},
                                           CupsFailureCase{"StoppedQueue", "cups:STOPPEDQUEUE", false, "Device fault",
                                                           0x0188, "CUPS queue \"STOPPEDQUEUE\" is stopped"},
                                           CupsFailureCase{"NoScheduler", "cups:TESTQUEUE", true, "Device unavailable",
                                                           0x0020, "cannot reach the CUPS scheduler at localhost:1: "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class CupsLostScheduler : public MachineTest {};

// A scheduler that ends between the run's first byte (the queue was there) and its hand-over.
TEST_F(CupsLostScheduler, IsNamedWithTheSchedulersOwnReason) {
    CupsServer lone;
    if (!lone.failure().empty()) GTEST_SKIP() << "no CUPS scheduler could be started: " << lone.failure();
    lone.addQueue("LOST");
    clearExitNotes();
    ::setenv("CUPS_SERVER", lone.address().c_str(), 1);
    configurePrinterPort(printerTargetOf("cups:LOST"));
    announceLabelRun(stripLabelRun());
    printerWrite("DISK 1\r\n");  // the queue is found as the first byte goes out
    lone.stop();
    try {
        printerIdle();
        ADD_FAILURE() << "the job should have failed";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "Device fault");
    }
    ::unsetenv("CUPS_SERVER");
    ASSERT_EQ(exitNotes().size(), 1u);
    const std::string& note = exitNotes()[0];
    EXPECT_NE(note.find("CUPS queue \"LOST\""), std::string::npos) << note;
    EXPECT_NE(note.find("the CUPS scheduler at " + lone.address()), std::string::npos) << note;
    const std::string reason = note.substr(note.rfind(": ") + 2);
    EXPECT_FALSE(reason.empty()) << note;
    EXPECT_NE(reason, "Success") << "a failure is never told as success";
}

}  // namespace
