// SPDX-License-Identifier: MIT
// What the rendered page shows, measured on the PDF and PNG output.
#include "platform/documents/document_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/escp/interpreter.h"
#include "tests/support/document_probe.h"

namespace {

using escp_probe::Word;

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";
// Builds a string by length, so byte(0) is a real zero byte; a "\0" literal would be appended as
// an empty string.
std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

// Points on the page: column 1 a quarter inch in, pica 7.2 points, a 1/6-inch line 12 points.
constexpr double kMargin = 18.0;
// 72 points to the inch over 10 characters gives 7.2; the line below is 72 over 6 lines, 12
// points.
constexpr double kPica = 7.2;
constexpr double kLine = 12.0;
constexpr double kTolerance = 0.05;

// The helpers go straight from the interpreter's pages to a document writer, without a printer
// sink, so each call renders one complete stream from a fresh printer state.
class EscpDocumentTest : public ::testing::Test {
protected:
    std::string renderPdf(const std::string& stream, const std::string& name = "page.pdf") {
        escp::Interpreter printer;
        printer.feed(stream);
        std::string path = folder.file(name);
        escp::writePdfDocument(printer.pages(), path);
        return path;
    }
    // Returns the path of the first page only; later pages go to files with -2, -3 and so on
    // before the extension.
    std::string renderPng(const std::string& stream, const std::string& name = "page.png") {
        escp::Interpreter printer;
        printer.feed(stream);
        std::string path = folder.file(name);
        escp::writePngDocument(printer.pages(), path);
        return path;
    }
    escp_probe::TempFolder folder;
};

struct PageCase {
    const char* name;
    std::string stream;
    // Gets the words found in the PDF and its page count; cases that concern one page leave the
    // count unnamed.
    std::function<void(const std::vector<Word>&, int pages)> check;
};

TEST_F(EscpDocumentTest, WhatThePageShows) {
    const std::string x80(80, 'X');
    const PageCase cases[] = {
        {"80 pica characters then CR LF advance one line only", x80 + CRLF + "next",
         [&](const std::vector<Word>& w, int) {
             // Fatal, because the lines below index w. It returns from this lambda only, so the
             // remaining cases still run.
             ASSERT_EQ(w.size(), 2u);
             EXPECT_NEAR(w[0].xMin, kMargin, kTolerance);
             EXPECT_NEAR(w[0].width(), 576.0, kTolerance);
             EXPECT_EQ(w[1].text, "next");
             EXPECT_NEAR(w[1].xMin, kMargin, kTolerance);
             // The 80 characters fill the line exactly. If the printer wrapped at the 80th and not
             // at the 81st, CR LF would move a second line and the gap would be 24 points.
             EXPECT_NEAR(w[1].yMin - w[0].yMin, kLine, kTolerance);
         }},
        {"an 81st character wraps to the next line", x80 + "Y",
         [&](const std::vector<Word>& w, int) {
             const Word y = escp_probe::word(w, "Y");
             EXPECT_NEAR(y.xMin, kMargin, kTolerance);
             EXPECT_NEAR(y.yMin - escp_probe::word(w, x80).yMin, kLine, kTolerance);
         }},
        {"80 characters: pica 8 inches, elite 6 2/3, condensed 4 2/3",
         x80 + CRLF + ESC + "M" + std::string(80, 'E') + CRLF + ESC + "P\x0f" + std::string(80, 'C'),
         [&](const std::vector<Word>& w, int) {
             // The widths divided by 80 give the pitch: 7.2 points for pica, 6 for elite (12 per
             // inch) and 4.2 for condensed (about 17 per inch).
             EXPECT_NEAR(escp_probe::word(w, x80).width(), 576.0, kTolerance);
             EXPECT_NEAR(escp_probe::word(w, std::string(80, 'E')).width(), 480.0, kTolerance);
             EXPECT_NEAR(escp_probe::word(w, std::string(80, 'C')).width(), 336.0, kTolerance);
         }},
        {"SO then CR then text: normal width again", "\x0eWW\r        nn",
         [&](const std::vector<Word>& w, int) {
             // Two characters at double width take four pica columns, 28.8 points.
             EXPECT_NEAR(escp_probe::word(w, "WW").width(), 4 * kPica, kTolerance);
             const Word n = escp_probe::word(w, "nn");
             EXPECT_NEAR(n.width(), 2 * kPica, kTolerance);
             // The eight spaces pass over WW at normal width, which puts nn at 18 + 57.6 = 75.6
             // points. Had the CR not ended double width, they would take 115.2.
             EXPECT_NEAR(n.xMin, kMargin + 8 * kPica, kTolerance);
         }},
        {"ESC S 0 in the upper part, ESC S 1 in the lower part, smaller",
         "mid " + ESC + "S0up" + ESC + "T " + ESC + "S1dn" + ESC + "T",
         [&](const std::vector<Word>& w, int) {
             const Word mid = escp_probe::word(w, "mid"), up = escp_probe::word(w, "up"),
                        dn = escp_probe::word(w, "dn");
             // y grows down the page, so the raised text has the smaller middle.
             EXPECT_LT(up.middle(), mid.middle() - 1);
             EXPECT_GT(dn.middle(), mid.middle() + 1);
             EXPECT_NEAR(up.height() / mid.height(), 2.0 / 3.0, 0.02);
             EXPECT_NEAR(dn.height() / mid.height(), 2.0 / 3.0, 0.02);
             // "mid " takes four columns and "up " three more, so the words start at columns 4 and
             // 7 counted from 0: 46.8 and 68.4 points.
             EXPECT_NEAR(up.xMin, kMargin + 4 * kPica, kTolerance);  // same advance as normal
             EXPECT_NEAR(dn.xMin, kMargin + 7 * kPica, kTolerance);
         }},
        {"ESC x 0 keeps the pitch", ESC + "x1" + "nlqnlq" + ESC + "x0" + "draft",
         [&](const std::vector<Word>& w, int) {
             // With no gap or overlap at the switch, the two qualities read as one word of 6 + 5
             // characters.
             const Word both = escp_probe::word(w, "nlqnlqdraft");
             EXPECT_NEAR(both.width(), 11 * kPica, kTolerance);
         }},
        {"200 lines: none lost at the page breaks",
         [] {
             std::string s;
             // Counting from 1000 gives each line its own text of equal length, so a lost, doubled
             // or swapped line shows up by name.
             for (int i = 0; i < 200; ++i) s += "L" + std::to_string(1000 + i) + CRLF;
             return s;
         }(),
         [&](const std::vector<Word>& w, int pages) {
             // An 11-inch page holds 66 lines, so three pages take 198 and the last two fall on
             // page 4.
             EXPECT_EQ(pages, 4);
             ASSERT_EQ(w.size(), 200u);
             for (int i = 0; i < 200; ++i) {
                 EXPECT_EQ(w[i].text, "L" + std::to_string(1000 + i));
                 EXPECT_EQ(w[i].page, 1 + i / 66);
                 // Each line is measured from the first line of its own page. For i = 67 that is
                 // w[66], and the distance is one line, 12 points.
                 EXPECT_NEAR(w[i].yMin - w[i - i % 66].yMin, (i % 66) * kLine, kTolerance);
             }
         }},
        {"no blank page after a final FF", "label" + CRLF + "\x0c",
         [&](const std::vector<Word>& w, int pages) {
             // The form feed does eject the sheet, but a page that nothing was printed on is not
             // written after it.
             EXPECT_EQ(pages, 1);
             EXPECT_EQ(w.size(), 1u);
         }},
        {"FF puts the text after it on a new page", "one\x0ctwo",
         [&](const std::vector<Word>& w, int pages) {
             EXPECT_EQ(pages, 2);
             EXPECT_EQ(escp_probe::word(w, "two").page, 2);
             EXPECT_NEAR(escp_probe::word(w, "two").yMin, escp_probe::word(w, "one").yMin, kTolerance);
         }},
        {"a truncated bit image prints nothing of itself", "ok" + ESC + "K" + byte(5) + byte(0) + "ab",
         [&](const std::vector<Word>& w, int pages) {
             // ESC K 5 0 announces five columns of graphics and the stream ends after two. The a
             // and b are image data and must not turn up as text.
             EXPECT_EQ(pages, 1);
             ASSERT_EQ(w.size(), 1u);
             EXPECT_EQ(w[0].text, "ok");
         }},
        {"an unknown escape sequence is skipped", "A" + ESC + "zB" + ESC,
         [&](const std::vector<Word>& w, int) {
             // Only the z goes with the unknown ESC, so B prints right beside A. The ESC that ends
             // the stream has no command and leaves no mark.
             ASSERT_EQ(w.size(), 1u);
             EXPECT_EQ(w[0].text, "AB");
             EXPECT_NEAR(w[0].width(), 2 * kPica, kTolerance);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = renderPdf(c.stream);
        c.check(escp_probe::words(pdf), escp_probe::pageCount(pdf));
    }
}

TEST_F(EscpDocumentTest, LetterPaperAndAnEmptyStreamIsOneBlankSheet) {
    const std::string pdf = renderPdf("");
    EXPECT_EQ(escp_probe::pageCount(pdf), 1);
    const auto [width, height] = escp_probe::pageSize(pdf);
    EXPECT_NEAR(width, 612.0, 0.01);
    EXPECT_NEAR(height, 792.0, 0.01);
    // ESC C 0 3 sets the page length to 3 inches, and the PDF page follows it: 3 x 72 = 216
    // points.
    const std::string shortPages = renderPdf(ESC + "C" + byte(0) + byte(3) + "x", "short.pdf");
    EXPECT_NEAR(escp_probe::pageSize(shortPages).second, 216.0, 0.01);
}

TEST_F(EscpDocumentTest, CodePage437GlyphsIncluding128To159AreSearchableText) {
    std::string high;
    for (int b = 128; b < 160; ++b) high += byte(b);
    // The second line samples the box-drawing, fraction and Greek parts of the code page, in the
    // order of the string expected below.
    const std::string text = escp_probe::plainText(
        renderPdf(high + CRLF + byte(201) + byte(205) + byte(187) + byte(171) + byte(172) + byte(224) + byte(225)));
    EXPECT_NE(text.find("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"), std::string::npos) << text;
    EXPECT_NE(text.find("╔═╗½¼αß"), std::string::npos) << text;
}

TEST_F(EscpDocumentTest, EmphasisIsBold) {
    const std::string plain = renderPdf("Bold text here", "plain.pdf");
    // ESC ! takes a set of style bits, and 8 is the emphasized one. The font name shows that a
    // bold face was chosen, the ink that it really prints darker.
    const std::string bold = renderPdf(ESC + "!" + byte(8) + "Bold text here", "bold.pdf");
    EXPECT_EQ(escp_probe::fonts(plain).find("Bold"), std::string::npos);
    EXPECT_NE(escp_probe::fonts(bold).find("Bold"), std::string::npos);
    EXPECT_GT(escp_probe::inkOfPdf(bold, folder.file("bold")), 1.2 * escp_probe::inkOfPdf(plain, folder.file("plain")));
}

TEST_F(EscpDocumentTest, DoubleStrikeIsBolderAndQualitiesDiffer) {
    const std::string text = "Double strike sample";
    const double draft = escp_probe::inkOfPng(renderPng(text, "draft.png"));
    const double strike = escp_probe::inkOfPng(renderPng(ESC + "G" + text, "strike.png"));
    const double nlq = escp_probe::inkOfPng(renderPng(ESC + "x1" + text, "nlq.png"));
    const double nlqStrike = escp_probe::inkOfPng(renderPng(ESC + "x1" + ESC + "G" + text, "nlqstrike.png"));
    // Each struck sample is compared with its own quality, since near-letter quality is already
    // darker than draft and would hide a missing second strike.
    EXPECT_GT(strike, 1.2 * draft);
    EXPECT_GT(nlqStrike, 1.2 * nlq);
    EXPECT_GT(nlq, 1.2 * draft);  // near-letter quality prints darker and fuller than draft
}

// In the PDF too: struck text is darker, and it stays text that can be found and copied.
TEST_F(EscpDocumentTest, DoubleStrikeInThePdfIsBolderText) {
    const std::string plain = renderPdf(ESC + "x1" + "Struck heading", "plain.pdf");
    const std::string struck = renderPdf(ESC + "x1" + ESC + "G" + "Struck heading", "struck.pdf");
    EXPECT_GT(escp_probe::inkOfPdf(struck, folder.file("struck")),
              1.2 * escp_probe::inkOfPdf(plain, folder.file("plain")));
    const std::vector<Word> words = escp_probe::words(struck);
    // Exactly two words: text that was struck twice must not be extracted twice.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].text, "heading");
    // "Struck " takes seven columns, so heading starts at 18 + 50.4 = 68.4 points, the same place
    // as without the strike.
    EXPECT_NEAR(words[1].xMin, kMargin + 7 * kPica, kTolerance);
    EXPECT_NEAR(words[1].width(), 7 * kPica, kTolerance);
}

TEST_F(EscpDocumentTest, PngPagesAt300DotsPerInchOneFilePerPage) {
    renderPng("one\x0ctwo\x0cthree", "Labels.PNG");
    // The page number goes before the extension, which keeps the capitals it was given.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Labels-2.PNG", "Labels-3.PNG", "Labels.PNG"}));
    for (const char* name : {"Labels.PNG", "Labels-2.PNG", "Labels-3.PNG"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(escp_probe::pngSize(folder.file(name)), (std::pair<int, int>{2550, 3300}));
        // PNG stores its resolution per metre: 300 / 0.0254 is 11811 when rounded.
        EXPECT_EQ(escp_probe::pngPixelsPerMetre(folder.file(name)), 11811);  // 300 per inch
        EXPECT_GT(escp_probe::inkOfPng(folder.file(name)), 0.0);
    }
}

TEST_F(EscpDocumentTest, AShorterPngDocumentLeavesNoPagesOfAnEarlierOne) {
    // One literal per page, because a digit right after \x0c would be read as part of the hex
    // escape.
    renderPng(
        "1\x0c"
        "2\x0c"
        "3\x0c"
        "4",
        "run.png");
    // The earlier document ends at run-4.png. This file lies beyond the gap at 5, so it must
    // survive while pages 3 and 4 are removed.
    escp_probe::writeFile(folder.file("run-6.png"), "not a page of this document");
    renderPng("one\x0ctwo", "run.png");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"run-2.png", "run-6.png", "run.png"}));
}

TEST_F(EscpDocumentTest, ALineAcrossThePerforationShowsOnBothSheets) {
    // At 7/72 inch the 114th line starts 1/72 inch above the end of the page.
    std::string stream = ESC + "1";
    // 113 line feeds of 7/72 inch bring the last line to 791/72 on a page of 792/72, so nearly all
    // of its height belongs to the next sheet.
    for (int i = 0; i < 114; ++i) stream += "L" + std::to_string(i) + CRLF;
    renderPng(stream, "cut.png");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"cut-2.png", "cut.png"}));
    // The file's existence alone could come from the paper moving on; ink proves that the rest of
    // the line was drawn there.
    EXPECT_GT(escp_probe::inkOfPng(folder.file("cut-2.png")), 0.0);
    // The counterpart: a line that lies wholly on the first sheet must not bring a second one into
    // being.
    renderPng(ESC + "1" + "L0" + CRLF, "whole.png");
    EXPECT_FALSE(std::filesystem::exists(folder.file("whole-2.png")));
}

}  // namespace
