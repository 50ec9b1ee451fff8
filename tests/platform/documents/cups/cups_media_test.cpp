// SPDX-License-Identifier: MIT
// The media a CUPS queue says it prints on, from the real PPDs of two label printers' Debian
// drivers, read back from a scheduler the test starts itself.
#include "platform/documents/cups/cups_media.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/cups_server.h"

namespace {

// Asks one private CUPS scheduler about its queues and compares the media that readQueueMedia
// reports with figures worked out by hand from the PPDs. SetUpTestSuite starts the server and adds
// the queues once for all cases. SetUp skips a case if that did not work, and otherwise points
// CUPS_SERVER at the server, which has to happen before readQueueMedia is called. The answers come
// in printer units, so points turns them into the PPD's points, 72 to the inch.
constexpr double kUnitsPerPoint = escp::kUnitsPerInch / 72.0;

double points(int32_t units) { return units / kUnitsPerPoint; }

struct MediaCase {
    const char* name;
    const char* queue;
    bool found;
    // Whether media is expected in the answer; when false, the measures below stay 0 and are not
    // compared.
    bool readable;
    // From the PPD by hand: PaperDimension, and ImageableArea's distance from each edge, in points.
    double width, height, left, top, right, bottom;
};

void PrintTo(const MediaCase& c, std::ostream* os) { *os << c.name; }

class CupsMediaTest : public ::testing::TestWithParam<MediaCase> {
protected:
    static void SetUpTestSuite() {
        server = new CupsServer();
        if (!server->failure().empty()) return;
        // The LabelWriter with its 30258 diskette label loaded, and the QL-570 as it comes.
        dymoPpd = server->addDriverQueue("DYMO", "dymo:0/cups/model/lw450.ppd", {"PageSize=w154h198"});
        qlPpd = server->addDriverQueue("QL570", "ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd");
        officePpd = server->addDriverQueue("OFFICE", "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
        server->addQueue("RAW");
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->failure().empty()) GTEST_SKIP() << "no CUPS scheduler could be started: " << server->failure();
        // One driver queue without its PPD skips every case, those for RAW and NOSUCHQUEUE too.
        if (dymoPpd.empty() || qlPpd.empty() || officePpd.empty())
            GTEST_SKIP() << "needs printer-driver-dymo, printer-driver-ptouch and cups-filters";
        ::setenv("CUPS_SERVER", server->address().c_str(), 1);
    }
    // Keeps later tests in the same process from being sent to this suite's scheduler, which
    // TearDownTestSuite deletes.
    void TearDown() override { ::unsetenv("CUPS_SERVER"); }

    static CupsServer* server;
    static std::string dymoPpd;
    static std::string qlPpd;
    static std::string officePpd;
};

CupsServer* CupsMediaTest::server = nullptr;
std::string CupsMediaTest::dymoPpd;
std::string CupsMediaTest::qlPpd;
std::string CupsMediaTest::officePpd;

TEST_P(CupsMediaTest, IsTheDefaultMediaAndWhatThePrinterReaches) {
    const MediaCase& c = GetParam();
    const QueueMediaAnswer answer = readQueueMedia(c.queue);
    EXPECT_EQ(answer.queueFound, c.found);
    // Has to end the test on a mismatch, since the optional is dereferenced below.
    ASSERT_EQ(answer.media.has_value(), c.readable) << answer.reason;
    if (!c.readable) {
        // An empty reason is right only for a queue that was not found: RAW must come with a
        // reason, NOSUCHQUEUE without one.
        EXPECT_EQ(answer.reason.empty(), !c.found) << "a queue that says nothing is told why";
        return;
    }
    const QueueMedia& media = *answer.media;
    EXPECT_NEAR(points(media.size.width), c.width, 0.1) << media.name;
    EXPECT_NEAR(points(media.size.height), c.height, 0.1);
    EXPECT_NEAR(points(media.left), c.left, 0.1);
    EXPECT_NEAR(points(media.top), c.top, 0.1);
    EXPECT_NEAR(points(media.right), c.right, 0.1);
    EXPECT_NEAR(points(media.bottom), c.bottom, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Queues, CupsMediaTest,
                         ::testing::Values(
                             // *PaperDimension w154h198: "153.12 198.00", *ImageableArea: "4.08 4.32 150.24 182.16"
                             MediaCase{"Dymo30258", "DYMO", true, true, 153.12, 198, 4.08, 15.84, 2.88, 4.32},
                             // *PaperDimension 62mm: "176 284", *ImageableArea: "4.32 8.40 171.68 275.60"
                             MediaCase{"BrotherQl62mm", "QL570", true, true, 176, 284, 4.32, 8.40, 4.32, 8.40},
                             // *PaperDimension Letter: "612 792", *ImageableArea: "18 36 594 756"
                             MediaCase{"OfficeLetter", "OFFICE", true, true, 612, 792, 18, 36, 18, 36},
                             MediaCase{"RawQueueSaysNothing", "RAW", true, false, 0, 0, 0, 0, 0, 0},
                             MediaCase{"NoSuchQueue", "NOSUCHQUEUE", false, false, 0, 0, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
