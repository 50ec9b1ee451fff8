// SPDX-License-Identifier: MIT
// The built-in command interpreter: DIR and SORT through pipes and redirection, DOS's answers
// to anything else, and the Abort, Retry, Fail question of an empty or unreadable drive.
#include "platform/interpreter/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/console.h"
#include "platform/drives/drive_map.h"
#include "platform/interpreter/critical_error.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace drive_test;

// The free bytes follow from the two files: a 1.44 MB disk has 2847 clusters of 512 bytes,
// COMMAND.COM takes 94 and README 3, and the 2750 left make 1408000. The byte total is 47845 +
// 1200.
const std::string kListing =
    "\r\n"
    " Volume in drive A is WORK       \r\n"
    " Volume Serial Number is 1A2B-3C4D\r\n"
    " Directory of A:\\\r\n"
    "\r\n"
    "COMMAND  COM     47845 04-09-91   5:00a\r\n"
    "README            1200 10-07-92   2:30p\r\n"
    "        2 file(s)      49045 bytes\r\n"
    "                     1408000 bytes free\r\n";

// Empty lines come first, then those with the most leading blanks, since a blank sorts before a
// digit. "Volume in" stands before "Volume Serial" because SORT ignores case; by plain ASCII codes
// the capital S would win.
const std::string kSortedListing =
    "\r\n"
    "\r\n"
    "                     1408000 bytes free\r\n"
    "        2 file(s)      49045 bytes\r\n"
    " Directory of A:\\\r\n"
    " Volume in drive A is WORK       \r\n"
    " Volume Serial Number is 1A2B-3C4D\r\n"
    "COMMAND  COM     47845 04-09-91   5:00a\r\n"
    "README            1200 10-07-92   2:30p\r\n";

class InterpreterTest : public MachineTest {
protected:
    void SetUp() override {
        // The base class goes first, since the calls below work on the machine's drives and
        // screen. Tests that look at row 19 and those after it count on the cursor being left
        // here.
        MachineTest::SetUp();
        ::mkdir(driveC.c_str(), 0700);
        mapDrive('C', driveC);
        selectTextMode0();
        moveCursor(19, 1);
    }
    // A 1.44 MB disk labelled WORK with two files.
    void makeWorkDisk(const std::string& path) {
        // The last argument fixes the serial number, which would otherwise differ between images
        // and spoil the comparison with kListing.
        makeImage(path, 1440, "WORK", "-i 1A2B3C4D");
        addFile(scratch, path, "COMMAND.COM", 47845, "1991-04-09 05:00");
        addFile(scratch, path, "README", 1200, "1992-10-07 14:30");
    }
    // C:\OUT.TXT is a file in the host folder mapped as C, with its name in capitals.
    std::string output() { return readFile(driveC + "/OUT.TXT"); }

    ScratchFolder scratch;
    // Members are initialised in the order they are declared, so scratch has to stay above the two
    // paths built from it. Neither path exists on the host yet at that point.
    std::string driveC = scratch / "c";
    std::string image = scratch / "work.img";
};

TEST_F(InterpreterTest, DirRedirectedIntoAFile) {
    makeWorkDisk(image);
    mapDrive('A', image);
    runCommandInterpreter("/C DIR A: > C:\\OUT.TXT");
    EXPECT_EQ(output(), kListing);
    EXPECT_EQ(rowText(19), std::string(80, ' ')) << "nothing on the screen";
}

TEST_F(InterpreterTest, DirPipedThroughSort) {
    makeWorkDisk(image);
    mapDrive('A', image);
    runCommandInterpreter("/C DIR A: | SORT > C:\\OUT.TXT");
    EXPECT_EQ(output(), kSortedListing);
}

TEST_F(InterpreterTest, AppendAddsToTheFile) {
    makeWorkDisk(image);
    mapDrive('A', image);
    // Typed in lower case, yet it has to reach the same OUT.TXT as the next line; a second file
    // beside it would leave only one listing in the output.
    runCommandInterpreter("/c dir a: > c:\\out.txt");
    runCommandInterpreter("/C DIR A: >> C:\\OUT.TXT");
    EXPECT_EQ(output(), kListing + kListing);
}

TEST_F(InterpreterTest, DirWithoutRedirectionWritesAtTheCursor) {
    makeWorkDisk(image);
    mapDrive('A', image);
    moveCursor(1, 1);
    runCommandInterpreter("/C DIR A:");
    // The listing opens with an empty line, so from row 1 its first text lands on row 2 and the
    // files start on row 6.
    EXPECT_EQ(rowText(2, 1, 26), " Volume in drive A is WORK");
    EXPECT_EQ(rowText(6, 1, 39), "COMMAND  COM     47845 04-09-91   5:00a");
    EXPECT_EQ(rowText(9, 1, 39), "                     1408000 bytes free");
}

// Each run uses a single > and so replaces the file, which is what lets the checks for absent
// names hold after an earlier listing.
TEST_F(InterpreterTest, DirOfOneFileOrAPattern) {
    makeWorkDisk(image);
    mapDrive('A', image);
    runCommandInterpreter("/C DIR A:*.COM > C:\\OUT.TXT");
    EXPECT_NE(output().find("COMMAND  COM"), std::string::npos);
    EXPECT_EQ(output().find("README"), std::string::npos);
    EXPECT_NE(output().find("        1 file(s)      47845 bytes"), std::string::npos);
    runCommandInterpreter("/C DIR A:\\README > C:\\OUT.TXT");
    EXPECT_EQ(output().find("COMMAND"), std::string::npos);
    EXPECT_NE(output().find("README            1200"), std::string::npos);
    runCommandInterpreter("/C DIR A:\\NOSUCH.TXT > C:\\OUT.TXT");
    // The heading is still written when nothing matches, and the message follows it into the file
    // instead of going to the screen.
    EXPECT_NE(output().find(" Directory of A:\\\r\n\r\nFile not found\r\n"), std::string::npos);
}

struct DosAnswer {
    // The command tail as a program would pass it, with the /C switch included.
    std::string tail;
    const char* screen;
};

TEST_F(InterpreterTest, AnythingElseGetsDosAnswerAndNoHostShell) {
    makeWorkDisk(image);
    mapDrive('A', image);
    // A real file that a host shell would delete if the rm line ever reached one.
    const std::string victim = scratch / "victim";
    writeFile(victim, "still here");
    // Some cases settle which fault is reported first: SORT with both a bad switch and a missing
    // input file answers "File not found", so redirection is opened before the switches are looked
    // at. A switch may also follow DIR without a blank.
    const std::vector<DosAnswer> cases = {
        {"/C FORMAT A:", "Bad command or file name"},
        {"/C rm " + victim, "Bad command or file name"},
        {"/C DIR A: | sh -c true", "Bad command or file name"},
        {"/C DIR D:", "Invalid drive specification"},
        {"/C Q:", "Invalid drive specification"},
        {"/C DIR A: /W", "Invalid switch - /W"},
        {"/C DIR/W A:", "Invalid switch - /W"},
        {"/C DIR A: B:", "Too many parameters - B:"},
        {"/C DIR A: > C:\\..\\ESCAPE.TXT", "File creation error"},
        {"/C DIR A: >", "File creation error"},
        {"/C DIR A: |", "Invalid null command"},
        {"/C SORT /X < C:\\NONE.TXT", "File not found"},
        {"/C SORT /X", "Invalid parameter"},
    };
    for (const DosAnswer& c : cases) {
        const std::string& tail = c.tail;
        moveCursor(19, 1);
        // Blanks out the previous answer, so that its text cannot pass for this one. Writing 80
        // characters moves the cursor, which is why it is put back afterwards.
        writeText(std::string(80, ' '), false);
        moveCursor(19, 1);
        runCommandInterpreter(tail);
        const std::string answer = c.screen;
        EXPECT_EQ(rowText(19, 1, static_cast<int>(answer.size())), answer) << tail;
        // One row further down means that exactly one line was printed; a listing or a second
        // message would leave the cursor lower.
        EXPECT_EQ(cursorRow(), 20) << tail;
    }
    EXPECT_EQ(readFile(victim), "still here");
    // C is a folder inside scratch, so this is where C:\..\ESCAPE.TXT would land if ".." were
    // followed.
    EXPECT_FALSE(exists(scratch / "ESCAPE.TXT"));
}

// As in DOS, redirection is set up first, so even an unknown command leaves an empty file behind.
// Its error message does not go into that file.
TEST_F(InterpreterTest, OutputFileIsCreatedBeforeTheCommandRuns) {
    runCommandInterpreter("/C FORMAT A: > C:\\OUT.TXT");
    EXPECT_TRUE(exists(driveC + "/OUT.TXT"));
    EXPECT_EQ(output(), "");
}

struct DriveQuestion {
    const char* what;
    std::string content;  // of the image; "" leaves the drive empty
    const char* message;
};

TEST_F(InterpreterTest, UnreadableDriveAsksAbortRetryFail) {
    // Both images have the full 1474560 bytes of a 1.44 MB disk, so it is the content and not the
    // size that decides between the two messages.
    const std::vector<DriveQuestion> cases = {
        {"empty drive", "", "Not ready reading drive A"},
        {"unformatted disk", std::string(1474560, '\0'), "General failure reading drive A"},
        {"not a FAT disk", std::string(1474560, 'Z'), "Invalid media type reading drive A"},
    };
    for (const DriveQuestion& c : cases) {
        selectTextMode0();
        moveCursor(19, 1);
        if (c.content.empty()) {
            // An empty drive is one mapped to an image file that does not exist.
            mapDrive('A', scratch / "no-such.img");
        } else {
            writeFile(image, c.content);
            mapDrive('A', image);
        }
        typeKeys("x9f");  // keys other than A, R and F are not answers
        runCommandInterpreter("/C DIR A: | SORT > C:\\OUT.TXT");
        // An empty line comes first, so with the cursor on row 19 the message is on row 20 and the
        // question on row 21.
        EXPECT_EQ(rowText(20, 1, static_cast<int>(std::string(c.message).size())), c.message) << c.what;
        // Only the accepted key is echoed, in the case it was typed; x and 9 leave no trace.
        EXPECT_EQ(rowText(21, 1, 21), "Abort, Retry, Fail?f ") << c.what;
        EXPECT_EQ(cursorRow(), 22) << c.what;
        EXPECT_EQ(output(), "") << c.what << ": the output file stays as it is";
        // Each key was taken. A question left out, or answered too early, would leave some in the
        // script.
        EXPECT_TRUE(keys->script.empty()) << c.what;
    }
}

// This test maps no image to A, so the drive counts as empty and the question comes up.
TEST_F(InterpreterTest, AbortGivesUpTheWholeLine) {
    typeKeys("A");
    runCommandInterpreter("/C DIR A: > C:\\OUT.TXT");
    EXPECT_EQ(rowText(21, 1, 20), "Abort, Retry, Fail?A");
    EXPECT_EQ(output(), "");
}

// Inserts the disk (writes the image) while the question waits, then answers R.
class DiskInsertingKeys : public KeySource {
public:
    DiskInsertingKeys(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
    void pump(Keyboard& keyboard, int) override {
        // If the retry failed and the question came up again, the test would end here instead of
        // answering R for ever.
        if (inserted_) throw KeyScriptEnded{};
        // The image has to be in place before the key is pushed, since the answer sends the
        // interpreter straight back to the drive.
        writeFile(to_, readFile(from_));
        inserted_ = true;
        keyboard.push("r");
    }

private:
    std::string from_, to_;
    bool inserted_ = false;
};

TEST_F(InterpreterTest, RetrySucceedsOnceTheDiskIsIn) {
    const std::string prepared = scratch / "prepared.img";
    makeWorkDisk(prepared);
    mapDrive('A', image);  // not there yet
    // Takes the place of the fixture's scripted keys, because this answer needs something done
    // before it is given.
    pc().keys = std::make_unique<DiskInsertingKeys>(prepared, image);
    runCommandInterpreter("/C DIR A: > C:\\OUT.TXT");
    EXPECT_EQ(rowText(20, 1, 25), "Not ready reading drive A");
    EXPECT_EQ(rowText(21, 1, 20), "Abort, Retry, Fail?r");
    // The whole listing appears once: the failed first attempt left nothing in the file.
    EXPECT_EQ(output(), kListing);
}

// Batch mode: no one at the keyboard, so the question is answered Fail at once, and the
// command line ends in a failure the host reports, before the program prints anything.
TEST_F(InterpreterTest, WithNoOneToAskTheQuestionFailsAndTheLineEndsInAFailure) {
    // This setting belongs to the interpreter and not to the fixture, so the test turns it off
    // again at its end.
    answerCriticalErrorsUnasked(true);
    writeFile(image, std::string(1474560, 'Z'));
    mapDrive('A', image);
    try {
        runCommandInterpreter("/C DIR A: | SORT > C:\\OUT.TXT");
        // Reached only when the command line returns normally, which would mean that the failure
        // was swallowed.
        ADD_FAILURE() << "no failure";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "Invalid media type reading drive A");
    }
    // The capital F shows that the answer came from the program; typed keys are echoed as they
    // were pressed.
    EXPECT_EQ(rowText(21, 1, 21), "Abort, Retry, Fail?F ") << "answered without a key";
    EXPECT_EQ(output(), "") << "the output file was made, as DOS makes it, and left empty";

    // A good disk in the same drive, under the same setting. A failure remembered from the first
    // line would come up again here.
    makeWorkDisk(scratch / "next.img");
    mapDrive('A', scratch / "next.img");
    runCommandInterpreter("/C DIR A: > C:\\OUT.TXT");
    EXPECT_EQ(output(), kListing) << "the next disk reads as ever: no failure is left over";
    answerCriticalErrorsUnasked(false);
}

}  // namespace
