// SPDX-License-Identifier: MIT
#include "host/options/host_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Disks = std::vector<std::string>;

// Runs argument lists, without the program's name, through parseHostOptions and checks the
// HostOptions it fills. An empty result means success; otherwise it holds the message for the
// user. Words that are not options are joined with single blanks into commandTail, and that split
// between options and DOS words is what most cases probe. The usage text is checked as well, for
// its layout. Some tests change environment variables of the whole process and put them back
// before they end.
struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
    Disks driveA;
    std::string printer;
    std::string tail;
};

// Each row gives the words, then what drive A, the printer and the tail must be afterwards.
TEST(HostOptions, ValuesInEitherSpellingAndTheTailKeptInItsOrder) {
    // A single dash makes an option only of the exact words -h and -V, so -L3 and even -hV stay in
    // the tail. The lone -- is dropped, and what follows it is tail even when it is spelled like
    // an option.
    const AcceptedCase cases[] = {
        {"nothing", {}, {}, "", ""},
        {"value after =", {"--drive-a=a.img", "L3"}, {"a.img"}, "", "L3"},
        {"value as the next word", {"--drive-a", "a.img", "L3"}, {"a.img"}, "", "L3"},
        {"exact name beats a longer one", {"--printer", "x.prn"}, {}, "x.prn", ""},
        {"options between tail words", {"S2", "--drive-a=a.img", "L3", "[14]"}, {"a.img"}, "", "S2 L3 [14]"},
        {"DOS words that begin with a dash", {"-L3", "/?", "-s2", "-"}, {}, "", "-L3 /? -s2 -"},
        {"a DOS word after a lone --", {"--", "--drive-a=a.img", "-h"}, {}, "", "--drive-a=a.img -h"},
        {"a value that begins with a dash", {"--printer", "-odd.prn", "L1"}, {}, "-odd.prn", "L1"},
        {"a value that holds blanks and =", {"--printer=|lp -o a=b", "?"}, {}, "|lp -o a=b", "?"},
        {"a repeated drive is a stack", {"--drive-a=a", "--drive-a=b"}, {"a", "b"}, "", ""},
        {"a tail word that looks like getopt's", {"-hV", "-Vh"}, {}, "", "-hV -Vh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        // A refusal ends the whole test here, since the fields checked below would mean nothing.
        ASSERT_EQ(parseHostOptions(c.args, options), std::nullopt);
        EXPECT_EQ(options.driveA, c.driveA);
        // An empty printer in a row stands for the default target, not for an empty one.
        EXPECT_EQ(options.printer.text(), c.printer.empty() ? "quorvex-labels.pdf" : c.printer);
        EXPECT_EQ(options.commandTail, c.tail);
    }
}

TEST(HostOptions, SwitchesAndTheirShortForms) {
    HostOptions options;
    // --mo is enough for --mono because no other option begins that way; -h counts even after a
    // tail word.
    ASSERT_EQ(parseHostOptions({"L2", "-h", "--mo"}, options), std::nullopt);
    EXPECT_TRUE(options.help);
    EXPECT_TRUE(options.mono);
    EXPECT_FALSE(options.version);
    EXPECT_EQ(options.commandTail, "L2");

    HostOptions versionOnly;
    ASSERT_EQ(parseHostOptions({"-V"}, versionOnly), std::nullopt);
    EXPECT_TRUE(versionOnly.version);
    EXPECT_FALSE(versionOnly.help);
}

TEST(HostOptions, AbbreviatedNamesOfSoundAndPrinterModel) {
    HostOptions options;
    // --printer alone is an exact name, so the abbreviation of --printer-model has to reach past
    // it, here by "-m".
    ASSERT_EQ(parseHostOptions({"--so", "wav:out.wav", "--printer-m=epson-fx"}, options), std::nullopt);
    EXPECT_EQ(options.sound, "wav:out.wav");
    EXPECT_EQ(options.printer.model, escp::PrinterModel::epsonFx);
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

TEST(HostOptions, UsageErrorsNameTheOption) {
    // --print is the start of both --printer and --printer-model and equals neither, so it is
    // refused, whereas --printer itself is accepted as an exact name.
    const RefusedCase cases[] = {
        {"unknown", {"--fast"}, "unknown option --fast"},
        {"unknown with a value", {"--fast=1"}, "unknown option --fast=1"},
        {"ambiguous", {"--drive=a.img"}, "option --drive=a.img is ambiguous (--drive-a, --drive-b, --drive-c)"},
        {"ambiguous between a name and a longer one", {"--print=x"}, "ambiguous (--printer, --printer-model)"},
        {"no value at the end", {"L3", "--drive-a"}, "option --drive-a needs a value (--drive-a=PATH)"},
        {"an empty value", {"--printer="}, "option --printer needs a value"},
        {"a value for a switch", {"--mono=yes"}, "option --mono takes no value"},
        {"a sound mode that does not exist", {"--sound=loud"}, "unknown sound mode 'loud'"},
        {"a recording without a file", {"--sound=wav:"}, "unknown sound mode 'wav:'"},
        {"a printer model that does not exist", {"--printer-model", "lq"}, "unknown printer model 'lq'"},
        {"a spooler bar without a command", {"--printer=|"}, "needs a spooler command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        const auto error = parseHostOptions(c.args, options);
        ASSERT_TRUE(error.has_value());
        // The rows hold only a telling part of the message, so text before or after it may change
        // without breaking them.
        EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    }
}

// POSIXLY_CORRECT would make getopt stop at the first word of the tail.
TEST(HostOptions, OptionsAfterTailWordsAlsoUnderPosixlyCorrect) {
    ::setenv("POSIXLY_CORRECT", "1", 1);
    HostOptions options;
    const auto error = parseHostOptions({"L3", "--mono", "S2"}, options);
    ::unsetenv("POSIXLY_CORRECT");
    // Checked only once the variable is gone: ASSERT returns from the test, and a failure before
    // unsetenv would leave it set for the tests that follow.
    ASSERT_EQ(error, std::nullopt);
    EXPECT_TRUE(options.mono);
    EXPECT_EQ(options.commandTail, "L3 S2");
}

TEST(HostOptions, ParsingAgainStartsAFreshScan) {
    HostOptions first;
    // This scan stops on an error at its last word. getopt keeps its place in global variables, so
    // without a reset the next call could start in the middle of its own words.
    ASSERT_TRUE(parseHostOptions({"--drive-a"}, first).has_value());
    HostOptions second;
    ASSERT_EQ(parseHostOptions({"--drive-b=b.img", "B:"}, second), std::nullopt);
    EXPECT_EQ(second.driveB, Disks{"b.img"});
    EXPECT_EQ(second.commandTail, "B:");
}

// A shell glob after --drive-a gives the disks as separate words; only words that name
// existing files or folders are taken, so the DOS words after them stay the tail.
TEST(HostOptions, FilesAfterADriveAreMoreDisksUpToTheFirstWordThatIsNone) {
    const std::string box = ::testing::TempDir() + "/quorvex-box";
    // Creating sub also creates its parent, and folders left by an earlier run are accepted.
    std::filesystem::create_directories(box + "/sub");
    for (const char* name : {"1.img", "2.img", "L3"}) std::ofstream(box + "/" + name) << "x";
    // dosWord is the full path of an existing file, so it would pass for a disk; in its case below
    // only the lone -- keeps it in the tail.
    const std::string one = box + "/1.img", two = box + "/2.img", sub = box + "/sub", dosWord = box + "/L3";
    struct GlobCase {
        const char* name;
        std::vector<std::string> args;
        Disks driveA, driveB;
        std::string tail;
    };
    // Bare words such as L3 and no-such.img are looked up from the working directory, so these
    // rows need a directory without files of those names. In the third row two does exist, but it
    // comes after the word that ended the list and so goes to the tail.
    const GlobCase cases[] = {
        {"a glob's expansion", {"--drive-a", one, two, sub, "L3", "S2"}, {one, two, sub}, {}, "L3 S2"},
        {"after the = form too", {"--drive-a=" + one, two, "L3"}, {one, two}, {}, "L3"},
        {"a missing file ends the list", {"--drive-a", one, "no-such.img", two}, {one}, {}, "no-such.img " + two},
        {"another option ends the list", {"--drive-a", one, "--mono", two}, {one}, {}, two},
        {"each drive its own", {"--drive-a", one, two, "--drive-b", two, one}, {one, two}, {two, one}, ""},
        {"a lone -- keeps a file-named word for the tail", {"--drive-a", one, "--", dosWord}, {one}, {}, dosWord},
        {"files before any drive are the tail", {one, "--drive-a", two}, {two}, {}, one},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        ASSERT_EQ(parseHostOptions(c.args, options), std::nullopt);
        EXPECT_EQ(options.driveA, c.driveA);
        EXPECT_EQ(options.driveB, c.driveB);
        EXPECT_EQ(options.commandTail, c.tail);
    }
    std::filesystem::remove_all(box);
}

TEST(HostOptions, UsageLinesAlignTheirHelp) {
    const std::string usage = hostUsageText();
    // The leading line break pins each piece to the start of a line. Help begins after 21 columns:
    // "  --printer-model=M" takes 19 and leaves two blanks, while "  --sheet-offset=X,Y" takes 20
    // and would leave one, so its help starts on the next line.
    for (const char* line : {
             "\n  --drive-a=PATH     floppy image, block device (/dev/fd0) or folder for drive\n"
             "                     A:; images are raw, ImageDisk, TeleDisk, CopyQM, CFI, LDBS\n",
             "\n  --drive-c=DIR      folder that stands for drive C: (default: a private folder\n"
             "                     made for this run and removed at exit)\n",
             "\n  --printer-model=M  the virtual printer spaces",
             "\n  --sheet-offset=X,Y\n                     move the whole sheet",
             "\n  -h, --help         this text\n",
             "\n  -V, --version      the program's version\n",
         }) {
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\nin\n" << usage;
    }
}

// Every line fits 80 columns; a wrapped line of help never begins with a dash, where it would
// read as an option of its own to the completion and to the install check.
TEST(HostOptions, UsageFitsEightyColumnsAndNoWrappedLineLooksLikeAnOption) {
    std::istringstream usage(hostUsageText());
    std::string line;
    int lines = 0;
    while (std::getline(usage, line)) {
        ++lines;
        EXPECT_LE(line.size(), 80u) << line;
        const size_t text = line.find_first_not_of(' ');
        // On a blank line text is npos, the largest size_t, which passes the first comparison; the
        // second keeps it from being used as an index. Lines indented by less than 21 are options
        // or headings and may begin with a dash.
        if (text >= 21 && text != std::string::npos) {
            EXPECT_NE(line[text], '-') << line;
        }
    }
    // Without a lower bound an empty usage text would pass, as the loop would check nothing.
    EXPECT_GT(lines, 60);
    // "--sound" ends a line rather than beginning the next.
    EXPECT_NE(hostUsageText().find("standard error; sounds only with --sound; exit status 0\n"), std::string::npos);
}

// The shell makes ~/ the home folder only at the start of a word; in an option's value it is
// the program's to do, and only at the start.
TEST(HostOptions, ALeadingTildeInAValueIsTheHomeFolder) {
    const char* saved = std::getenv("HOME");
    // Copied because setenv and unsetenv below may invalidate the pointer getenv returned.
    // Afterwards saved serves only to tell an unset HOME from an empty one.
    const std::string home = saved != nullptr ? saved : "";
    struct TildeCase {
        const char* home;  // nullptr: unset
        std::vector<std::string> args;
        Disks driveB;
        std::string printer;
    };
    // Only ~ alone or a leading ~/ is replaced. ~user stays as typed, and so does the tilde inside
    // a spooler command, which is not at the start of the value. With HOME unset or empty there is
    // nothing to put in its place, so the tilde stays.
    const TildeCase cases[] = {
        {"/home/u", {"--drive-b=~/floppy", "--printer=~/labels.pdf"}, {"/home/u/floppy"}, "/home/u/labels.pdf"},
        {"/home/u", {"--drive-b", "~"}, {"/home/u"}, ""},
        {"/home/u", {"--drive-b=a~/b", "--printer=~user/x.pdf"}, {"a~/b"}, "~user/x.pdf"},
        {"/home/u", {"--drive-b=./~/x", "--printer=|cat ~/x"}, {"./~/x"}, "|cat ~/x"},
        {nullptr, {"--drive-b=~/floppy"}, {"~/floppy"}, ""},
        {"", {"--drive-b=~/floppy"}, {"~/floppy"}, ""},
    };
    for (const auto& c : cases) {
        // The trace uses the first argument, so a row must have at least one.
        SCOPED_TRACE(c.args.front());
        c.home != nullptr ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        HostOptions options;
        ASSERT_EQ(parseHostOptions(c.args, options), std::nullopt);
        EXPECT_EQ(options.driveB, c.driveB);
        EXPECT_EQ(options.printer.text(), c.printer.empty() ? "quorvex-labels.pdf" : c.printer);
    }
    // A HOME that was unset is unset again rather than left as an empty string.
    saved != nullptr ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
