// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/failure.h"
#include "program/control/program.h"
#include "program/screen/menu_panel.h"
#include "program/state/app_state.h"
#include "tests/support/machine_fixture.h"

namespace {

class MenuLoopTest : public MachineTest {
protected:
    // The menu is drawn once before each test, so a test that finds the screen changed, or
    // unchanged, has a finished panel to compare with.
    void SetUp() override {
        MachineTest::SetUp();
        selectTextMode0();
        refreshMenuPanel();
    }
    // Sends one key for each character. A key made of two bytes, a NUL and a code, can't go
    // through here and has to be given to handleMenuKey whole.
    void press(const std::string& typed) {
        for (char c : typed) handleMenuKey(std::string(1, c));
    }
};

struct CycleCase {
    const char* keys;
    // A function, not a value, because the table is built before the keys are pressed and the
    // setting has to be read afterwards.
    int (*setting)();
    int expected;
};

// Makes one plain function for each member of the record, so settings of different types can share
// a column of the table.
template <auto field>
int settingNumber() {
    return choiceNumber(AppState.*field);
}

// Each setting starts at 1 and wraps after its last choice: three for F and H, four for S and L,
// two for P. The colour starts at 15, its top, so the first A gives 1 and the second 2.
TEST_F(MenuLoopTest, CyclingKeysStepTheirSettingBothCases) {
    const CycleCase cases[] = {
        {"F", settingNumber<&AppStateRecord::listingMode>, 2},
        {"fF", settingNumber<&AppStateRecord::listingMode>, 3},
        {"fff", settingNumber<&AppStateRecord::listingMode>, 1},
        {"H", settingNumber<&AppStateRecord::headingStyle>, 2},
        {"hhh", settingNumber<&AppStateRecord::headingStyle>, 1},
        {"S", settingNumber<&AppStateRecord::soundType>, 2},
        {"ssss", settingNumber<&AppStateRecord::soundType>, 1},
        {"P", settingNumber<&AppStateRecord::printQuality>, 2},
        {"pp", settingNumber<&AppStateRecord::printQuality>, 1},
        {"A", settingNumber<&AppStateRecord::menuColor>, 1},
        {"aa", settingNumber<&AppStateRecord::menuColor>, 2},
    };
    for (const auto& c : cases) {
        // Without this reset a case would go on from where the previous one left the setting.
        initAppState();
        press(c.keys);
        EXPECT_EQ(c.setting(), c.expected) << c.keys;
    }
    for (auto [typed, expected] : {std::pair{"L", LabelSize::strip4x1}, {"llll", LabelSize::strip3x1}}) {
        initAppState();
        press(typed);
        EXPECT_EQ(AppState.labelSize, expected) << typed;
    }
}

// The key adds one unless the colour is already 15 or more, in which case it starts again at 1. So
// 0 can be stepped away from but is not reached by stepping.
TEST_F(MenuLoopTest, ColourStepsFromAnyValueButChecksOnlyTheTop) {
    for (auto [from, to] : {std::pair<int16_t, int16_t>{4, 5}, {0, 1}, {20, 1}, {15, 1}}) {
        AppState.menuColor = from;
        press("a");
        EXPECT_EQ(AppState.menuColor, to) << from;
    }
}

TEST_F(MenuLoopTest, DriveKeyToggles) {
    press("D");
    EXPECT_EQ(AppState.readDrive, "B:");
    EXPECT_EQ(rowText(7, 30, 31), "B:");
    press("d");
    EXPECT_EQ(AppState.readDrive, "A:");
}

// Sorting is on only in the first listing mode: the second and third switch it off, and the step
// back to the first must switch it on again.
TEST_F(MenuLoopTest, TheFieldPanelShowsEachStep) {
    press("F");
    EXPECT_EQ(rowText(8, 26, 35), " UnSorted ");
    EXPECT_EQ(AppState.sortListing, 0);
    press("F");
    EXPECT_EQ(rowText(8, 26, 35), " Comments ");
    EXPECT_EQ(AppState.sortListing, 0);
    press("F");
    EXPECT_EQ(AppState.sortListing, 1);
}

TEST_F(MenuLoopTest, OtherKeysOnlyRedraw) {
    // The two-byte keys need an explicit length, since a plain literal would end at the leading
    // NUL and come out empty.
    const std::string otherKeys[] = {"x",  "7",   "Z", " ", std::string("\0\x3b", 2), std::string("\0\x48", 2),
                                     "\t", "\x03"};
    const AppStateRecord before = AppState;
    for (const auto& key : otherKeys) {
        moveCursor(20, 1);
        // Text outside the menu's own drawing shows whether the key caused a full redraw: it is
        // gone only if the screen was drawn again.
        writeText("leftover", false);
        handleMenuKey(key);
        EXPECT_EQ(rowText(20, 1, 8), "        ") << "the menu was drawn again";
    }
    EXPECT_EQ(AppState.listingMode, before.listingMode);
    EXPECT_EQ(AppState.readDrive, before.readDrive);
    EXPECT_EQ(AppState.menuColor, before.menuColor);
    EXPECT_EQ(AppState.serialNumber, before.serialNumber);
}

TEST_F(MenuLoopTest, QuitKeysShowTheClosingScreenAndEndWithZero) {
    for (const std::string key : {"\x1b", "q", "Q"}) {
        initAppState();
        // The key before this one left the closing screen, so the menu has to be put back for the
        // check to mean anything.
        refreshMenuPanel();
        try {
            handleMenuKey(key);
            // Records the failure without leaving the test, so the remaining quit keys are still
            // tried.
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.exitCode, 0);
        }
        EXPECT_EQ(rowText(6, 26, 53), "Thank You for using Quorvex!");
        EXPECT_EQ(cursorRow(), 15);
        EXPECT_EQ(cursorColumn(), 1);
    }
}

TEST_F(MenuLoopTest, APassWithoutAKeyChangesAndDrawsNothing) {
    // An empty key stands for a pass in which nothing was typed. After the two passes the script
    // runs out and throws, which is what ends the otherwise endless loop.
    typeKey("");
    typeKey("");
    // Taken after SetUp has drawn the menu; the number changes with drawing, so an equal value
    // afterwards means the screen wasn't touched.
    const auto generation = pc().video.generation();
    AppState.blankLabels = 1;
    EXPECT_THROW(runMenuLoop(), KeyScriptEnded);
    EXPECT_EQ(pc().video.generation(), generation);
    EXPECT_EQ(AppState.blankLabels, 0) << "every pass clears the blank-label flag";
}

// Two L keys step the label size from the first to the third, and d moves the drive to B:. Escape
// comes last because it ends the program; a key queued after it would not be read.
TEST_F(MenuLoopTest, TheLoopHandlesKeysInTheOrderTyped) {
    typeKeys("lLd");
    typeKey("\x1b");
    EXPECT_THROW(runMenuLoop(), ProgramEnd);
    EXPECT_EQ(AppState.labelSize, LabelSize::square2x2);
    EXPECT_EQ(AppState.readDrive, "B:");
}

// The q is queued beforehand, since startProgram goes straight on into the menu loop and returns
// only by throwing. The expected date is a constant, so it relies on the test machine's clock and
// not on the host's.
TEST_F(MenuLoopTest, StartUpDrawsTheDefaultMenu) {
    typeKey("q");
    EXPECT_THROW(startProgram(), ProgramEnd);
    EXPECT_EQ(AppState.menuColor, 15);
    EXPECT_EQ(AppState.dateText, "10-07-1992");
}

}  // namespace
