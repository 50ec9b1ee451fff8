// SPDX-License-Identifier: MIT
// --paper, --sheet and the sheet options: which sheet a name means, what goes with what, and
// the locale's paper.
#include "host/stock/paper_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/stock/sheet_choice.h"
#include "tests/support/private_locale.h"

namespace {

// Written out by hand: the columns of the rows below it.
const std::string kHeader =
    "SHEET                    LABEL SIZE                  LABELS  SCALE  PAPER      DESCRIPTION\n";

const std::string kFixtures = std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/sheet_templates";

class PaperChoiceTest : public ::testing::Test {
protected:
    std::optional<std::string> choose(const std::vector<std::string>& args, escp::PaperSetup& setup) {
        HostOptions options;
        if (auto error = parseHostOptions(args, options)) return "usage: " + *error;
        warnings.clear();
        return choosePaperSetup(options, PaperSources{}, folder, setup, warnings);
    }
    std::vector<std::string> warnings;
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
    EXPECT_EQ(warnings, std::vector<std::string>{}) << "the sheet is on A4";
    EXPECT_EQ(setup.firstSlot, 0u);
    EXPECT_FALSE(setup.firstSlotChosen);
    EXPECT_FALSE(setup.sheetOutlines);

    ASSERT_EQ(choose({"--sheet=M70-8", "--sheet-start=1"}, setup), std::nullopt);
    EXPECT_EQ(setup.firstSlot, 0u);
    EXPECT_TRUE(setup.firstSlotChosen) << "the first label, named: a fresh sheet";

    ASSERT_EQ(choose({"--paper=a4"}, setup), std::nullopt);
    EXPECT_FALSE(setup.sheet.has_value());
    EXPECT_EQ(setup.paper, escp::kA4Paper);
    EXPECT_TRUE(setup.paperChosen);
}

// A sheet is printed on its own paper: --paper for another is told, not refused, and a
// target that draws nothing has no paper chosen at all.
TEST_F(PaperChoiceTest, ASheetOfOtherPaperWinsWithAWarning) {
    escp::PaperSetup setup;
    ASSERT_EQ(choose({"--sheet=D275", "--paper=a4"}, setup), std::nullopt);
    ASSERT_TRUE(setup.sheet.has_value());
    EXPECT_EQ(setup.paper, escp::kLetterPaper);
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "Testbrand D275 is a sheet of US-Letter paper: printed on that, not on a4 (--paper)"});
    ASSERT_EQ(choose({"--sheet=D275", "--paper=letter"}, setup), std::nullopt);
    EXPECT_EQ(warnings, std::vector<std::string>{});

    ASSERT_EQ(choose({"--printer=labels.prn", "--paper=nosuchpaper"}, setup), std::nullopt);
    EXPECT_EQ(warnings, std::vector<std::string>{}) << "raw bytes take no paper";
    ASSERT_EQ(choose({"--printer=labels.pdf", "--paper=nosuchpaper"}, setup), std::nullopt);
    EXPECT_EQ(setup.paper, escp::kLetterPaper);
    EXPECT_FALSE(setup.paperChosen);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("--paper=nosuchpaper: unknown paper 'nosuchpaper', passed over", 0), 0u) << warnings[0];
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

TEST_F(PaperChoiceTest, OptionsThatDoNotGoTogether) {
    const RefusedCase cases[] = {
        {"label 0", {"--sheet=D275", "--sheet-start=0"}, "--sheet-start needs the number of a label"},
        {"no number", {"--sheet=D275", "--sheet-start=3rd"}, "--sheet-start needs the number of a label"},
        {"past the sheet's last label", {"--sheet=D275", "--sheet-start=10"}, "Testbrand D275 has 9 labels a sheet"},
        {"an offset of one number", {"--sheet=D275", "--sheet-offset=2"}, "--sheet-offset needs X,Y in millimetres"},
        {"an offset off the sheet", {"--sheet=D275", "--sheet-offset=0,250"}, "each within 100"},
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
    EXPECT_EQ(sheetListForTail(folder, "L3", false),
              kHeader +
                  "Testbrand D275           2.75 x 2.75 in         9 per sheet  100 %  US-Letter  Diskette Labels\n"
                  "Testbrand D276           2.75 x 2.75 in         9 per sheet  100 %  US-Letter  Diskette Labels\n"
                  "Otherbrand CARD          101.6 x 152.4 mm       1 per sheet  100 %  Other      Index card\n");
    // 4x1 just fits the 4-inch card, which has no margin; 5x1 1/2 fits nothing at true size.
    // The diskette labels hold them scaled down: 2.75 inches less two sixteenths is 2.625,
    // 65 % of the 4-inch label and 52 % of the 5-inch one.
    EXPECT_EQ(sheetListForTail(folder, "l2 s2", false),
              kHeader +
                  "Testbrand D275           2.75 x 2.75 in         9 per sheet   65 %  US-Letter  Diskette Labels\n"
                  "Testbrand D276           2.75 x 2.75 in         9 per sheet   65 %  US-Letter  Diskette Labels\n"
                  "Otherbrand CARD          101.6 x 152.4 mm       1 per sheet  100 %  Other      Index card\n");
    EXPECT_EQ(sheetListForTail(folder, "L4", false),
              kHeader +
                  "Testbrand D275           2.75 x 2.75 in         9 per sheet   52 %  US-Letter  Diskette Labels\n"
                  "Testbrand D276           2.75 x 2.75 in         9 per sheet   52 %  US-Letter  Diskette Labels\n");
    // 3x1 is 3.15 inches wide: not on the 70 mm labels, whose margin leaves 66.5 mm.
    EXPECT_EQ(sheetListForTail(folder, "L1", false).find("M70-8"), std::string::npos);
    // Every sheet with list=all, whatever it holds.
    const std::string all = sheetListForTail(folder, "L1", true);
    EXPECT_EQ(all.rfind(kHeader, 0), 0u);
    EXPECT_NE(all.find("Otherbrand M70-8         70 x 36 mm "), std::string::npos) << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), static_cast<long>(folder.sheets.size()) + 1);
}

// The paper when no sheet says: --paper, PAPERSIZE, the paper file, the locale, Letter; a
// name libpaper does not know is passed over, with a warning that names where it was.
TEST(DefaultPaper, EachSourceWinsOverTheOnesAfterItAndAnUnknownNameIsPassedOver) {
    struct Case {
        const char* name;
        const char* option;  // --paper's value, or ""
        std::optional<std::string> papersize;
        std::optional<escp::PaperSize> locale;
        std::optional<std::string> fileName;
        escp::PaperSize paper;
        bool byOption;
        std::vector<std::string> warnings;  // the start of each
    };
    const auto A4 = escp::kA4Paper, letter = escp::kLetterPaper;
    const escp::PaperSize legal{escp::kUnitsPerInch * 17 / 2, escp::kUnitsPerInch * 14};
    const escp::PaperSize a5{62929, 89291};  // 148 x 210 mm
    const Case cases[] = {
        {"nothing anywhere", "", {}, {}, {}, letter, false, {}},
        {"the option over all", "a4", "letter", letter, "letter", A4, true, {}},
        {"PAPERSIZE over the locale", "", "A4", letter, "letter", A4, false, {}},
        {"the file over the locale", "", {}, letter, "a4", A4, false, {}},
        {"the locale at last", "", {}, A4, {}, A4, false, {}},
        {"any paper libpaper knows", "legal", {}, A4, {}, legal, true, {}},
        {"PAPERSIZE's a5", "", "a5", letter, {}, a5, false, {}},
        {"an unknown option, then PAPERSIZE",
         "a44",
         "legal",
         {},
         {},
         legal,
         false,
         {"--paper=a44: unknown paper 'a44'"}},
        {"PAPERSIZE unknown, then the file",
         "",
         "bogus",
         A4,
         "letter",
         letter,
         false,
         {"PAPERSIZE: unknown paper 'bogus'"}},
        {"the file's name unknown, then the locale", "", {}, A4, "a55", A4, false, {"/etc/papersize: unknown paper"}},
        {"the file's name unknown", "", {}, {}, "a55", letter, false, {"/etc/papersize: unknown paper 'a55'"}},
        {"every one unknown",
         "x1",
         "x2",
         {},
         "x3",
         letter,
         false,
         {"--paper=x1: unknown paper 'x1', passed over", "PAPERSIZE: unknown paper 'x2'", "/etc/papersize: unknown"}},
        {"an unknown name the option hides", "letter", "bogus", {}, "a55", letter, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PaperChoice choice =
            choosePaper(c.option, PaperSources{c.papersize, c.locale, c.fileName, "/etc/papersize"});
        EXPECT_EQ(choice.paper, c.paper);
        EXPECT_EQ(choice.byOption, c.byOption);
        ASSERT_EQ(choice.warnings.size(), c.warnings.size());
        for (size_t i = 0; i < c.warnings.size(); ++i)
            EXPECT_EQ(choice.warnings[i].rfind(c.warnings[i], 0), 0u) << choice.warnings[i];
    }
}

// libpaper's sizes are in points: 210 x 297 mm is exactly our A4, 8.5 x 11 inches our Letter.
TEST(PaperNamed, TheSizesLibpaperKnowsInAnyCase) {
    EXPECT_EQ(paperNamed("a4"), escp::kA4Paper);
    EXPECT_EQ(paperNamed("A4"), escp::kA4Paper);
    EXPECT_EQ(paperNamed("Letter"), escp::kLetterPaper);
    EXPECT_EQ(paperNamed("legal"), (escp::PaperSize{escp::kUnitsPerInch * 17 / 2, escp::kUnitsPerInch * 14}));
    EXPECT_EQ(paperNamed("nosuchpaper"), std::nullopt);
    EXPECT_EQ(paperNamed(""), std::nullopt);
}

// The variables are the process's own, so each case sets them and the test puts them back.
class PaperSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"PAPERSIZE", "PAPERCONF", "LC_ALL", "LC_PAPER", "LANG"})
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        const std::string base = std::getenv("QUORVEX_TEST_TMP") != nullptr ? std::getenv("QUORVEX_TEST_TMP") : "/tmp";
        std::filesystem::create_directories(base);
        folder = base + "/papersize-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        ::setenv("LC_ALL", "C", 1);  // no locale's paper
    }
    void TearDown() override {
        for (const char* name : {"PAPERSIZE", "PAPERCONF", "LC_ALL", "LC_PAPER", "LANG"}) ::unsetenv(name);
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
        std::filesystem::remove_all(folder);
    }
    std::vector<std::pair<std::string, std::string>> saved;
    std::string folder;
};

// The paper file is read by libpaper (its first word outside a comment), the test's own file
// through PAPERCONF, never the system's; PAPERSIZE is asked apart from it and kept as it was.
TEST_F(PaperSourcesTest, PapersizeAndThePaperFileAsLibpaperReadsThem) {
    const std::string file = folder + "/papersize";
    struct Case {
        const char* name;
        const char* papersize;  // nullptr: unset
        const char* text;       // the file's; nullptr: no file
        std::optional<std::string> fromEnvironment, fromFile;
    };
    const Case cases[] = {
        {"neither", nullptr, nullptr, {}, {}},
        {"the file's comments and blanks", nullptr, "# set by paperconfig\n\n   Legal  # US\n", {}, "legal"},
        {"a file of comments only: libpaper's default", nullptr, "# nothing\n", {}, "letter"},
        {"PAPERSIZE and the file both", "a5", "a4\n", "a5", "a4"},
        {"an empty PAPERSIZE names nothing", "", "legal\n", {}, "legal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        if (c.text != nullptr) std::ofstream(file) << c.text;
        ::setenv("PAPERCONF", file.c_str(), 1);
        c.papersize != nullptr ? ::setenv("PAPERSIZE", c.papersize, 1) : ::unsetenv("PAPERSIZE");
        const PaperSources sources = paperSourcesOfThisSystem();
        EXPECT_EQ(sources.papersize, c.fromEnvironment);
        EXPECT_EQ(sources.fileName, c.fromFile);
        EXPECT_EQ(sources.paperFile, file);
        EXPECT_EQ(sources.locale, std::nullopt);
        const char* after = std::getenv("PAPERSIZE");
        EXPECT_EQ(after != nullptr, c.papersize != nullptr) << "PAPERSIZE is put back";
        if (after != nullptr && c.papersize != nullptr) {
            EXPECT_STREQ(after, c.papersize);
        }
    }
}

// Label printers' single labels and diskette sheets a label fits only scaled down: listed with
// their scale, the diskette labels first. By hand, for the 2x2 label (2 1/3 x 2 inches):
// 54 mm is 2.126 in, 91 % of 2 1/3; FL70's 50.8 mm less two margins of 3.175 mm is 1.75 in,
// 87 % of 2; the 62x100 mm label holds it whole; the 25x54 mm label is left out.
TEST(SheetList, ShowsRollsAndSingleDisketteLabelsWithTheirScale) {
    const TemplateFolder rolls = readTemplateFolder(std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/label_rolls");
    EXPECT_EQ(sheetListForTail(rolls, "L3", false),
              kHeader +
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
