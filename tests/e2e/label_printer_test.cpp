// SPDX-License-Identifier: MIT
// The real program printing through a scheduler of the test's own to queues made from the real
// PPDs of two label printers (DYMO LabelWriter 450 with its 30258 diskette label, Brother
// QL-570 with 62 mm labels), an office queue whose owner saved media and colour with
// lpoptions, and a raw queue that says nothing of its media. Every job is held and its
// spooled document read back: page sizes, where the ink lies, labels a page, job attributes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/cups_server.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;  // points from the page's top left corner
};

struct PageSize {
    double width = 0, height = 0;
};

// Each page's size as pdfinfo reads it.
std::vector<PageSize> pageSizes(const std::string& pdf) {
    std::vector<PageSize> sizes;
    const std::string info = commandOutput("pdfinfo -f 1 -l 1000 " + shellQuoted(pdf) + " 2>/dev/null");
    for (size_t at = info.find("size: "); at != std::string::npos; at = info.find("size: ", at + 1)) {
        PageSize size;
        if (std::sscanf(info.c_str() + at, "size: %lf x %lf", &size.width, &size.height) == 2) sizes.push_back(size);
    }
    return sizes;
}

// The box around every dark pixel of a page drawn by poppler at 144 dpi; none for a blank page.
std::optional<Box> inkOf(const std::string& pdf, int page, const std::string& folder) {
    const std::string out = folder + "/page";
    commandOutput("pdftoppm -gray -r 144 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile " +
                  shellQuoted(pdf) + " " + shellQuoted(out));
    const std::string image = readFile(out + ".pgm");
    int width = 0, height = 0, maxValue = 0, consumed = 0;
    if (std::sscanf(image.c_str(), "P5 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3) return std::nullopt;
    const size_t start = static_cast<size_t>(consumed) + 1;
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (static_cast<unsigned char>(image[start + static_cast<size_t>(y * width + x)]) > 128) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return std::nullopt;
    return Box{minX / 2.0, minY / 2.0, (maxX + 1) / 2.0, (maxY + 1) / 2.0};
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct QueueCase {
    const char* name;
    const char* queue;
    std::string options;  // before the command tail L3 (2x2 labels)
    int status;
    // Expected, from the PPDs' PaperDimension and ImageableArea by hand (points), or A4 and Letter.
    size_t pages;  // two copies of one disk's label
    PageSize page;
    Box reach;                                                    // the ImageableArea, from the page's top left corner
    std::string err;                                              // in standard error; empty: nothing there
    std::vector<std::pair<std::string, std::string>> attributes;  // the job's, as IPP text
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

class LabelPrinterTest : public ::testing::TestWithParam<QueueCase> {
protected:
    static void SetUpTestSuite() {
        server = new CupsServer();
        if (!server->failure().empty()) return;
        ready = !server->addDriverQueue("DYMO", "dymo:0/cups/model/lw450.ppd", {"PageSize=w154h198"}).empty() &&
                !server->addDriverQueue("QL570", "ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd").empty() &&
                !server->addDriverQueue("OFFICE", "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd").empty();
        rawJob = server->addQueue("RAW");
        home = new ScratchFolder();
        std::filesystem::create_directories(*home / "serverroot");
        // The owner's saved options, where lpoptions itself puts them (~/.cups/lpoptions), and
        // for a second queue the defaults of every user, in the server root's lpoptions.
        shell(environment() + " lpoptions -h " + server->address() +
              " -p OFFICE -o media=A4 -o print-color-mode=monochrome");
        ready = ready &&
                !server->addDriverQueue("OFFICE2", "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd").empty();
        std::ofstream(*home / "serverroot/lpoptions") << "Dest OFFICE2 media=A4 print-color-mode=monochrome\n";
        // The PPD's own name for the size, as lpoptions -o PageSize=A4 saves it.
        ready = ready &&
                !server->addDriverQueue("OFFICE3", "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd").empty();
        shell(environment() + " lpoptions -h " + server->address() + " -p OFFICE3 -o PageSize=A4");
    }
    static void TearDownTestSuite() {
        delete server;
        delete home;
        server = nullptr;
        home = nullptr;
    }
    static std::string environment() {
        // The user's paper, where the queue does not decide it: Letter.
        return "env -u LC_PAPER -u LANG LC_ALL=C PAPERSIZE=letter CUPS_SERVER=" + server->address() +
               " HOME=" + shellQuoted(home->path()) + " CUPS_SERVERROOT=" + shellQuoted(*home / "serverroot");
    }
    void SetUp() override {
        if (!server->failure().empty()) GTEST_SKIP() << "no CUPS scheduler could be started: " << server->failure();
        if (!ready) GTEST_SKIP() << "needs printer-driver-dymo, printer-driver-ptouch and cups-filters";
        makeImage(scratch / "disk.img", 1440, "ORCHARD 92");
        addFile(scratch, scratch / "disk.img", "README.TXT", 100);
    }
    int run(const std::string& arguments, std::string& err) {
        const std::string errors = scratch / "stderr.txt";
        const std::string command = "cd " + shellQuoted(scratch.path()) + " && " + environment() + " " +
                                    QUORVEX_BINARY + " --batch --drive-a=disk.img --copies=2 " + arguments +
                                    " </dev/null >/dev/null 2>" + shellQuoted(errors);
        const int raw = std::system(command.c_str());
        err = readFile(errors);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    static CupsServer* server;
    static ScratchFolder* home;
    static bool ready;
    static std::string rawJob;
    ScratchFolder scratch;
};

CupsServer* LabelPrinterTest::server = nullptr;
ScratchFolder* LabelPrinterTest::home = nullptr;
bool LabelPrinterTest::ready = false;
std::string LabelPrinterTest::rawJob;

TEST_P(LabelPrinterTest, TheJobKeepsTheQueuesMediaAndOptions) {
    const QueueCase& c = GetParam();
    const size_t jobsBefore = server->heldJobs(c.queue).size();
    std::string err;
    ASSERT_EQ(run("--printer=cups:" + std::string(c.queue) + " " + c.options + " L3", err), c.status) << err;
    // c.err, and where the labels went when they went.
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    const std::string wentTo = "quorvex: 2 labels to CUPS queue \"" + std::string(c.queue) + "\" as job ";
    EXPECT_EQ(err.find(wentTo) != std::string::npos, c.status == 0) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), (c.err.empty() ? 0 : 1) + (c.status == 0 ? 1 : 0)) << err;
    const std::vector<CupsServer::HeldJob> jobs = server->heldJobs(c.queue);
    if (c.status != 0) {
        EXPECT_EQ(jobs.size(), jobsBefore) << "a refused sheet sends no job";
        return;
    }
    std::string document;
    if (std::string(c.queue) == "RAW") {
        document = scratch / "raw.pdf";
        std::ofstream(document, std::ios::binary) << CupsServer::waitForJob(rawJob);
        std::filesystem::remove(rawJob);
    } else {
        ASSERT_EQ(jobs.size(), jobsBefore + 1);
        document = jobs.back().document;
        for (const auto& [name, value] : c.attributes) {
            // An empty value: the job has no such attribute.
            if (value.empty()) {
                EXPECT_EQ(jobs.back().attributes.count(name), 0u) << name;
            } else {
                EXPECT_EQ(jobs.back().attributes.at(name), value) << name;
            }
        }
    }
    const std::vector<PageSize> sizes = pageSizes(document);
    ASSERT_EQ(sizes.size(), c.pages);
    const std::string text = commandOutput("pdftotext " + shellQuoted(document) + " -");
    for (size_t page = 1; page <= sizes.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_NEAR(sizes[page - 1].width, c.page.width, 1.0);
        EXPECT_NEAR(sizes[page - 1].height, c.page.height, 1.0);
        const std::optional<Box> ink = inkOf(document, static_cast<int>(page), scratch.path());
        ASSERT_TRUE(ink.has_value()) << "a blank page";
        EXPECT_GE(ink->left, c.reach.left);
        EXPECT_GE(ink->top, c.reach.top);
        EXPECT_LE(ink->right, c.reach.right);
        EXPECT_LE(ink->bottom, c.reach.bottom);
    }
    EXPECT_EQ(countOf(text, "Date: "), 2u) << "both copies, one date line each";
    if (c.pages == 2) {
        // One label a page.
        const std::string first = commandOutput("pdftotext -f 1 -l 1 " + shellQuoted(document) + " -");
        EXPECT_EQ(countOf(first, "Date: "), 1u);
    }
}

// DYMO 30258: PaperDimension 153.12 x 198, ImageableArea 4.08 4.32 150.24 182.16 (from the
// bottom left), so from the top left 4.08, 15.84, 150.24, 193.68. The scheduler keeps lengths in
// hundredths of a millimetre: 5402 wide less 144 and 102 leaves 51.56 mm of the 2x2 label's
// 2 1/3 inches (59.27 mm): 86.99 %, told as 86 %.
// QL-570 62 mm: 176 x 284, ImageableArea 4.32 8.40 171.68 275.60: from the top 8.40 to 275.60;
// 167.36 of 168 points: 99 %.
// Generic PDF printer, A4: 595 x 842, ImageableArea 18 36 577 806: from the top 36 to 806.
// Letter: 612 x 792, ImageableArea 18 36 594 756.
INSTANTIATE_TEST_SUITE_P(
    Queues, LabelPrinterTest,
    ::testing::Values(
        QueueCase{"DymoDisketteLabel",
                  "DYMO",
                  "",
                  0,
                  2,
                  {153.12, 198},
                  {4.08, 15.84, 150.24, 193.68},
                  "quorvex: labels scaled to 86% to fit the 54x70 mm label\n",
                  {{"print-scaling", "none"}}},
        QueueCase{"DymoWithItsOwnTemplate",
                  "DYMO",
                  "--sheet=\"Dymo 30258\"",
                  0,
                  2,
                  {153.12, 198},
                  {4.08, 15.84, 150.24, 193.68},
                  "quorvex: labels scaled to 86% to fit Dymo 30258\n",
                  {}},
        QueueCase{"BrotherQl62mm",
                  "QL570",
                  "",
                  0,
                  2,
                  {176, 284},
                  {4.32, 8.40, 171.68, 275.60},
                  "quorvex: labels scaled to 99% to fit the 62x100 mm label\n",
                  {}},
        QueueCase{
            "OfficeSavedA4AndMonochrome",
            "OFFICE",
            "",
            0,
            1,
            {595.28, 841.89},
            {18, 36, 577, 806},
            "",
            {{"media", "A4"}, {"print-color-mode", "monochrome"}, {"print-scaling", "none"}, {"fit-to-page", "false"}}},
        QueueCase{"OfficeSavedForEveryUser",
                  "OFFICE2",
                  "",
                  0,
                  1,
                  {595.28, 841.89},
                  {18, 36, 577, 806},
                  "",
                  {{"media", "A4"}, {"print-color-mode", "monochrome"}}},
        QueueCase{"OfficeSavedPageSizeA4",
                  "OFFICE3",
                  "",
                  0,
                  1,
                  {595.28, 841.89},
                  {18, 36, 577, 806},
                  "",
                  {{"PageSize", "A4"}, {"print-scaling", "none"}}},
        QueueCase{"OfficeLetterFromTheCommandLineWinsOverASavedPageSize",
                  "OFFICE3",
                  "--paper=letter",
                  0,
                  1,
                  {612, 792},
                  {18, 36, 594, 756},
                  "",
                  {{"media", "na_letter_8.5x11in"}, {"PageSize", ""}}},
        QueueCase{"OfficeLetterFromTheCommandLineWins",
                  "OFFICE",
                  "--paper=letter",
                  0,
                  1,
                  {612, 792},
                  {18, 36, 594, 756},
                  "",
                  {{"media", "na_letter_8.5x11in"}, {"print-color-mode", "monochrome"}}},
        QueueCase{"LetterSheetOnTheDymoIsRefused",
                  "DYMO",
                  "--sheet=\"Avery 5196\"",
                  1,
                  0,
                  {},
                  {},
                  "Avery 5196 is a 216x279 mm sheet, which CUPS queue \"DYMO\" cannot take: its media is 54x70 mm",
                  {}},
        QueueCase{"RawQueueSaysNoMedia",
                  "RAW",
                  "",
                  0,
                  1,
                  {612, 792},
                  {0, 0, 612, 792},
                  "quorvex: CUPS queue \"RAW\" does not say what media it holds",
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
