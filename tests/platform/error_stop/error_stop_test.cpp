// SPDX-License-Identifier: MIT
#include "platform/error_stop/error_stop.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/failure.h"
#include "tests/support/machine_fixture.h"

namespace {

class ErrorStopTest : public MachineTest {};

// Stands for any platform operation that fails.
void failingPrinterWrite() { raiseFailure("Device fault", FailureAddress{0x1C10, 0x0134}); }

TEST_F(ErrorStopTest, ReportAtTheCursorThenOneKey) {
    selectTextMode0();
    setColour(15);
    // The report is expected from the row below this one: text on 20, a blank row 21, the prompt
    // on 22 and the cursor on 23.
    moveCursor(19, 1);
    // These two keys are already waiting when the stop begins and must not answer its prompt. The
    // "k" from typeKeys comes from the script instead, which ends up empty only if a key was read
    // from it.
    pc().keyboard.push("x");
    pc().keyboard.push("y");
    typeKeys("k");
    // Neither 0 nor 1, so the check below also fails if nothing was thrown.
    int status = -1;
    try {
        failingPrinterWrite();
    } catch (const PlatformFailure& failure) {
        status = performErrorStop(failure, "QUORVEX");
    }
    EXPECT_EQ(status, 1) << "a failure does not end as a success";
    EXPECT_EQ(rowText(20, 1, 52), "Device fault in module QUORVEX  at address 1C10:0134");
    EXPECT_EQ(rowText(21), std::string(80, ' '));
    EXPECT_EQ(rowText(22, 1, 32), "Hit any key to return to system ");
    EXPECT_EQ(cursorRow(), 23);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_FALSE(pc().keyboard.hasKey()) << "keys typed before were emptied out";
    EXPECT_TRUE(keys->script.empty()) << "one key was waited for";
}

TEST_F(ErrorStopTest, AddressesAreFourHexDigitsEach) {
    selectTextMode0();
    moveCursor(1, 1);
    typeKeys(" ");
    // Both halves have leading zeros and a hex letter, so lost padding or small letters would
    // show.
    performErrorStop(PlatformFailure("Overflow", FailureAddress{0x00A0, 0x0B0C}), "QUORVEX");
    EXPECT_EQ(rowText(2, 1, 48), "Overflow in module QUORVEX  at address 00A0:0B0C");
}

}  // namespace
