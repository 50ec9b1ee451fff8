// SPDX-License-Identifier: MIT
// A reset is a fresh machine: nothing a test gave the old one reaches the next test.
#include "platform/machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/dos.h"
#include "platform/dos_files.h"
#include "platform/drives/drive_map.h"
#include "platform/drives/work_drive.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/printer_port.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

// Gives one machine drives, an open file, printer output, an exit note and a fixed date, then
// resets it and checks that none of these can still be seen. Whatever the checks need from the old
// machine, such as folder path and file handle, is saved before the reset.
constexpr FailureAddress kAt{0x1234, 0x5678};

TEST(MachineReset, LeavesNoDriveFileSinkOrNoteOfTheOldMachine) {
    ScratchFolder scratch;
    ::setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 1);
    // An empty string means success here, and the test stops otherwise, as the later steps need
    // drive C:.
    ASSERT_EQ(setUpWorkDrive(""), "");
    ::unsetenv("XDG_RUNTIME_DIR");
    // Must be read before the reset, because afterwards the lookup gives an empty string.
    const std::string folderOfC = driveHostPath('C');
    mapDrive('A', scratch.path());
    // Left open on purpose, so that the write after the reset tries a stale handle.
    const DosHandle open = dosCreateFile("C:\\QUORVEX.TMP", false, kAt);
    const std::string printed = scratch / "printed.prn";
    configurePrinterPort(printerTargetOf(printed));
    printerWrite("before");
    addExitNote("a note of the old machine");
    fixDosSystemDate(DosDate{1992, 10, 7});

    resetVirtualPc();

    EXPECT_FALSE(std::filesystem::exists(folderOfC)) << "drive C:'s private folder goes with its machine";
    EXPECT_EQ(driveHostPath('A'), "");
    EXPECT_EQ(driveHostPath('C'), "");
    EXPECT_TRUE(exitNotes().empty());
    EXPECT_NE(dosSystemDate().year, 1992) << "the host's date again";
    try {
        // This must throw; if it returns, the next line records the failure.
        dosWriteFile(open, "late", kAt);
        ADD_FAILURE() << "a file of the old machine is still open";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "Bad file number");
    }
    // The old sink was closed with everything it was given.
    EXPECT_EQ(readFile(printed), "before");
}

}  // namespace
