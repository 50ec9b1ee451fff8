// SPDX-License-Identifier: MIT
// A stack of ImageDisk images read through drive A, one after another, by the machine's one
// sealed helper: a helper killed or sealed shut on one image costs that image alone, and its
// reason names the image.
#include "platform/disk_images/sealed_helper/image_formats.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/drives/drive_map.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

// libdsk, except for an image that starts with "BAD": there it makes a forbidden call.
Opening libdskUnlessBad(ImageBytes image) {
    // The size is tested first, because an image of fewer than three bytes has no begin() + 3. The
    // socket's result is dropped, since under the seal the call ends the process.
    if (image.size() >= 3 && std::string(image.begin(), image.begin() + 3) == "BAD") ::socket(AF_INET, SOCK_STREAM, 0);
    return openWithLibdsk(image);
}

// Takes the state letter from /proc, two places after the last ')'. Searching from the end matters
// because a command name may hold a ')' itself: "12 (a) b) S 1" gives S. A process that is gone
// has no such file and gives '?'.
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

class SealedImageStackTest : public ::testing::Test {
protected:
    // The machine is reset before each test and again after it, since pc() is reached from all of
    // them and would otherwise carry over a disk or a helper.
    void SetUp() override {
        resetVirtualPc();
        for (const char* label : {"FIRST", "SECOND", "THIRD"}) {
            const std::string raw = scratch / (std::string(label) + ".img");
            makeImage(raw, 720, label);
            // The suffix stands outside the quotes, and the shell joins the two into one file
            // name.
            shell("dsktrans -otype imd " + shellQuoted(raw) + " " + shellQuoted(scratch / label) + ".imd >/dev/null");
        }
    }
    void TearDown() override { resetVirtualPc(); }
    DriveReading readImage(const std::string& name) {
        insertDisk('A', {scratch / name, {}});
        return readDriveDirectory('A');
    }
    ScratchFolder scratch;
};

TEST_F(SealedImageStackTest, OneHelperReadsTheWholeStack) {
    // Volume labels are eleven characters padded with spaces, so the blanks are part of the
    // expected value.
    EXPECT_EQ(readImage("FIRST.imd").listing.label, "FIRST      ");
    const pid_t helper = pc().imageHelper.pid();
    ASSERT_GT(helper, 0);
    EXPECT_EQ(readImage("SECOND.imd").listing.label, "SECOND     ");
    EXPECT_EQ(readImage("THIRD.imd").listing.label, "THIRD      ");
    // An unchanged pid shows that all three images went through one process.
    EXPECT_EQ(pc().imageHelper.pid(), helper);
}

TEST_F(SealedImageStackTest, HelperKilledBetweenImagesIsReplacedAndNoImageIsLost) {
    EXPECT_EQ(readImage("FIRST.imd").listing.label, "FIRST      ");
    const pid_t helper = pc().imageHelper.pid();
    ASSERT_GT(helper, 0);  // never kill(-1)
    ::kill(helper, SIGKILL);
    // SIGKILL takes effect some time after kill returns. Without this wait the next image could
    // still reach the dying helper and be lost with it. Z is a dead child not yet reaped, and '?'
    // one already gone.
    for (char state = processState(helper); state != 'Z' && state != '?'; state = processState(helper))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(readImage("SECOND.imd").listing.label, "SECOND     ");
    EXPECT_NE(pc().imageHelper.pid(), helper);
}

TEST_F(SealedImageStackTest, ImageThatBreaksTheSealIsAGeneralFailureNamedOnStandardError) {
    // Replaces the machine's helper before any image is read, so the images below all go through
    // the converter that can break the seal.
    pc().imageHelper = SealedHelper({libdskUnlessBad, nullptr});
    writeFile(scratch / "BROKEN.imd", "BAD" + std::string(4096, 'x'));
    // Notes left by earlier work would upset the count of exactly one below.
    clearExitNotes();
    EXPECT_EQ(readImage("FIRST.imd").listing.label, "FIRST      ");
    EXPECT_EQ(readImage("BROKEN.imd").fault, DriveFault::generalFailure);
    EXPECT_EQ(readImage("SECOND.imd").listing.label, "SECOND     ");
    // Checked with ASSERT because the next line indexes the first note. One note in all also means
    // that the two good images left none.
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0],
              scratch / "BROKEN.imd" + ": the image reader was killed: it made a system call outside its allow-list");
}

}  // namespace
