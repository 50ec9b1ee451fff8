// SPDX-License-Identifier: MIT
#include "program/screen/status_box.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "program/screen/menu_panel.h"
#include "program/state/app_state.h"
#include "tests/support/machine_fixture.h"

namespace {

class StatusBoxTest : public MachineTest {};

TEST_F(StatusBoxTest, BlinkingBoxCoversTheEnterBox) {
    selectTextMode0();
    AppState.menuColor = 14;
    refreshMenuPanel();
    // The box is drawn over the Enter box of the menu, so the menu has to be on the screen first.
    showStatusBox(kReadingFloppyLine);
    const std::string rows[] = {
        "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
        "\xB3 Reading Floppy \xB3",
        "\xB3    Stand By    \xB3",
        "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rowText(15 + i, 31, 48), rows[i]);
        // 0x9F is the blink bit 0x80, blue background 0x10 and bright white 0x0F. Columns 30 and
        // 49 next to the box must keep the plain attribute.
        for (int c = 31; c <= 48; ++c) EXPECT_EQ(attrAt(15 + i, c), 0x9F) << 15 + i << "," << c;
        EXPECT_EQ(attrAt(15 + i, 30), 15);
        EXPECT_EQ(attrAt(15 + i, 49), 15);
    }
    EXPECT_EQ(cursorRow(), 19);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(currentAttribute(), 14) << "later text is in the menu colour on black";

    // A second call needs no new menu: the text line is replaced and the "Stand By" line stays the
    // same.
    showStatusBox(kPrintingLine);
    EXPECT_EQ(rowText(16, 31, 48), "\xB3    PRINTING    \xB3");
    EXPECT_EQ(rowText(17, 31, 48), rows[2]);
}

}  // namespace
