// SPDX-License-Identifier: MIT
// Reading the label-sheet database: small hand-written files in its format.
#include "host/stock/sheet_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The expected problem texts start with this same string, so they hold wherever the source tree
// lies.
const std::string kFixtures = std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/sheet_templates";

// No value in units means that lengthOf must refuse the text.
struct LengthCase {
    const char* text;
    std::optional<int32_t> units;  // 10800 an inch
};

TEST(SheetTemplates, LengthsInEveryUnitOfTheDatabase) {
    // A number without a unit counts in points of 150 units, so "5" gives 750; a pica is 12
    // points. 70 mm is 29763.8 units and rounds to 29764. A missing number, an unknown unit, a
    // space before the unit and a value beyond int32_t are refused.
    const LengthCase cases[] = {
        {"2.75in", 29700},     {"0.0625in", 675},      {"5", 750},
        {"12pt", 1800},        {"1pc", 1800},          {"25.4mm", 10800},
        {"2.54cm", 10800},     {"70mm", 29764},        {"0", 0},
        {"-1in", -10800},      {"", std::nullopt},     {"in", std::nullopt},
        {"3ft", std::nullopt}, {"1 in", std::nullopt}, {"1e300in", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(lengthOf(c.text), c.units) << c.text;
}

TEST(SheetTemplates, RectanglesReadRoundAndCdLabelsLeftOutBrokenFilesNamed) {
    const TemplateFolder folder = readTemplateFolder(kFixtures);

    SheetEntry square;
    square.brand = "Testbrand";
    square.part = "D275";
    square.paperName = "US-Letter";
    // The last row reads 3 across, 3 down, first label at 1350, 5400, steps of 29700 and 32400.
    // The step across equals the label's width, so neighbours touch: 1350 + 3 * 29700 leaves 1350
    // of the 91800 at the right edge.
    square.sheet = {"Testbrand D275",
                    "Diskette Labels",
                    {91800, 118800},
                    29700,
                    29700,
                    675,
                    675,
                    {{3, 3, 1350, 5400, 29700, 32400}}};
    // An equivalent part shares all measures and differs in part number and name alone.
    SheetEntry sameSheet = square;  // equiv="D275"
    sameSheet.part = "D276";
    sameSheet.sheet.name = "Testbrand D276";
    SheetEntry millimetres;
    millimetres.brand = "Otherbrand";
    millimetres.part = "M70-8";
    millimetres.paperName = "A4";
    // 70 mm, 3.6 cm, 2.5 mm, 5 points; 17, 5, 104.5 and 72 mm; 60 points and 20 picas
    millimetres.sheet = {"Otherbrand M70-8",
                         "Mailing Labels",
                         {89291, 126283},
                         29764,
                         15307,
                         1063,
                         750,
                         {{2, 2, 7228, 2126, 44433, 30614}, {1, 1, 9000, 36000, 0, 0}}};
    SheetEntry card;
    card.brand = "Otherbrand";
    card.part = "CARD";
    card.paperName = "Other";
    // The label is the whole sheet of 4 by 6 inches, so its single place starts at 0 and needs no
    // step.
    card.sheet = {"Otherbrand CARD", "Index card", {43200, 64800}, 43200, 64800, 0, 0, {{1, 1, 0, 0, 0, 0}}};

    EXPECT_EQ(folder.sheets, (std::vector<SheetEntry>{square, sameSheet, millimetres, card}));
    // ASSERT ends the test on another count, because the lines below index both entries.
    ASSERT_EQ(folder.problems.size(), 2u);
    // rfind with position 0 tests for a prefix; the line number and the parser's wording stay
    // open.
    EXPECT_EQ(folder.problems[0].rfind(kFixtures + "/broken-templates.xml: line ", 0), 0u) << folder.problems[0];
    EXPECT_NE(folder.problems[0].find("Template"), std::string::npos) << folder.problems[0];
    EXPECT_EQ(folder.problems[1],
              kFixtures + "/shapes-templates.xml: template Testbrand BAD1: width=\"wide\" is no length");
}

TEST(SheetTemplates, AFolderThatIsNotThereHoldsNoSheets) {
    const TemplateFolder folder = readTemplateFolder(kFixtures + "/missing");
    EXPECT_TRUE(folder.sheets.empty());
    EXPECT_TRUE(folder.problems.empty());
}

}  // namespace
