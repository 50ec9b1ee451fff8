// SPDX-License-Identifier: MIT
// PostScript, EPS and SVG pages at true size, each sheet at its own size, read back by
// Ghostscript and librsvg.
#include "platform/documents/vector_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/escp/interpreter.h"
#include "tests/support/document_probe.h"
#include "tests/support/vector_probe.h"

namespace {

using vector_probe::Box;

// A letter page that reads ALPHA, then a 3 x 2 inch one that reads BRAVO.
std::vector<escp::Page> twoSheets() {
    // The form feed ends the first page, so the text after it becomes a second page of its own and
    // pages() gives two.
    escp::Interpreter printer;
    // The literal is split after \x0c because a hex escape takes in the hex digits that follow it,
    // and the B of BRAVO is one.
    printer.feed(
        "ALPHA\x0c"
        "BRAVO");
    std::vector<escp::Page> pages = printer.pages();
    // The size is changed only after the bytes are interpreted, so the text stays as printed. In
    // points this sheet is 3 x 72 = 216 wide and 2 x 72 = 144 high, the numbers the tests below
    // expect. The at() throws if the form feed gave no second page.
    pages.at(1).width = 3 * escp::kUnitsPerInch;
    pages.at(1).length = 2 * escp::kUnitsPerInch;
    return pages;
}

void expectBox(const Box& box, double width, double height) {
    // DSC boxes are whole points.
    EXPECT_NEAR(box.width, width, 1.0);
    EXPECT_NEAR(box.height, height, 1.0);
}

class EscpVectorPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both tools are needed for the fixture, so a machine with just one of them skips the
        // PostScript tests too.
        if (!vector_probe::haveTool("gs") || !vector_probe::haveTool("rsvg-convert"))
            GTEST_SKIP() << "needs ghostscript and librsvg2-bin";
    }
    // Writes the bytes into the test's folder and returns the full path, since the outside tools
    // read files and not strings.
    std::string saved(const std::string& name, const std::string& bytes) {
        escp_probe::writeFile(folder.file(name), bytes);
        return folder.file(name);
    }
    escp_probe::TempFolder folder;
};

TEST_F(EscpVectorPagesTest, PostScriptHoldsEverySheetAtItsOwnSize) {
    const std::string ps = escp::renderPostScript(twoSheets(), "labels.ps");
    EXPECT_EQ(ps.substr(0, ps.find('\n')), "%!PS-Adobe-3.0");
    EXPECT_EQ(vector_probe::dscValues(ps, "%%Pages:"), std::vector<std::string>{"2"});
    const std::vector<std::string> boxes = vector_probe::dscValues(ps, "%%PageBoundingBox:");
    // An ASSERT, because the next lines index both boxes and must not run on a shorter list.
    ASSERT_EQ(boxes.size(), 2u);
    expectBox(vector_probe::boxOf(boxes[0]), 612, 792);
    expectBox(vector_probe::boxOf(boxes[1]), 216, 144);
    const std::string path = saved("labels.ps", ps);
    EXPECT_EQ(vector_probe::ghostscriptPages(path), 2);
    EXPECT_EQ(vector_probe::ghostscriptText(path), "ALPHA BRAVO ");
}

TEST_F(EscpVectorPagesTest, AnEpsHoldsItsOneSheet) {
    // Sheets count from 0, so 1 picks the small BRAVO sheet. The ALPHA sheet must leave no trace
    // in the page count, box or text.
    const std::string eps = escp::renderVectorSheet(twoSheets(), 1, escp::DocumentKind::eps, "labels.eps");
    EXPECT_EQ(eps.substr(0, eps.find('\n')), "%!PS-Adobe-3.0 EPSF-3.0");
    EXPECT_EQ(vector_probe::dscValues(eps, "%%Pages:"), std::vector<std::string>{"1"});
    const std::vector<std::string> boxes = vector_probe::dscValues(eps, "%%BoundingBox:");
    ASSERT_EQ(boxes.size(), 1u);
    expectBox(vector_probe::boxOf(boxes[0]), 216, 144);
    const std::string path = saved("labels.eps", eps);
    EXPECT_EQ(vector_probe::ghostscriptPages(path), 1);
    EXPECT_EQ(vector_probe::ghostscriptText(path), "BRAVO ");
}

TEST_F(EscpVectorPagesTest, AnSvgIsItsSheetAtTrueSizeOnWhitePaper) {
    // Widths and heights are in points: 612 x 792 is letter paper at 8.5 x 11 inches. The last
    // case has no pages at all, yet asking for sheet 0 must still give a letter sheet.
    const struct {
        std::vector<escp::Page> pages;
        size_t sheet;
        double width, height;
        bool ink;
    } cases[] = {
        {twoSheets(), 0, 612, 792, true},
        {twoSheets(), 1, 216, 144, true},
        {{}, 0, 612, 792, false},  // nothing printed: one blank sheet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        const std::string svg = escp::renderVectorSheet(c.pages, c.sheet, escp::DocumentKind::svg, "labels.svg");
        const Box size = vector_probe::svgSizeInPoints(svg);
        EXPECT_NEAR(size.width, c.width, 0.01);
        EXPECT_NEAR(size.height, c.height, 0.01);
        const vector_probe::SvgImage image = vector_probe::renderedSvg(saved("labels.svg", svg), folder.file("l.png"));
        // The rendered picture has one pixel to the point, so its size must match exactly, where
        // the size read from the SVG text is allowed a hundredth of a point.
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.ink > 0, c.ink);
    }
}

}  // namespace
