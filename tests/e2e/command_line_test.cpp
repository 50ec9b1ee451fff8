// SPDX-License-Identifier: MIT
// How the real program answers its command line before it takes the terminal: help and version,
// usage errors with the hint, and devices that cannot be used without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"

namespace {

// Each test builds a shell command around a program binary, runs it through commandOutput and
// compares the exit status and the text it printed. The tests that try several option lines keep
// them in tables, so a new case there is a new row. Standard error is either folded into standard
// output or sent to a file of its own, when a test must tell the two apart. No test shares state
// with another.
struct StartCase {
    const char* name;
    std::string arguments;
    int status;
    const char* message;
    bool usageHint;
};

TEST(CommandLine, ExitStatusAndHintTellUsageErrorsFromDevicesThatFail) {
    // Status and hint are separate columns because one does not give the other: a missing terminal
    // ends with 2, as an unknown option does, but without the hint. A device that cannot be used
    // ends with 1.
    const StartCase cases[] = {
        {"help", "--help", 0, "Usage: quorvex [HOST OPTIONS]", false},
        {"help, short", "L3 -h", 0, "Usage: quorvex [HOST OPTIONS]", false},
        {"version, short", "-V", 0, "quorvex " QUORVEX_VERSION "\n", false},
        {"version after a spaced value", "--printer x.pdf --version", 0, "quorvex " QUORVEX_VERSION, false},
        {"unknown option", "--frobnicate L3", 2, "quorvex: unknown option --frobnicate\n", true},
        {"missing value", "--drive-a", 2, "needs a value", true},
        {"sound mode that does not exist", "--sound=loud", 2, "unknown sound mode", true},
        {"sound file that cannot be written", "--sound=wav:/nonexistent-quorvex/x.wav", 1,
         "quorvex: cannot write the sound file /nonexistent-quorvex/x.wav", false},
        {"drive C: that is not a folder", "--sound=none --drive-c=/dev/null", 1, "/dev/null is not a folder", false},
        {"no terminal", "--sound=none L3", 2, "quorvex: standard input and output are not a terminal", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -1, so a status that was never filled in fails the comparison.
        int status = -1;
        // The arguments go in unquoted for the shell to split: "L3 -h" reaches the program as two
        // words.
        const std::string out =
            commandOutput(std::string(QUORVEX_BINARY) + " " + c.arguments + " </dev/null 2>&1", &status);
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // Comparing with the flag checks both ways: a hint that is missing fails, and so does one
        // that should not be there.
        EXPECT_EQ(out.find("Try 'quorvex --help'.") != std::string::npos, c.usageHint) << out;
    }
}

// A bad line of the user's options file stops the program, but not --help or --version,
// which are told with the line named as passed over.
TEST(CommandLine, HelpAndVersionWhateverTheOptionsFileHolds) {
    drive_test::ScratchFolder config;
    // An ofstream creates no folders, so this one has to exist before the options file is opened.
    std::filesystem::create_directories(config / "quorvex");
    const std::string file = config / "quorvex/options";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // program runs. The good first line puts the bad one second, hence the ":2:" in the messages
    // below.
    std::ofstream(file) << "mono\nfrobnicate\n";
    struct FileCase {
        const char* name;
        std::string arguments;
        int status;
        const char* out;  // the start of standard output
        std::string err;
    };
    // With --help --fast the file's error is the one told, without "(passed over)", and --fast
    // goes unmentioned: a bad command line loses the leniency that plain --help gets.
    const FileCase cases[] = {
        {"help", "--help", 0, "Usage: quorvex [HOST OPTIONS]",
         "quorvex: " + file + ":2: unknown option --frobnicate (passed over)\n"},
        {"version", "L3 -V", 0, "quorvex " QUORVEX_VERSION "\n",
         "quorvex: " + file + ":2: unknown option --frobnicate (passed over)\n"},
        {"anything else", "--sound=none L3", 2, "", "quorvex: " + file + ":2: unknown option --frobnicate\n"},
        {"help with a bad option of its own", "--help --fast", 2, "",
         "quorvex: " + file + ":2: unknown option --frobnicate\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const std::string errors = config / "err.txt";
        // The assignment before the command holds for that run only, and ">" empties err.txt each
        // time, so a case reads just its own errors.
        const std::string out = commandOutput("XDG_CONFIG_HOME=" + shellQuoted(config.path()) + " " + QUORVEX_BINARY +
                                                  " " + c.arguments + " </dev/null 2>" + shellQuoted(errors),
                                              &status);
        EXPECT_EQ(status, c.status) << out;
        // Searching back from position 0 can match only at the start, which makes this a prefix
        // test.
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << out.substr(0, 200);
        EXPECT_EQ(readFile(errors), c.err);
    }
}

TEST(CommandLine, VersionInTheGnuFormNamesTheCopyrightAndTheLicence) {
    // Declared as std::string, so that == below compares text and + joins it.
    for (const std::string program : {"quorvex", "quorvex-render"}) {
        SCOPED_TRACE(program);
        const std::string binary = program == "quorvex" ? QUORVEX_BINARY : QUORVEX_RENDER_BINARY;
        int status = -1;
        const std::string out = commandOutput(binary + " --version 2>&1", &status);
        EXPECT_EQ(status, 0);
        // The whole output must match, so a stray warning on either stream fails too.
        EXPECT_EQ(out, program + " " QUORVEX_VERSION
                                 "\n"
                                 "Copyright (C) 2026 The Quorvex developers\n"
                                 "License MIT (Expat): <https://spdx.org/licenses/MIT.html>\n"
                                 "This is free software: you are free to change and redistribute it.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.\n");
    }
}

// From cron or a build daemon TERM is unset or "dumb"; the missing terminal is the reason
// given, whatever TERM says, with the way to run without one.
TEST(CommandLine, NoTerminalIsToldBeforeTheTerminalType) {
    // env -u removes TERM altogether, which is not the same as setting it empty.
    for (const char* environment : {"env -u TERM", "env TERM=dumb", "env TERM=xterm", "env TERM=vt52"}) {
        SCOPED_TRACE(environment);
        int status = -1;
        const std::string out = commandOutput(
            std::string(environment) + " " + QUORVEX_BINARY + " --sound=none L3 </dev/null 2>&1", &status);
        EXPECT_EQ(status, 2) << out;
        // Equality rather than a search: a further complaint about TERM would fail here.
        EXPECT_EQ(out,
                  "quorvex: standard input and output are not a terminal: the menu needs one\n"
                  "quorvex: to label disks without a terminal, use --batch (see 'quorvex --help')\n");
    }
}

}  // namespace
