// SPDX-License-Identifier: MIT
#include "program/screen/menu_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/console.h"
#include "program/state/app_state.h"
#include "tests/support/machine_fixture.h"

namespace {

// The fixture selects the text mode but draws nothing, so that a test can change AppState first
// and then see the panel drawn from it.
class MenuPanelTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        selectTextMode0();
    }
    void draw() { refreshMenuPanel(); }
};

// Row and column count from 1, and the width of the field is taken from the length of its text.
struct Field {
    int row, column;
    const char* text;
};

TEST_F(MenuPanelTest, StartUpFields) {
    draw();
    // The bytes \xAC and \xAB are the quarter and half signs of the PC character set. The blanks
    // in each text are part of the expectation, because they show how the value is placed in its
    // field.
    const Field fields[] = {
        {7, 30, "A:"},         {8, 26, "  Sorted  "}, {9, 27, "Disk Name "}, {10, 26, " 5\xAC~ 3x1~"},
        {11, 29, " 1"},        {12, 27, "  Bell   "}, {7, 60, "  Draft  "},  {8, 60, "   N/A   "},
        {9, 60, " NO NAME  "}, {10, 59, "         "}, {11, 60, "  Help   "}, {12, 60, " But Why "},
    };
    for (const auto& f : fields) {
        const std::string text = f.text;
        // The last column is inclusive, hence the minus one: "A:" at column 30 has two characters
        // and reads columns 30 to 31.
        EXPECT_EQ(rowText(f.row, f.column, f.column + static_cast<int>(text.size()) - 1), text)
            << f.row << "," << f.column;
    }
    // Reading the whole box from column 25 to 37 shows that writing the two letters at 30 and 31
    // leaves the brackets and the blanks around them in place.
    EXPECT_EQ(rowText(7, 25, 37), "[    A:     ]");
    EXPECT_EQ(cursorRow(), 13);
    EXPECT_EQ(cursorColumn(), 1);
}

// The setting is a function because some cases must change two members of AppState together, such
// as a heading style and the name that goes with it.
struct SettingCase {
    const char* name;
    std::function<void()> set;
    Field field;
};

TEST_F(MenuPanelTest, EveryFieldTextForEverySetting) {
    // Names are cut or padded to the width of their field. The disk name has ten columns from 60
    // to 69, so "ABCDEFGHIJK" loses its K and the bracket at column 70 survives. The sequence name
    // starts one column earlier and has eleven, 59 to 69, before the same bracket.
    const SettingCase cases[] = {
        {"drive B", [] { AppState.readDrive = "B:"; }, {7, 30, "B:"}},
        {"unsorted", [] { AppState.listingMode = ListingMode::unsorted; }, {8, 26, " UnSorted "}},
        {"comments", [] { AppState.listingMode = ListingMode::comments; }, {8, 26, " Comments "}},
        {"manual", [] { AppState.headingStyle = HeadingStyle::manual; }, {9, 27, " Manual  "}},
        {"sequence", [] { AppState.headingStyle = HeadingStyle::sequence; }, {9, 27, "Sequence "}},
        {"4x1", [] { AppState.labelSize = LabelSize::strip4x1; }, {10, 26, " 5\xAC~ 4x1~"}},
        {"2x2", [] { AppState.labelSize = LabelSize::square2x2; }, {10, 26, " 3\xAB~ 2x2~"}},
        {"5x1.5", [] { AppState.labelSize = LabelSize::wide5x1Half; }, {10, 26, " 5\xAC~ 5x1\xAB"}},
        {"chimes", [] { AppState.soundType = SoundType::chimes; }, {12, 27, " Chimes  "}},
        {"buzzer", [] { AppState.soundType = SoundType::buzzer; }, {12, 27, " Buzzer  "}},
        {"silent", [] { AppState.soundType = SoundType::silent; }, {12, 27, " Silent  "}},
        {"extra", [] { AppState.printQuality = PrintQuality::extra; }, {7, 60, "  Extra  "}},
        {"no comment lines", [] { AppState.listingMode = ListingMode::comments; }, {8, 60, "         "}},
        {"three comment lines",
         [] {
             AppState.listingMode = ListingMode::comments;
             AppState.commentLineCount = 3;
         },
         {8, 60, " 3 Lines"}},
        {"comment count outside comments mode", [] { AppState.commentLineCount = 3; }, {8, 60, "   N/A   "}},
        {"manual name",
         [] {
             AppState.headingStyle = HeadingStyle::manual;
             AppState.manualName = "WORK       ";
         },
         {9, 60, "WORK      "}},
        {"empty manual name", [] { AppState.headingStyle = HeadingStyle::manual; }, {9, 60, "          "}},
        {"11-character label", [] { AppState.diskName = "ABCDEFGHIJK"; }, {9, 60, "ABCDEFGHIJ]"}},
        {"sequence hides the heading name",
         [] {
             AppState.headingStyle = HeadingStyle::sequence;
             AppState.diskName = "DATA";
         },
         {9, 60, "          "}},
        {"sequence name",
         [] {
             AppState.headingStyle = HeadingStyle::sequence;
             AppState.sequenceName = "DISK 7     ";
         },
         {10, 59, "DISK 7     ]"}},
        {"empty sequence name", [] { AppState.headingStyle = HeadingStyle::sequence; }, {10, 59, "           ]"}},
        {"sequence name hidden in other styles", [] { AppState.sequenceName = "DISK 7     "; }, {10, 59, "         "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is reset for each case so that settings do not add up. The loop itself does
        // not clear the screen, so a blank field must really replace the text of the case before
        // it, as when the empty manual name follows "WORK".
        initAppState();
        c.set();
        draw();
        const std::string text = c.field.text;
        EXPECT_EQ(rowText(c.field.row, c.field.column, c.field.column + static_cast<int>(text.size()) - 1), text);
    }
}

TEST_F(MenuPanelTest, CopiesStartColumnFollowsItsLength) {
    // A number that is not negative has a blank in the place of the sign, so 10 takes three
    // characters. The start column is 30 less half the length rounded up: two characters start at
    // 29, three or four at 28, five or six at 27.
    const struct {
        int16_t copies;
        int column;
        const char* text;
    } cases[] = {{1, 29, " 1"},         {9, 29, " 9"},         {0, 29, " 0"},    {-5, 29, "-5"},
                 {10, 28, " 10"},       {100, 28, " 100"},     {-99, 28, "-99"}, {1000, 27, " 1000"},
                 {10000, 27, " 10000"}, {-32768, 27, "-32768"}};
    for (const auto& c : cases) {
        initAppState();
        AppState.copies = c.copies;
        draw();
        const std::string text = c.text;
        EXPECT_EQ(rowText(11, c.column, c.column + static_cast<int>(text.size()) - 1), text) << c.copies;
        // The cell to the left must be blank, which would fail if the text began a column too
        // early.
        EXPECT_EQ(pc().video.charAt(11, c.column - 1), ' ') << c.copies;
    }
}

TEST_F(MenuPanelTest, FieldsTakeTheMenuColourOnlyWhereWritten) {
    // Only the two cells that hold the drive letters turn to colour 4. Their neighbours at columns
    // 29 and 32 keep attribute 15 from the stored screen.
    AppState.menuColor = 4;
    draw();
    EXPECT_EQ(attrAt(7, 30), 4);
    EXPECT_EQ(attrAt(7, 31), 4);
    EXPECT_EQ(attrAt(7, 29), 15) << "box cells not written keep the stored colour";
    EXPECT_EQ(attrAt(7, 32), 15);
    EXPECT_EQ(attrAt(9, 60), 4);
    EXPECT_EQ(attrAt(9, 69), 4);
    AppState.menuColor = 20;
    draw();
    // Colour 20 is 16 plus 4: the 4 stays as the foreground and the 16 becomes the blink bit 0x80,
    // which gives 0x84.
    EXPECT_EQ(attrAt(12, 60), 0x84) << "colours 16 to 31 blink";
}

TEST_F(MenuPanelTest, SortFollowsTheListingModeAndSurvivesComments) {
    // Mode 1 turns sorting on and mode 2 turns it off, each starting from the opposite value. Mode
    // 3 is tried with both values because it must keep whichever it finds.
    const struct { int16_t mode, sortBefore, sortAfter; } cases[] = {{1, 0, 1}, {2, 1, 0}, {3, 0, 0}, {3, 1, 1}};
    for (const auto& c : cases) {
        AppState.listingMode = static_cast<ListingMode>(c.mode);
        AppState.sortListing = c.sortBefore;
        draw();
        EXPECT_EQ(AppState.sortListing, c.sortAfter) << c.mode << "/" << c.sortBefore;
    }
}

TEST_F(MenuPanelTest, ALongSequenceNameStopsAtTheScreenEdge) {
    AppState.headingStyle = HeadingStyle::sequence;
    // The name has 28 characters and starts at column 59, which leaves 22 columns up to 80. A to V
    // fit and the rest is dropped instead of wrapping to row 11.
    AppState.sequenceName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 5";
    draw();
    EXPECT_EQ(rowText(10, 59, 80), "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_EQ(rowText(11, 1, 9), "\xB3        ") << "the next row is untouched";
}

}  // namespace
