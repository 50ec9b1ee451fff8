// SPDX-License-Identifier: MIT
// Batch mode through the real program: no terminal, one print run per disk into the one
// printer, a line per disk that failed, and the exit status that sums it up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/batch_run.h"
#include "tests/support/document_probe.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/mfm_flux_writer.h"

namespace {

using namespace drive_test;
using namespace batch_run;

// The tests share one path: makeDisk() builds images in the scratch folder, runBatch() runs the
// program there, and the checks read the exit status, standard error and the printer file. Status
// 0 stands for every disk labelled, 1 for a disk that failed, and 2 for options that were refused
// before any printing.
class BatchTest : public ::testing::Test {
protected:
    // The one small file gives each label a listing line to print besides its heading.
    void makeDisk(const std::string& name, const std::string& label) {
        makeImage(scratch / name, 1440, label);
        addFile(scratch, scratch / name, "README.TXT", 100);
    }
    ScratchFolder scratch;
};

// The user's options file gives the usual printer; the command line's wins over it; a bad
// line stops everything before the first disk.
TEST_F(BatchTest, TheOptionsFileGivesTheUsualOptionsAndTheCommandLineWins) {
    makeDisk("disk.img", "GAMES");
    std::filesystem::create_directories(scratch / "config/quorvex");
    // Holds a comment, an option with "=" and one with a blank, so both ways of writing a value
    // are read.
    writeFile(scratch / "config/quorvex/options", "# usual\nprinter=usual.prn\ncopies 2\n");
    // Passed in the place of `asUser`, so the shell sets the variable for this one run and the
    // user's own options file is not read.
    const std::string config = "XDG_CONFIG_HOME=" + shellQuoted(scratch / "config");
    Outcome outcome = runBatch("--drive-a=disk.img L4", scratch.path(), config);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "quorvex: 2 labels in usual.prn\n");
    outcome = runBatch("--drive-a=disk.img --printer=given.prn L4", scratch.path(), config);
    // Only the printer is replaced; the two copies still come from the options file.
    EXPECT_EQ(outcome.errors, "quorvex: 2 labels in given.prn\n");
    EXPECT_EQ(countOf(readFile(scratch / "given.prn"), draftHeading("GAMES      ")), 2u);

    // The bad option is on the second line, which is the 2 in the message expected below.
    writeFile(scratch / "config/quorvex/options", "printer=usual.prn\nsheet-start=0\n");
    // Left by the first run. It has to go, or its absence at the end could not show that nothing
    // was printed.
    std::filesystem::remove(scratch / "usual.prn");
    outcome = runBatch("--drive-a=disk.img L4", scratch.path(), config);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.errors, "quorvex: " + (scratch / "config/quorvex/options") +
                                  ":2: --sheet-start needs the number of a label on the sheet (1 is the top "
                                  "left one), not '0'\n");
    EXPECT_FALSE(std::filesystem::exists(scratch / "usual.prn"));
}

// Raw bytes, a device and a spooler take no paper from us, so the user's paper, even one
// libpaper does not know, is never looked at for them; a document passes it over and says so.
TEST_F(BatchTest, ATargetThatDrawsNoPaperNeverLooksAtThePaper) {
    makeDisk("disk.img", "GAMES");
    writeFile(scratch / "papersize", "tabloidish\n");
    Outcome outcome = runBatch("--drive-a=disk.img --printer=labels.prn --paper=nosuch L4", scratch.path(),
                               "env LC_ALL=C PAPERSIZE=bogus PAPERCONF=" + shellQuoted(scratch / "papersize"));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "quorvex: 1 label in labels.prn\n");
    outcome = runBatch("--drive-a=disk.img --printer=labels.pdf L4", scratch.path(),
                       "env LC_ALL=C PAPERSIZE=bogus PAPERCONF=" + shellQuoted(scratch / "papersize"));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors,
              "quorvex: PAPERSIZE: unknown paper 'bogus', passed over (libpaper's names, such as a4, letter or legal)\n"
              "quorvex: " +
                  (scratch / "papersize") +
                  ": unknown paper 'tabloidish', passed over (libpaper's names, such as a4, letter or legal)\n"
                  "quorvex: 1 label in labels.pdf, page 1\n");
}

TEST_F(BatchTest, OneDiskPrintsItsLabelsAndEndsWithZero) {
    makeDisk("disk.img", "GAMES");
    const Outcome outcome = runBatch("--drive-a=disk.img --printer=labels.prn L4", scratch.path());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "quorvex: 1 label in labels.prn\n");
    const std::string printed = readFile(scratch / "labels.prn");
    // Position 0 means that nothing, not even a printer command, goes out ahead of the heading.
    EXPECT_EQ(printed.find(draftHeading("GAMES      ")), 0u) << "the 5x1\xc2\xbd label starts with its heading";
    EXPECT_NE(printed.find("README.TXT"), std::string::npos);
}

TEST_F(BatchTest, CopiesGiveThatManyLabelsOfEachDisk) {
    makeDisk("disk.img", "GAMES");
    const Outcome outcome = runBatch("--drive-a=disk.img --printer=labels.prn --copies=3 L4", scratch.path());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(countOf(readFile(scratch / "labels.prn"), draftHeading("GAMES      ")), 3u);
}

TEST_F(BatchTest, ADiskThatCannotBeReadIsNamedAndNotPrinted) {
    // 1474560 bytes is exactly a 1.44 MB disk (2 x 80 x 18 x 512), so the size passes and the
    // content is what fails.
    writeFile(scratch / "bad.img", std::string(1474560, 'Z'));
    const Outcome outcome = runBatch("--drive-a=bad.img --printer=labels.prn", scratch.path());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors,
              "bad.img: Invalid media type reading drive A\n"
              "quorvex: 0 of 1 disks labelled, 1 failed\n");
    EXPECT_FALSE(exists(scratch / "labels.prn")) << "no label for a disk that was not read";
}

TEST_F(BatchTest, OptionsBatchModeCannotTakeAreUsageErrors) {
    makeDisk("disk.img", "GAMES");
    // Each case is refused for a different reason: no disk, a screen that batch mode cannot show,
    // an unknown option, and a number out of range.
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--printer=labels.prn", "quorvex: --batch needs the disks: --drive-a=PATH\n"},
        {"--drive-a=disk.img --printer=labels.prn L3 ?", "quorvex: --batch cannot show the help screen (?)\n"},
        {"--drive-a=disk.img --bogus", "quorvex: unknown option --bogus\n"},
        {"--drive-a=disk.img --copies=0",
         "quorvex: --copies needs a number of labels per disk from 1 to 32767, not '0'\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runBatch(c.arguments, scratch.path());
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_EQ(outcome.errors, std::string(c.message) + "Try 'quorvex --help'.\n") << c.arguments;
    }
    // Checked once after the loop, since a single printed label from any case would have left the
    // file there.
    EXPECT_FALSE(exists(scratch / "labels.prn"));
}

TEST_F(BatchTest, AFolderDriveHeadedByTheLabelGiven) {
    ::mkdir((scratch / "Games").c_str(), 0755);
    writeFile(scratch / "Games/hello.txt", "hello");
    // The inner quotes keep the label with its blank together as one shell argument.
    const Outcome outcome = runBatch("--drive-a=Games '--label-a=my disks' --printer=labels.prn H1 L1", scratch.path());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string printed = readFile(scratch / "labels.prn");
    // The label given is raised to upper case and padded to 11 columns, just as a volume label
    // would be.
    EXPECT_EQ(printed.find(draftHeading("MY DISKS   ")), 0u);
    EXPECT_NE(printed.find("HELLO.TXT"), std::string::npos);
}

TEST_F(BatchTest, TheTitleHeadsEachLabelWithTheVolumeLabelOrTheFileName) {
    makeDisk("wing-commander-2.img", "GAMES");
    // Made without a volume label, so that --title=auto has to fall back on the file name.
    makeImage(scratch / "utils.img", 720);
    addFile(scratch, scratch / "utils.img", "README.TXT", 100);
    // A file name loses its extension, is put in upper case and is cut to 11 characters:
    // wing-commander-2.img becomes WING-COMMAN. With auto, the volume label comes first where
    // there is one.
    const struct {
        const char* options;
        const char* heading;
    } cases[] = {
        {"--drive-a=wing-commander-2.img", "GAMES      "},
        {"--title=volume --drive-a=wing-commander-2.img", "GAMES      "},
        {"--title=file --drive-a=wing-commander-2.img", "WING-COMMAN"},
        {"--title=auto --drive-a=wing-commander-2.img", "GAMES      "},
        {"--title=auto --drive-a=utils.img", "UTILS      "},
        {"--title=file --drive-a=utils.img", "UTILS      "},
    };
    for (const auto& c : cases) {
        // Each case is then judged by its own output and not by that of the case before.
        std::filesystem::remove(scratch / "labels.prn");
        const Outcome outcome = runBatch(std::string(c.options) + " --printer=labels.prn L4", scratch.path());
        EXPECT_EQ(outcome.status, 0) << c.options << ": " << outcome.errors;
        EXPECT_EQ(readFile(scratch / "labels.prn").find(draftHeading(c.heading)), 0u) << c.options;
    }
}

// The file's name stands where a volume label of the same 11 characters would: nothing else of
// the label changes.
TEST_F(BatchTest, ALabelHeadedByTheFileNameIsThatOfADiskWithThatVolumeLabel) {
    makeDisk("wing-commander-2.img", "GAMES");
    // The same disk as the first but for its label, which is what the other's file name becomes
    // after the cut to 11 characters.
    makeDisk("same.img", "WING-COMMAN");
    for (const char* layout : {"L1", "L2", "L3", "L4"}) {
        // Two copies, so the comparison also covers what the printer is sent between one label and
        // the next.
        const std::string common = std::string(" --copies=2 ") + layout;
        ASSERT_EQ(runBatch("--title=file --drive-a=wing-commander-2.img --printer=by-name.prn" + common, scratch.path())
                      .status,
                  0);
        ASSERT_EQ(runBatch("--drive-a=same.img --printer=by-label.prn" + common, scratch.path()).status, 0);
        const std::string byName = readFile(scratch / "by-name.prn");
        // Without this check, two outputs that both lacked the heading would pass as equal.
        EXPECT_NE(byName.find("WING-COMMAN"), std::string::npos) << layout;
        EXPECT_EQ(byName, readFile(scratch / "by-label.prn")) << layout;
        std::filesystem::remove(scratch / "by-name.prn");
        std::filesystem::remove(scratch / "by-label.prn");
    }
}

TEST_F(BatchTest, AnUnknownTitleIsAUsageError) {
    makeDisk("disk.img", "GAMES");
    const Outcome outcome = runBatch("--drive-a=disk.img --title=name", scratch.path());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.errors, "quorvex: unknown title 'name' (volume, file, auto or dat)\nTry 'quorvex --help'.\n");
}

// A disk the system will not let the user read keeps its DOS message; standard error says
// the path, the system's reason and, where a group would let the user in, which one.
TEST_F(BatchTest, AnImageTheUserMayNotReadSaysWhyOnStandardError) {
    // Only root can switch to another user and give the image to another group.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as the user nobody";
    // Lets the other user reach the image through the folder, so that the refusal comes from the
    // image's own mode.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    // The group is suggested only where joining it would help: 0640 lets the group read, 0600 does
    // not, so the second note has no advice.
    const struct {
        const char* what;
        mode_t mode;
        const char* group;
        std::string note;
    } cases[] = {
        {"readable by its group", 0640, "disk", "Permission denied (add yourself to the 'disk' group)"},
        {"readable by its owner only", 0600, "root", "Permission denied"},
    };
    for (const auto& c : cases) {
        const std::string image = scratch / "locked.img";
        std::filesystem::remove(image);
        makeDisk("locked.img", "LOCKED");
        shell("chgrp " + std::string(c.group) + " " + shellQuoted(image));
        ASSERT_EQ(::chmod(image.c_str(), c.mode), 0);
        // Clearing the groups keeps root's own memberships from opening the image. The program is
        // given /tmp for its private files and /dev/null as printer, because the user nobody may
        // not write to the scratch folder.
        const Outcome outcome = runBatch("--drive-a=" + shellQuoted(image) + " --printer=/dev/null", scratch.path(),
                                         "env -u XDG_RUNTIME_DIR TMPDIR=/tmp setpriv --reuid=nobody --regid=nogroup "
                                         "--clear-groups");
        EXPECT_EQ(outcome.status, 1) << c.what;
        // The DOS message is given when the disk fails, the system's reason only after the
        // summary.
        EXPECT_EQ(outcome.errors, image +
                                      ": General failure reading drive A\n"
                                      "quorvex: 0 of 1 disks labelled, 1 failed\n"
                                      "quorvex: drive A: " +
                                      image + ": " + c.note + "\n")
            << c.what;
    }
}

// The document is written now and then during a batch, and whole when the printer closes.
TEST_F(BatchTest, EveryDiskReachesTheDocument) {
    std::string arguments;
    for (int i = 1; i <= 5; ++i) {
        // Each disk has its own label, so a missing, doubled or misplaced one can be told from the
        // document.
        makeDisk("d" + std::to_string(i) + ".img", "DISK" + std::to_string(i));
        arguments += " --drive-a=d" + std::to_string(i) + ".img";
    }
    const Outcome outcome = runBatch(arguments + " --printer=labels.pdf L3", scratch.path());
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    std::string headings;
    for (const escp_probe::Word& word : escp_probe::words(scratch / "labels.pdf"))
        if (word.text.rfind("DISK", 0) == 0) headings += word.text + " ";
    // Comparing the joined text checks the count and the order at once.
    EXPECT_EQ(headings, "DISK1 DISK2 DISK3 DISK4 DISK5 ");
}

TEST_F(BatchTest, ThreeBadDisksAmongTwentyAreNamedAndTheRestPrinted) {
    std::string arguments;
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.img", i);
        // Two kinds of bad disk: 'Z' bytes give "Invalid media type", and the zeros of disk 11
        // give "General failure". The last disk is bad too, so the batch also has to end properly
        // after a failure.
        if (i == 4 || i == 11 || i == 20)
            writeFile(scratch / name, i == 11 ? std::string(1474560, '\0') : std::string(1474560, 'Z'));
        else
            makeDisk(name, "DISK" + std::to_string(i));
        arguments += std::string(" --drive-a=") + name;
    }
    const Outcome outcome = runBatch(arguments + " --printer=labels.prn L1", scratch.path());
    EXPECT_EQ(outcome.status, 1);
    // Failures are named in the order of the disks, and the summary follows: 20 - 3 = 17 labelled.
    EXPECT_EQ(outcome.errors,
              "0004.img: Invalid media type reading drive A\n"
              "0011.img: General failure reading drive A\n"
              "0020.img: Invalid media type reading drive A\n"
              "quorvex: 17 of 20 disks labelled, 3 failed\n"
              "quorvex: 17 labels in labels.prn\n");
    const std::string printed = readFile(scratch / "labels.prn");
    // The draft command stands once in each label's heading, so counting it counts the labels.
    EXPECT_EQ(countOf(printed, "\x1bx0"), 17u) << "one label for each disk read";
    // Printed after two failures, so a bad disk does not stop those behind it.
    EXPECT_NE(printed.find(draftHeading("DISK19     ")), std::string::npos);
    EXPECT_EQ(printed.find(draftHeading("DISK4      ")), std::string::npos);
}

TEST_F(BatchTest, AZipOfThreeImagesIsThreeDisks) {
    // The names are out of alphabetical order on purpose, to tell the archive's order from a
    // sorted one.
    makeDisk("b.img", "DISK_B");
    makeDisk("a.img", "DISK_A");
    makeDisk("c.img", "DISK_C");
    shell("cd " + shellQuoted(scratch.path()) + " && zip -q box.zip b.img a.img c.img");
    const Outcome outcome = runBatch("--drive-a=box.zip --printer=labels.prn L1", scratch.path());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string printed = readFile(scratch / "labels.prn");
    const size_t a = printed.find(draftHeading("DISK_A     "));
    const size_t b = printed.find(draftHeading("DISK_B     "));
    const size_t c = printed.find(draftHeading("DISK_C     "));
    // Checking the last one is enough: npos is larger than any position, so a missing A or B would
    // fail one of the comparisons below.
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(b, a) << "in the archive's order";
    EXPECT_LT(a, c);
    EXPECT_EQ(countOf(printed, "\x1bx0"), 3u);
}

// A member whose data no longer matches its checksum: named with the archive's reason, the
// disks after it still printed, and the batch a failure.
TEST_F(BatchTest, ADamagedMemberOfAZipIsNamedAndTheRestPrinted) {
    for (const char* name : {"disk1.img", "disk2.img", "disk3.img"}) makeDisk(name, "GOOD");
    // Stored: the second image's data begins after the first member and its own header (30
    // bytes and a 9-byte name each).
    shell("cd " + shellQuoted(scratch.path()) + " && zip -q -0 stack.zip disk1.img disk2.img disk3.img");
    std::string zip = readFile(scratch / "stack.zip");
    // Changes one byte near the middle of the second image, far behind its boot sector, FATs and
    // root directory. The disk would still list normally, so only the checksum can give the damage
    // away. XOR with a value other than zero is sure to change the byte.
    zip[30 + 9 + 1474560 + 30 + 9 + 700000] ^= 0x55;
    writeFile(scratch / "stack.zip", zip);
    const Outcome outcome = runBatch("--drive-a=stack.zip --printer=labels.prn L1", scratch.path());
    EXPECT_EQ(outcome.status, 1);
    // rfind() from position 0 asks whether the text starts with this line.
    EXPECT_EQ(outcome.errors.rfind("stack.zip:disk2.img: ZIP bad CRC: ", 0), 0u) << outcome.errors;
    EXPECT_EQ(countOf(outcome.errors, "disk2.img"), 1u) << "said once, not again at the end";
    // The leading line break makes sure the summary starts a line of its own.
    EXPECT_NE(outcome.errors.find("\nquorvex: 2 of 3 disks labelled, 1 failed\n"), std::string::npos) << outcome.errors;
    EXPECT_EQ(countOf(readFile(scratch / "labels.prn"), "\x1bx0"), 2u);
}

// A member's name is the archive's to choose: on standard error it sets no title and clears
// no screen, neither in the line of the failed disk nor in the notes at the end.
TEST_F(BatchTest, AHostileMemberNameReachesStandardErrorSpelledOut) {
    const std::string hostile = "\x1b]0;TITLE\x07\x1b[2J fail.scp";
    writeFile(scratch / hostile, std::string(1474560, 'Z'));
    shell("cd " + shellQuoted(scratch.path()) + " && zip -q box.zip " + shellQuoted(hostile));
    const Outcome outcome = runBatch("--drive-a=box.zip --printer=labels.prn L1", scratch.path());
    EXPECT_EQ(outcome.status, 1);
    const std::string shown = "box.zip:\\x1b]0;TITLE\\x07\\x1b[2J fail.scp";
    EXPECT_EQ(outcome.errors, shown + ": Invalid media type reading drive A\n" +
                                  "quorvex: 0 of 1 disks labelled, 1 failed\n"
                                  "quorvex: " +
                                  shown + ": not a flux image (neither HFE nor SCP)\n");
    EXPECT_EQ(outcome.errors.find_first_of("\x1b\x07"), std::string::npos);
}

// Bytes that unpack to more than any disk, refused by name with the limit, whatever holds them.
// A solid 7z cannot pass such a member without unpacking it: what follows it is named as not
// read, unless its headers say nothing follows.
TEST_F(BatchTest, AnythingThatUnpacksPastTheLimitIsNamedWithIt) {
    makeDisk("disk.img", "GOOD");
    // 65 MiB of zeros is just past the limit of 64 MiB and packs very small. In bomb.7z the large
    // member comes before a good disk, in last.7z behind one; the name zz-big.img keeps it last.
    shell("cd " + shellQuoted(scratch.path()) +
          " && head -c 65M /dev/zero > big.img && xz -0 -c big.img > bomb.img.xz && 7zz a -bd -ms=on bomb.7z big.img "
          "disk.img >/dev/null && cp big.img zz-big.img && 7zz a -bd -ms=on last.7z disk.img zz-big.img >/dev/null");
    const Outcome outcome =
        runBatch("--drive-a=bomb.img.xz --drive-a=bomb.7z --drive-a=disk.img --drive-a=last.7z --printer=labels.prn L1",
                 scratch.path());
    EXPECT_EQ(outcome.status, 1);
    // The six disks are one from the xz file, two from bomb.7z, disk.img itself and two from
    // last.7z. The unread rest of bomb.7z counts as a failed disk, which makes four failures, and
    // the good disk in last.7z is still labelled.
    EXPECT_EQ(outcome.errors,
              "bomb.img.xz: more than 64 MiB unpacked, not a floppy image\n"
              "bomb.7z:big.img: more than 64 MiB unpacked, not a floppy image\n"
              "bomb.7z: not read past big.img: more than 64 MiB unpacked, not a floppy image\n"
              "last.7z:zz-big.img: more than 64 MiB unpacked, not a floppy image\n"
              "quorvex: 2 of 6 disks labelled, 4 failed\n"
              "quorvex: 2 labels in labels.prn\n");
}

// Ctrl-C or a kill while the spooler still holds the labels ends the program by that signal,
// with its private drive C: gone.
TEST_F(BatchTest, AnEndingSignalLeavesNoPrivateFolderBehind) {
    makeDisk("disk.img", "GAMES");
    const struct {
        const char* name;
        int number;
    } signals[] = {{"INT", SIGINT}, {"TERM", SIGTERM}};
    for (const auto& signal : signals) {
        SCOPED_TRACE(signal.name);
        // A folder for each signal, empty at the start, so anything found in it afterwards was
        // left by this run.
        const std::string runtime = scratch / (std::string("runtime-") + signal.name);
        std::filesystem::create_directory(runtime);
        // The script waits for this file to fill before it sends the signal; one left from the
        // round before would let the signal go out too early.
        std::filesystem::remove(scratch / "out.prn");
        // A background command of a shell starts with SIGINT ignored; the program must not.
        const std::string script = "cd " + shellQuoted(scratch.path()) +
                                   "; env --default-signal XDG_RUNTIME_DIR=" + shellQuoted(runtime) + " " +
                                   QUORVEX_BINARY +
                                   " --batch --drive-a=disk.img '--printer=|cat >out.prn; exec sleep 5'"
                                   " </dev/null >/dev/null 2>&1 & pid=$!; "
                                   "for i in $(seq 200); do test -s out.prn && break; sleep 0.05; done; "
                                   "kill -" +
                                   std::string(signal.name) + " $pid; wait $pid; echo $?";
        // The script polls up to 200 times at 0.05 s, about 10 s, for the labels to reach the
        // spooler, whose job then sleeps so that the program is still waiting for it. The output
        // is the status the shell reports for the program.
        const std::string status = commandOutput(script);
        // A shell reports a process ended by a signal as 128 plus its number: 130 for INT, 143 for
        // TERM.
        EXPECT_EQ(status, std::to_string(128 + signal.number) + "\n");
        EXPECT_TRUE(std::filesystem::is_empty(runtime)) << "the private drive C: is left in " << runtime;
    }
}

// A flux image that holds no MFM: track 0 present, its one revolution a steady run of
// transitions far too long apart for any MFM.
std::string unformattedScp() {
    std::string out("SCP\x19\x80\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 16);
    // A 16-byte header and a table of 168 offsets of 4 bytes each: 16 + 672 = 688 = 0x2b0, where
    // the first track begins. Offsets left at zero mark tracks that are not there.
    out.resize(0x10 + 168 * 4, '\0');
    out.replace(0x10, 4, std::string("\xb0\x02\x00\x00", 4));  // track 0's header at 0x2b0
    // Numbers are stored low byte first: e8 03 is 0x3e8, or 1000 transitions, and 0x10 says that
    // they start 16 bytes into the track, right behind this header. The strings are given their
    // lengths because they contain NULs.
    out += std::string("TRK\x00", 4) + std::string("\x40\x0d\x03\x00", 4) + std::string("\xe8\x03\x00\x00", 4) +
           std::string("\x10\x00\x00\x00", 4);
    // The count must agree with the 1000 in the track's header; each entry is two bytes.
    for (int i = 0; i < 1000; ++i) out += std::string("\x30\x00", 2);
    return out;
}

// Flux images in a stack of raw ones: each decoded to its disk; one with no MFM on it is
// named with the reason, and the disks after it are still labelled.
TEST_F(BatchTest, FluxImagesAreReadAndOneWithoutMfmIsNamedWithItsReason) {
    makeDisk("first.img", "FIRST");
    makeImage(scratch / "second.img", 720, "SECOND");
    // A file that no other disk here has, so that finding its name shows the directory was decoded
    // as well as the label.
    addFile(scratch, scratch / "second.img", "SAVE.DAT", 3000);
    makeDisk("third.img", "THIRD");
    // The flux files are made from raw images just built, so the labels and names that must come
    // out of the decoding are known.
    writeFile(scratch / "second.hfe", flux_writer::hfeImage(readFile(scratch / "second.img"), flux_writer::k720K));
    writeFile(scratch / "third.scp",
              flux_writer::scpImage(readFile(scratch / "third.img"), flux_writer::k1440K, 2, {0.03, 0.08, 7}));
    // Second in the stack, so two good flux images still follow the failure.
    writeFile(scratch / "disk.scp", unformattedScp());
    const Outcome outcome = runBatch(
        "--drive-a=first.img --drive-a=disk.scp --drive-a=second.hfe --drive-a=third.scp --printer=labels.prn L1",
        scratch.path());
    EXPECT_EQ(outcome.status, 1);
    // As with a locked image, the DOS message comes at once and the decoder's reason after the
    // summary.
    EXPECT_EQ(outcome.errors,
              "disk.scp: General failure reading drive A\n"
              "quorvex: 3 of 4 disks labelled, 1 failed\n"
              "quorvex: disk.scp: no MFM sectors found on track 0\n"
              "quorvex: 3 labels in labels.prn\n");
    const std::string printed = readFile(scratch / "labels.prn");
    const size_t first = printed.find(draftHeading("FIRST      "));
    const size_t second = printed.find(draftHeading("SECOND     "));
    const size_t third = printed.find(draftHeading("THIRD      "));
    // npos is larger than any position, so with the third one found the two comparisons below also
    // prove the others present.
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(printed.find("SAVE.DAT"), std::string::npos);
    EXPECT_EQ(countOf(printed, "\x1bx0"), 3u);
}

}  // namespace
