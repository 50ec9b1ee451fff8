// SPDX-License-Identifier: MIT
// DOS file services: reading text with its Ctrl-Z end, deleting, creating, and never reaching
// outside the folder of drive C:.
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives/drive_map.h"
#include "platform/drives/work_drive.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

// An arbitrary address handed to the file calls, so that failureOf can check that a failure
// carries the address of its caller.
constexpr FailureAddress kAt{0x1234, 0x5678};

class DosFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::mkdir(driveC.c_str(), 0700);
        // Drive C: is a subfolder of the scratch folder, which leaves outside.txt right beside it,
        // one ".." away from the drive's root.
        mapDrive('C', driveC);
        writeFile(outside, "secret");
    }
    void TearDown() override {
        // The drive map outlives the fixture, so both letters are cleared for the next test,
        // whether or not this one used A:.
        mapDrive('A', "");
        mapDrive('C', "");
    }

    // The message a failing call raises, or "" when it does not fail.
    template <typename Call>
    std::string failureOf(Call call) {
        // Only PlatformFailure is caught. Any other exception leaves through here and fails the
        // test.
        try {
            call();
        } catch (const PlatformFailure& failure) {
            EXPECT_EQ(failure.address().segment, kAt.segment);
            EXPECT_EQ(failure.address().offset, kAt.offset);
            return failure.message();
        }
        // A call that succeeds gives an empty string, which matches none of the expected messages,
        // so a missing failure shows up as a mismatch.
        return {};
    }

    std::string readAll(const std::string& dosPath) {
        // The handle is closed below only when reading succeeds, and a failure to open passes
        // straight on to the caller.
        const DosHandle file = dosOpenForReading(dosPath, kAt);
        // The loop asks for the end before each read, because reading at the end raises a failure
        // instead of returning a marker.
        std::string text;
        while (!dosAtEndOfFile(file, kAt)) text += static_cast<char>(dosReadCharacter(file, kAt));
        dosCloseFile(file, kAt);
        return text;
    }

    // Must stay above the two paths: members are initialised in order of declaration, and both
    // paths are built from it.
    ScratchFolder scratch;
    std::string driveC = scratch / "c";
    std::string outside = scratch / "outside.txt";
};

TEST_F(DosFilesTest, TextEndsAtCtrlZOrTheLastByte) {
    // The literal is split so that the C after \x1a is not read as a hex digit. The file holds
    // five bytes, and the two after Ctrl-Z must not come back.
    writeFile(driveC + "/LIST.TXT", std::string("AB\x1a"
                                                "CD",
                                                5));
    EXPECT_EQ(readAll("C:\\LIST.TXT"), "AB");
    // The length is given because a plain literal would end at the NUL and write just the x.
    writeFile(driveC + "/PLAIN.TXT", std::string("x\0y", 3));
    EXPECT_EQ(readAll("c:\\plain.txt"), std::string("x\0y", 3)) << "any case, NUL is a character";
}

TEST_F(DosFilesTest, ReadingPastTheEndFails) {
    writeFile(driveC + "/ONE.TXT", "1");
    const DosHandle file = dosOpenForReading("C:\\ONE.TXT", kAt);
    EXPECT_EQ(dosReadCharacter(file, kAt), '1');
    // Asking for the end does not fail or move past it. Only the read on the next line does.
    EXPECT_TRUE(dosAtEndOfFile(file, kAt));
    EXPECT_EQ(failureOf([&] { dosReadCharacter(file, kAt); }), "Input past end of file");
    dosCloseFile(file, kAt);
}

TEST_F(DosFilesTest, LongNamesAreCutToEightThree) {
    writeFile(driveC + "/VERYLONG.TEX", "cut");
    // The name is cut to its first eight letters and the extension to three, so VERYLONGNAME.TEXT
    // finds VERYLONG.TEX.
    EXPECT_EQ(readAll("C:\\VERYLONGNAME.TEXT"), "cut");
}

// One path that must not open, with the message it raises. The first field only labels the case in
// the test output.
struct RefusedPath {
    const char* what;
    const char* dosPath;
    const char* message;
};

TEST_F(DosFilesTest, PathsThatReachNothing) {
    ::mkdir((driveC + "/SUB").c_str(), 0700);
    // Both links lead out of the drive. UP points at the scratch folder itself, so
    // C:\UP\outside.txt would reach the secret if links were followed.
    ASSERT_EQ(::symlink(outside.c_str(), (driveC + "/QUORVEX.TMP").c_str()), 0);
    ASSERT_EQ(::symlink(scratch.path().c_str(), (driveC + "/UP").c_str()), 0);
    ::mkfifo((driveC + "/FIFO").c_str(), 0600);
    // The message tells how far the path got. A missing last name is "File not found", a folder
    // part that cannot be entered is "Path not found", and a last name that exists but is no plain
    // file is "Path/File access error".
    const std::vector<RefusedPath> cases = {
        {"no such file", "C:\\NONE.TXT", "File not found"},
        {"no such folder", "C:\\NOPE\\NONE.TXT", "Path not found"},
        {"above the root", "C:\\..\\outside.txt", "Path not found"},
        {"above the root from a folder", "C:\\SUB\\..\\..\\outside.txt", "Path not found"},
        {"a link to a file outside", "C:\\QUORVEX.TMP", "Path/File access error"},
        {"a link to a folder outside", "C:\\UP\\outside.txt", "Path not found"},
        {"a folder is no file", "C:\\SUB", "Path/File access error"},
        {"a pipe is no file (and does not hang)", "C:\\FIFO", "Path/File access error"},
        {"wildcards", "C:\\*.TXT", "Path not found"},
        {"no drive D:", "D:\\X.TXT", "Path not found"},
        {"an empty drive", "B:\\X.TXT", "Disk not ready"},
    };
    for (const RefusedPath& c : cases)
        EXPECT_EQ(failureOf([&] { dosOpenForReading(c.dosPath, kAt); }), c.message) << c.what;
    EXPECT_EQ(readFile(outside), "secret");
}

TEST_F(DosFilesTest, DeleteRemovesOnlyPlainFilesInsideTheDrive) {
    writeFile(driveC + "/QUORVEX.TMP", "listing");
    dosDeleteFile("C:\\QUORVEX.TMP", kAt);
    EXPECT_FALSE(exists(driveC + "/QUORVEX.TMP"));
    EXPECT_EQ(failureOf([&] { dosDeleteFile("C:\\QUORVEX.TMP", kAt); }), "File not found");

    // The name just deleted comes back as a link. The delete must be refused, and the secret
    // checked below must still be there.
    ASSERT_EQ(::symlink(outside.c_str(), (driveC + "/QUORVEX.TMP").c_str()), 0);
    EXPECT_EQ(failureOf([&] { dosDeleteFile("C:\\QUORVEX.TMP", kAt); }), "Path/File access error");
    EXPECT_EQ(failureOf([&] { dosDeleteFile("C:\\..\\outside.txt", kAt); }), "Path not found");
    EXPECT_EQ(readFile(outside), "secret");
}

TEST_F(DosFilesTest, CreateReplacesAppendsAndNeverFollowsALink) {
    // The second argument chooses between starting afresh (false) and adding to the end (true).
    DosHandle file = dosCreateFile("C:\\OUT.TXT", false, kAt);
    dosWriteFile(file, "first", kAt);
    dosCloseFile(file, kAt);
    file = dosCreateFile("C:\\OUT.TXT", true, kAt);
    dosWriteFile(file, "+more", kAt);
    dosCloseFile(file, kAt);
    EXPECT_EQ(readFile(driveC + "/OUT.TXT"), "first+more");
    // Opened afresh and closed with nothing written, the file must end up empty, which shows that
    // the old text goes at creation and not at the first write.
    file = dosCreateFile("C:\\OUT.TXT", false, kAt);
    dosCloseFile(file, kAt);
    EXPECT_EQ(readFile(driveC + "/OUT.TXT"), "");

    ASSERT_EQ(::symlink(outside.c_str(), (driveC + "/LINK.TXT").c_str()), 0);
    EXPECT_EQ(failureOf([&] { dosCreateFile("C:\\LINK.TXT", false, kAt); }), "Path/File access error");
    EXPECT_EQ(readFile(outside), "secret");
}

TEST_F(DosFilesTest, HardLinkToAFileOutsideIsNeverWrittenThrough) {
    // A hard link is the same file under a second name, so it looks like a plain file and emptying
    // it in place would empty outside.txt as well.
    ASSERT_EQ(::link(outside.c_str(), (driveC + "/QUORVEX.TMP").c_str()), 0);
    // Creating afresh must put a new file under this name, which parts it from the outside one
    // before a byte is written.
    DosHandle file = dosCreateFile("C:\\QUORVEX.TMP", false, kAt);
    dosWriteFile(file, "listing", kAt);
    dosCloseFile(file, kAt);
    EXPECT_EQ(readFile(driveC + "/QUORVEX.TMP"), "listing") << "the old file is replaced";
    EXPECT_EQ(readFile(outside), "secret");

    ASSERT_EQ(::link(outside.c_str(), (driveC + "/ADD.TXT").c_str()), 0);
    // Appending has to keep the old contents, so the replacement used above is no way out, and the
    // call is refused.
    EXPECT_EQ(failureOf([&] { dosCreateFile("C:\\ADD.TXT", true, kAt); }), "Path/File access error");
    EXPECT_EQ(readFile(outside), "secret");
}

TEST_F(DosFilesTest, FloppyDrivesAreReadOnly) {
    const std::string driveA = scratch / "a";
    ::mkdir(driveA.c_str(), 0700);
    writeFile(driveA + "/README.TXT", "on the floppy");
    // Mapped only now, after the host has put its file there. Through the drive itself nothing can
    // be created or deleted.
    mapDrive('A', driveA);
    EXPECT_EQ(readAll("A:\\README.TXT"), "on the floppy");
    EXPECT_EQ(failureOf([&] { dosCreateFile("A:\\NEW.TXT", false, kAt); }), "Permission denied");
    EXPECT_EQ(failureOf([&] { dosDeleteFile("A:\\README.TXT", kAt); }), "Permission denied");
    EXPECT_TRUE(exists(driveA + "/README.TXT"));
}

TEST(WorkDrive, PrivateFolderIsRemovedWithWhatWasCreated) {
    ScratchFolder scratch;
    ::setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 1);
    // An empty argument asks for a private folder, made below XDG_RUNTIME_DIR, which is why that
    // points at the scratch folder here. An empty result means success.
    ASSERT_EQ(setUpWorkDrive(""), "");
    const std::string folder = driveHostPath('C');
    ::unsetenv("XDG_RUNTIME_DIR");
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the folder lies below the scratch folder.
    EXPECT_EQ(folder.rfind(scratch.path() + "/", 0), 0u) << folder;
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Leaves a file behind, so that removing the folder has to deal with one that is not empty.
    dosCloseFile(dosCreateFile("C:\\QUORVEX.TMP", false, kAt), kAt);
    removeWorkDrive();
    EXPECT_FALSE(exists(folder));
    removeWorkDrive();  // a second end does nothing
    // These tests have no fixture to clear the map for them.
    mapDrive('C', "");
}

TEST(WorkDrive, UserFolderKeepsItsOwnFilesAndLosesOurs) {
    ScratchFolder scratch;
    writeFile(scratch / "MINE.TXT", "mine");
    ASSERT_EQ(setUpWorkDrive(scratch.path()), "");
    // Created through the drive, unlike MINE.TXT, which was there before. That difference decides
    // what removeWorkDrive takes away.
    dosCloseFile(dosCreateFile("C:\\QUORVEX.TMP", false, kAt), kAt);
    removeWorkDrive();
    EXPECT_FALSE(exists(scratch / "QUORVEX.TMP"));
    EXPECT_EQ(readFile(scratch / "MINE.TXT"), "mine");
    // On failure the result is a non-empty message.
    EXPECT_NE(setUpWorkDrive(scratch / "MINE.TXT"), "") << "a file is no folder";
    mapDrive('C', "");
}

}  // namespace
