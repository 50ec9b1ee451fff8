// SPDX-License-Identifier: MIT
// --paper, --sheet and the sheet options: which sheet a name means, what goes with what, and
// the locale's paper.
#include "host/stock/paper_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/stock/sheet_choice.h"
#include "tests/support/private_locale.h"

namespace {

const std::string kFixtures = std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/sheet_templates";

class PaperChoiceTest : public ::testing::Test {
protected:
    std::optional<std::string> choose(const std::vector<std::string>& args, escp::PaperSetup& setup) {
        HostOptions options;
        if (auto error = parseHostOptions(args, options)) return "usage: " + *error;
        return choosePaperSetup(options, PaperSources{}, folder, setup);
    }
    TemplateFolder folder = readTemplateFolder(kFixtures);
};

struct NameCase {
    const char* typed;
    const char* found;  // empty: an error containing `error`
    const char* error;
};

TEST_F(PaperChoiceTest, ANameMatchesWithoutCaseBlanksOrDashes) {
    // A second brand with the same part number makes the part alone ambiguous.
    SheetEntry twin = folder.sheets.front();
    twin.brand = "Thirdbrand";
    twin.sheet.name = "Thirdbrand D275";
    std::vector<SheetEntry> sheets = folder.sheets;
    sheets.push_back(twin);
    const NameCase cases[] = {
        {"Testbrand D275", "Testbrand D275", ""},
        {"testbrand-d275", "Testbrand D275", ""},
        {"TESTBRAND_D276", "Testbrand D276", ""},
        {"m70-8", "Otherbrand M70-8", ""},
        {"M708", "Otherbrand M70-8", ""},
        {"Thirdbrand D275", "Thirdbrand D275", ""},
        {"D275", "", "could be any of Testbrand D275, Thirdbrand D275; name the brand too"},
        {"D27", "", "no label sheet D27; the closest are Testbrand D275, Testbrand D276, Thirdbrand D275"},
        {"R40", "", "no label sheet R40"},  // round labels are not in the list at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const SheetMatch match = findSheet(sheets, c.typed);
        if (c.found[0] != '\0') {
            ASSERT_NE(match.sheet, nullptr) << match.error;
            EXPECT_EQ(match.sheet->sheet.name, c.found);
        } else {
            EXPECT_EQ(match.sheet, nullptr);
            EXPECT_NE(match.error.find(c.error), std::string::npos) << match.error;
        }
    }
    EXPECT_NE(findSheet({}, "5196").error.find("glabels-data"), std::string::npos);
}

TEST_F(PaperChoiceTest, TheSheetOptionsMakeTheSetup) {
    escp::PaperSetup setup;
    ASSERT_EQ(choose({"--sheet=testbrand d275", "--sheet-start=5", "--outlines", "--sheet-offset=1.5,-2"}, setup),
              std::nullopt);
    ASSERT_TRUE(setup.sheet.has_value());
    EXPECT_EQ(setup.sheet->name, "Testbrand D275");
    EXPECT_EQ(setup.paper, escp::kLetterPaper);
    EXPECT_EQ(setup.firstSlot, 4u);
    EXPECT_TRUE(setup.firstSlotChosen);
    EXPECT_TRUE(setup.sheetOutlines);
    EXPECT_EQ(setup.sheetOffsetX, 638);   // 1.5 mm
    EXPECT_EQ(setup.sheetOffsetY, -850);  // -2 mm

    // The template's own paper, also where the locale's would differ.
    ASSERT_EQ(choose({"--sheet=M70-8", "--paper=A4"}, setup), std::nullopt);
    EXPECT_EQ(setup.paper, (escp::PaperSize{89291, 126283}));
    EXPECT_EQ(setup.firstSlot, 0u);
    EXPECT_FALSE(setup.firstSlotChosen);
    EXPECT_FALSE(setup.sheetOutlines);

    ASSERT_EQ(choose({"--sheet=M70-8", "--sheet-start=1"}, setup), std::nullopt);
    EXPECT_EQ(setup.firstSlot, 0u);
    EXPECT_TRUE(setup.firstSlotChosen) << "the first label, named: a fresh sheet";

    ASSERT_EQ(choose({"--paper=a4"}, setup), std::nullopt);
    EXPECT_FALSE(setup.sheet.has_value());
    EXPECT_EQ(setup.paper, escp::kA4Paper);
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

TEST_F(PaperChoiceTest, OptionsThatDoNotGoTogether) {
    const RefusedCase cases[] = {
        {"a paper that is not offered", {"--paper=legal"}, "unknown paper 'legal' (letter or a4)"},
        {"label 0", {"--sheet=D275", "--sheet-start=0"}, "--sheet-start needs the number of a label"},
        {"no number", {"--sheet=D275", "--sheet-start=3rd"}, "--sheet-start needs the number of a label"},
        {"past the sheet's last label", {"--sheet=D275", "--sheet-start=10"}, "Testbrand D275 has 9 labels a sheet"},
        {"an offset of one number", {"--sheet=D275", "--sheet-offset=2"}, "--sheet-offset needs X,Y in millimetres"},
        {"an offset off the sheet", {"--sheet=D275", "--sheet-offset=0,250"}, "each within 100"},
        {"the wrong paper for the sheet",
         {"--sheet=D275", "--paper=a4"},
         "Testbrand D275 is a sheet of US-Letter paper, not A4 (leave out --paper)"},
        {"a start without a sheet", {"--sheet-start=2"}, "--sheet-start is for a label sheet"},
        {"outlines without a sheet", {"--outlines"}, "--outlines is for a label sheet"},
        {"an offset without a sheet", {"--sheet-offset=1,1"}, "--sheet-offset is for a label sheet"},
        {"an unknown sheet names the file that could not be read",
         {"--sheet=LOST"},
         "(could not read " + kFixtures + "/broken-templates.xml: line "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        escp::PaperSetup setup;
        const std::optional<std::string> error = choose(c.args, setup);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    }
}

TEST_F(PaperChoiceTest, TheListHoldsTheSheetsOfTheLabelDisketteLabelsFirst) {
    // 2x2 (2 1/3 x 2 inches) fits the square labels and the card.
    EXPECT_EQ(sheetListForTail(folder, "L3"),
              "Testbrand D275           2.75 x 2.75 in         9 per sheet  100 %  US-Letter  Diskette Labels\n"
              "Testbrand D276           2.75 x 2.75 in         9 per sheet  100 %  US-Letter  Diskette Labels\n"
              "Otherbrand CARD          101.6 x 152.4 mm       1 per sheet  100 %  Other      Index card\n");
    // 4x1 just fits the 4-inch card, which has no margin; 5x1 1/2 fits nothing at true size.
    // The diskette labels hold them scaled down: 2.75 inches less two sixteenths is 2.625,
    // 65 % of the 4-inch label and 52 % of the 5-inch one.
    EXPECT_EQ(sheetListForTail(folder, "l2 s2"),
              "Testbrand D275           2.75 x 2.75 in         9 per sheet   65 %  US-Letter  Diskette Labels\n"
              "Testbrand D276           2.75 x 2.75 in         9 per sheet   65 %  US-Letter  Diskette Labels\n"
              "Otherbrand CARD          101.6 x 152.4 mm       1 per sheet  100 %  Other      Index card\n");
    EXPECT_EQ(sheetListForTail(folder, "L4"),
              "Testbrand D275           2.75 x 2.75 in         9 per sheet   52 %  US-Letter  Diskette Labels\n"
              "Testbrand D276           2.75 x 2.75 in         9 per sheet   52 %  US-Letter  Diskette Labels\n");
    // 3x1 is 3.15 inches wide: not on the 70 mm labels, whose margin leaves 66.5 mm.
    EXPECT_EQ(sheetListForTail(folder, "L1").find("M70-8"), std::string::npos);
}

// The paper when no sheet says: --paper, PAPERSIZE, the locale, the paper file, Letter. The
// paper file is one of the test's own, never the system's.
TEST(DefaultPaper, EachSourceWinsOverTheOnesAfterItAndAnUnknownNameNamesItsSource) {
    const std::string base = std::getenv("QUORVEX_TEST_TMP") != nullptr ? std::getenv("QUORVEX_TEST_TMP") : "/tmp";
    std::filesystem::create_directories(base);
    std::string folder = base + "/papersize-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    struct Case {
        const char* name;
        const char* option;  // --paper's value, or ""
        std::optional<std::string> papersize;
        std::optional<escp::PaperSize> locale;
        const char* file;  // the paper file's text; nullptr: no such file
        escp::PaperSize paper;
        const char* error;  // "" for none
    };
    const auto A4 = escp::kA4Paper, letter = escp::kLetterPaper;
    const Case cases[] = {
        {"nothing anywhere", "", {}, {}, nullptr, letter, ""},
        {"the option over all", "a4", "letter", letter, "letter\n", A4, ""},
        {"PAPERSIZE over the locale", "", "A4", letter, "letter\n", A4, ""},
        {"the locale over the file", "", {}, letter, "a4\n", letter, ""},
        {"the file at last", "", {}, {}, "a4\n", A4, ""},
        {"the file's comments and blanks", "", {}, {}, "# set by paperconfig\n\n   Letter  # US\n", letter, ""},
        {"a file of comments only", "", {}, {}, "# nothing\n", letter, ""},
        {"PAPERSIZE unknown", "", "legal", A4, "a4\n", letter, "PAPERSIZE=legal: unknown paper 'legal' (letter or a4"},
        {"the file's name unknown", "", {}, {}, "#\n\na5\n", letter, "/papersize:3: unknown paper 'a5' (letter or a4"},
        {"an unknown name the option hides", "letter", "legal", {}, "a5\n", letter, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder + "/papersize";
        std::filesystem::remove(file);
        if (c.file != nullptr) std::ofstream(file) << c.file;
        HostOptions options;
        options.paper = c.option;
        escp::PaperSize chosen{};
        const auto error = choosePaper(options, PaperSources{c.papersize, c.locale, file}, chosen);
        if (c.error[0] == '\0') {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(chosen, c.paper);
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_NE(error->find(c.error), std::string::npos) << *error;
        }
    }
    std::filesystem::remove_all(folder);
}

// Label printers' single labels and diskette sheets a label fits only scaled down: listed with
// their scale, the diskette labels first. By hand, for the 2x2 label (2 1/3 x 2 inches):
// 54 mm is 2.126 in, 91 % of 2 1/3; FL70's 50.8 mm less two margins of 3.175 mm is 1.75 in,
// 87 % of 2; the 62x100 mm label holds it whole; the 25x54 mm label is left out.
TEST(SheetList, ShowsRollsAndSingleDisketteLabelsWithTheirScale) {
    const TemplateFolder rolls = readTemplateFolder(std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/label_rolls");
    EXPECT_EQ(sheetListForTail(rolls, "L3"),
              "Dymo 30258               54 x 70 mm             1 per sheet   91 %  Other      Multipurpose Labels\n"
              "Testbrand FL70           70 x 50.8 mm          15 per sheet   87 %  A4         Floppy disk labels\n"
              "Testbrand S62            62 x 100 mm            1 per sheet  100 %  Other      Shipping Labels\n");
}

// The locale's paper, from locales built for the test, since a system may have none.
TEST(LocalePaper, A4OrLetterFromTheLocaleLetterWithoutOne) {
    const std::string base = std::getenv("QUORVEX_TEST_TMP") != nullptr ? std::getenv("QUORVEX_TEST_TMP") : "/tmp";
    const std::string locales = base + "/locales";
    for (const char* name : {"en_GB", "en_US"})
        if (!buildPrivateLocale(locales, std::string(name) + ".UTF-8", name, "UTF-8"))
            GTEST_SKIP() << "cannot build the locale " << name << ".UTF-8 (localedef, package locales)";
    struct Case {
        const char* lcPaper;
        std::optional<escp::PaperSize> paper;
    };
    const Case cases[] = {
        {"en_GB.UTF-8", escp::kA4Paper},
        {"en_US.UTF-8", escp::kLetterPaper},
        {"C", std::nullopt},
        {"", std::nullopt},
    };
    setenv("LOCPATH", locales.c_str(), 1);
    unsetenv("LC_ALL");
    unsetenv("LANG");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcPaper);
        setenv("LC_PAPER", c.lcPaper, 1);
        EXPECT_EQ(localePaper(), c.paper);
    }
    unsetenv("LC_PAPER");
    unsetenv("LOCPATH");
}

}  // namespace
