// SPDX-License-Identifier: MIT
// The virtual printer's text, PostScript, EPS and SVG documents through the real program in
// batch mode, each kept across sessions by its own rule; raw bytes in a file named like a
// picture are noted at the way out, in one named as raw bytes usually are, not.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/support/batch_run.h"
#include "tests/support/document_probe.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/vector_probe.h"

namespace {

using namespace drive_test;
using namespace batch_run;

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%m-%d-%Y", &local);
    return date;
}

const std::string kDashes(40, '-');

// The 3 1/2 inch label of a 1.44 MB disk that holds README.TXT of 100 bytes, as it reads: the
// double-width heading, the date, the file and twelve empty rows, the totals.
std::string labelText(const std::string& heading) {
    return "   " + heading + "\n            Date: " + today() + "\n" + kDashes + "\nREADME.TXT\n" +
           std::string(12, '\n') + kDashes + "\n  1 FILES     100 BYTES, 1457152 BYTES.\n\f\n";
}

// The same label as Ghostscript reads it off the page, blanks made one.
std::string labelWords(const std::string& heading) {
    return heading + " Date: " + today() + " " + kDashes + " README.TXT " + kDashes +
           " 1 FILES 100 BYTES, 1457152 BYTES. ";
}

class DocumentKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* label : {"GAMES", "TOOLS"}) {
            const std::string image = scratch / (std::string(label) + ".img");
            makeImage(image, 1440, label);
            addFile(scratch, image, "README.TXT", 100);
        }
    }
    Outcome run(const std::string& arguments, const std::string& paper = "letter") {
        return runBatch(arguments + " L3", scratch.path(), "env PAPERSIZE=" + paper);
    }
    ScratchFolder scratch;
};

// Text takes no paper, so even a paper nobody knows goes unmentioned.
TEST_F(DocumentKindsTest, TextLabelsFollowOneAnotherSessionAfterSession) {
    Outcome outcome = run("--drive-a=GAMES.img --printer=labels.txt", "bogus");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "quorvex: 1 label in labels.txt\n");
    outcome = run("--drive-a=TOOLS.img --printer=labels.txt", "bogus");
    EXPECT_EQ(outcome.errors, "quorvex: 1 label in labels.txt\n");
    EXPECT_EQ(readFile(scratch / "labels.txt"), labelText("GAMES") + labelText("TOOLS"));
}

TEST_F(DocumentKindsTest, EachPostScriptSessionIsAFileOfItsOwn) {
    if (!vector_probe::haveTool("gs")) GTEST_SKIP() << "needs ghostscript";
    Outcome outcome = run("--drive-a=GAMES.img --drive-a=TOOLS.img --printer=labels.ps");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "quorvex: 2 labels in labels.ps\n");
    outcome = run("--drive-a=TOOLS.img --printer=labels.ps");
    EXPECT_EQ(outcome.errors, "quorvex: 1 label in labels-2.ps\n");
    const std::pair<const char*, std::string> files[] = {
        {"labels.ps", labelWords("GAMES") + labelWords("TOOLS")},
        {"labels-2.ps", labelWords("TOOLS")},
    };
    for (const auto& [name, words] : files) {
        SCOPED_TRACE(name);
        const std::string path = scratch / name;
        EXPECT_EQ(vector_probe::ghostscriptPages(path), 1);
        EXPECT_EQ(vector_probe::ghostscriptText(path), words);
        const std::vector<std::string> boxes = vector_probe::dscValues(readFile(path), "%%PageBoundingBox:");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NEAR(vector_probe::boxOf(boxes[0]).width, 612, 1.0);
        EXPECT_NEAR(vector_probe::boxOf(boxes[0]).height, 792, 1.0);
    }
}

// Five of these labels fill a letter page of label stock: six copies are two EPS files.
TEST_F(DocumentKindsTest, EpsSheetsAreFilesOfOnePageEach) {
    if (!vector_probe::haveTool("gs")) GTEST_SKIP() << "needs ghostscript";
    Outcome outcome = run("--drive-a=GAMES.img --copies=6 --printer=labels.eps");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "quorvex: 6 labels in labels.eps to labels-2.eps\n");
    outcome = run("--drive-a=TOOLS.img --printer=labels.eps");
    EXPECT_EQ(outcome.errors, "quorvex: 1 label in labels-3.eps\n");
    const std::pair<const char*, std::string> files[] = {
        {"labels.eps",
         labelWords("GAMES") + labelWords("GAMES") + labelWords("GAMES") + labelWords("GAMES") + labelWords("GAMES")},
        {"labels-2.eps", labelWords("GAMES")},
        {"labels-3.eps", labelWords("TOOLS")},
    };
    for (const auto& [name, words] : files) {
        SCOPED_TRACE(name);
        const std::string path = scratch / name;
        EXPECT_EQ(readFile(path).substr(0, 23), "%!PS-Adobe-3.0 EPSF-3.0");
        EXPECT_EQ(vector_probe::ghostscriptPages(path), 1);
        EXPECT_EQ(vector_probe::ghostscriptText(path), words);
        const std::vector<std::string> box = vector_probe::dscValues(readFile(path), "%%BoundingBox:");
        ASSERT_EQ(box.size(), 1u);
        EXPECT_NEAR(vector_probe::boxOf(box[0]).width, 612, 1.0);
        EXPECT_NEAR(vector_probe::boxOf(box[0]).height, 792, 1.0);
    }
}

// On a label sheet as in a PDF: the sheet's own paper, A4 for this one where letter was
// asked; the next session starts a sheet of its own.
TEST_F(DocumentKindsTest, SvgSheetsOfLabelsAtTrueSize) {
    if (!vector_probe::haveTool("rsvg-convert")) GTEST_SKIP() << "needs librsvg2-bin";
    Outcome outcome = run("--drive-a=GAMES.img --sheet=7664 --printer=labels.svg");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "quorvex: 1 label in labels.svg\n");
    outcome = run("--drive-a=TOOLS.img --sheet=7664 --printer=labels.svg");
    EXPECT_EQ(outcome.errors, "quorvex: 1 label in labels-2.svg\n");
    for (const char* name : {"labels.svg", "labels-2.svg"}) {
        SCOPED_TRACE(name);
        const vector_probe::Box size = vector_probe::svgSizeInPoints(readFile(scratch / name));
        EXPECT_NEAR(size.width, 595.28, 0.01);  // 210 x 297 mm
        EXPECT_NEAR(size.height, 841.89, 0.01);
        EXPECT_GT(vector_probe::renderedSvg(scratch / name, scratch / "shown.png").ink, 0);
    }
}

TEST_F(DocumentKindsTest, RawBytesInAFileNamedLikeAPictureAreNoted) {
    const struct {
        const char* name;
        bool noted;
    } cases[] = {
        {"labels.jpg", true}, {"LABELS.TIFF", true}, {"labels.prn", false}, {"labels", false}, {"labels.bin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(std::string("--drive-a=GAMES.img --printer=") + c.name);
        EXPECT_EQ(outcome.status, 0);
        const std::string note = std::string("quorvex: ") + c.name +
                                 ": not a document quorvex draws (.pdf, .png, .ps, .eps, .svg, .txt): raw printer "
                                 "bytes written\n";
        EXPECT_EQ(outcome.errors, (c.noted ? note : "") + "quorvex: 1 label in " + c.name + "\n");
        EXPECT_NE(readFile(scratch / c.name).find("\x1bS0README.TXT"), std::string::npos) << "the raw bytes";
    }
}

}  // namespace
