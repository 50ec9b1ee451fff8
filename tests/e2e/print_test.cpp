// SPDX-License-Identifier: MIT
// Print runs through the real program in a real terminal, down to the printer's bytes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/file_and_shell_text.h"
#include "tests/support/tmux_session.h"

namespace {

// These four build every expected byte string below. ESC stands first because S0 and T are made
// from it when the file's constants are initialised, in order of definition.
const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";
const std::string S0 = ESC + "S0";
const std::string T = ESC + "T";

// The program reads the local date once at start, as mm-dd-yyyy.
std::string todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    // tm_mon counts from 0 and tm_year from 1900, so month 9 of year 92 gives 10-..-1992.
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

// The heading must come already padded to 11 characters, as in "WORKDISK   ". The zero byte after
// ESC ! is added as a one-character string, since a literal "\0" would be taken as empty and the
// byte lost.
std::string draftHeadingLine(const std::string& heading) {
    return "\x12" + ESC + "P\x0e" + ESC + "H" + ESC + "x0" + heading + ESC + "H" + ESC + "F" + ESC + "!" +
           std::string(1, '\0') + "\x0f" + ESC + "S1Date: " + todayText() + T + CRLF;
}

// A 3x1 label in draft: the heading, then the six rows, then line 11 as given.
std::string draft3x1(const std::string& heading, const std::string rows[6], const std::string& line11) {
    std::string s = draftHeadingLine(heading) + std::string(54, '-') + ESC + "A\x06" + ESC + "2" + CRLF;
    s += S0 + T + CRLF;
    for (int r = 0; r < 6; ++r) s += S0 + rows[r] + T + CRLF;
    s += std::string(54, '-') + T + CRLF + line11 + S0 + " " + T + CRLF;
    return s;
}

// Each test gets its own new folder, which holds the printer file, the disk image and the terminal
// settings noted before and after the program.
class PrintEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-print-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so it needs the string's own buffer.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // With an error code the removal reports failure without throwing out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Waits for the menu, types one key, then Q, and waits for the program to end.
    static void printThenQuit(TmuxSession& session, const std::string& key) {
        ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
        session.sendKeys(key);
        // The q is sent without waiting for the print run; it is read once the menu takes keys
        // again. The program's end therefore also means the run is over and the printer file can
        // be compared.
        session.sendKeys("q");
        int status = -1;
        ASSERT_TRUE(session.waitForExit(30000, &status)) << session.capture();
        EXPECT_EQ(status, 0);
    }
    static std::string program(const std::string& folder, const std::string& options) {
        // The cd lets a relative printer name land in the test's folder. The program's status is
        // kept in a variable because the second stty would replace $?, and it becomes the
        // session's exit status.
        return "cd " + shellQuoted(folder) + " && stty -g > before && " + QUORVEX_BINARY + " --sound=none " + options +
               "; status=$?; stty -g > after; exit $status";
    }
    std::string folder;
};

TEST_F(PrintEndToEnd, BlankLabelGoesToThePrinterFile) {
    TmuxSession session(program(folder, "--printer=labels.prn"));
    printThenQuit(session, "b");
    const std::string blankRow(56, ' ');
    const std::string rows[6] = {blankRow, blankRow, blankRow, blankRow, blankRow, blankRow};
    EXPECT_EQ(readFile(folder + "/labels.prn"), draft3x1(" NO NAME   ", rows, S0 + " " + CRLF));
}

TEST_F(PrintEndToEnd, EnterPrintsTheDirectoryOfAFloppyImage) {
    const std::string image = folder + "/disk.img";
    // The steps are joined by &&, so one failing tool makes the whole command fail. The files are
    // copied in alphabetical order, so directory order and sorted order give the same rows.
    const std::string build = "cd " + shellQuoted(folder) + " && mkfs.fat -C -n WORKDISK disk.img 1440 >/dev/null &&" +
                              " head -c 1000 /dev/zero > alpha.txt && head -c 3000 /dev/zero > beta.dat &&" +
                              " mcopy -i disk.img alpha.txt ::ALPHA.TXT && mcopy -i disk.img beta.dat ::BETA.DAT";
    ASSERT_EQ(std::system(build.c_str()), 0) << "mkfs.fat and mcopy build the disk";
    TmuxSession session(program(folder, "--printer=labels.prn --drive-a=" + shellQuoted(image)));
    printThenQuit(session, "Enter");
    const std::string rows[6] = {"ALPHA.TXT" + std::string(47, ' '),
                                 "BETA.DAT" + std::string(48, ' '),
                                 std::string(56, ' '),
                                 std::string(56, ' '),
                                 std::string(56, ' '),
                                 std::string(56, ' ')};
    // 2,847 free clusters of 512 bytes on an empty 1.44 MB disk, less 2 and 6 for the files.
    const std::string summary = S0 + "  2 FILES USED    4000 BYTES, WITH 1453568 BYTES FREE. " + T + CRLF;
    // The bytes used are the file sizes, 1000 + 3000, but free space goes by whole clusters: 2847
    // - 2 - 6 = 2839, times 512 is 1453568.
    EXPECT_EQ(readFile(folder + "/labels.prn"), draft3x1("WORKDISK   ", rows, summary));
}

struct FailureCase {
    // Also becomes the test's name suffix, so it must be unique and made of characters gtest
    // allows there.
    const char* name;
    std::string printer;
    std::string report;
};

// gtest finds this by argument lookup and shows a case by its name instead of dumping the struct's
// bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through WithParamInterface, since TestWithParam would bring in a second
// ::testing::Test base.
class PrintFailureEndToEnd : public PrintEndToEnd, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrintFailureEndToEnd, ErrorStopThenTheTerminalIsRestored) {
    std::string printer = GetParam().printer;
    // The cases are built before any test folder exists, so '@' holds its place until SetUp has
    // made one.
    if (const size_t at = printer.find('@'); at != std::string::npos) printer.replace(at, 1, folder);
    TmuxSession session(program(folder, "--printer=" + shellQuoted(printer)));
    ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
    session.sendKeys("b");
    ASSERT_TRUE(session.waitFor(GetParam().report, 10000)) << session.capture();
    EXPECT_TRUE(session.waitFor("Hit any key to return to system", 2000));
    session.sendKeys("x");
    int status = -1;
    ASSERT_TRUE(session.waitForExit(10000, &status)) << session.capture();
    // Two empty readings would compare equal, so the first must be shown to hold something.
    EXPECT_FALSE(readFile(folder + "/before").empty());
    EXPECT_EQ(readFile(folder + "/after"), readFile(folder + "/before")) << "terminal modes as they were";
}

// The cases fail at different stages: opening a file in a folder that does not exist, writing to a
// device that is always full, and a spooler that reads the whole job and only then exits with 2.
INSTANTIATE_TEST_SUITE_P(Targets, PrintFailureEndToEnd,
                         ::testing::Values(FailureCase{"MissingFolder", "@/missing/labels.prn",
                                                       "Device unavailable in module QUORVEX  at address 1C10:0020"},
                                           FailureCase{"FullDevice", "/dev/full",
                                                       "Out of paper in module QUORVEX  at address 1C10:0134"},
                                           FailureCase{"SpoolerExitsNonZero", "|cat >/dev/null; exit 2",
                                                       "Device fault in module QUORVEX  at address 1C10:0188"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
