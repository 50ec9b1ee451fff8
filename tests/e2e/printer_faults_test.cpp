// SPDX-License-Identifier: MIT
// A printer that fails or stalls, through the real program in a real terminal: the printer's
// message, the wait for a key, the reason on standard error, the terminal as it was, status 1.
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/cups_server.h"
#include "tests/support/tmux_session.h"

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replaceAt(std::string text, const std::string& folder) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

struct FaultCase {
    const char* name;
    std::string printer;  // "@" stands for the session's folder
    int copies;           // 0: the one copy the program starts with
    std::string report;   // the start of the error stop's line
    std::string reason;   // standard error's line, "@" as above
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class PrinterFaultEndToEnd : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-faults-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A named pipe "stalled" is held open by a program that never reads it; standard error
    // goes to a file of its own; an empty timeout leaves the 30 s in force. Drive A: is the
    // folder, so that the way out has nothing to say of a missing disk.
    std::string program(const std::string& printer, const std::string& timeoutMs, const std::string& env = "") const {
        const std::string timeout = env + (timeoutMs.empty() ? "" : "QUORVEX_PRINTER_TIMEOUT_MS=" + timeoutMs + " ");
        return "cd '" + folder + "' && mkfifo stalled && { sleep 300 <>stalled & holder=$!; } && stty -g > before && " +
               timeout + QUORVEX_BINARY + " --sound=none --drive-a=. '--printer=" + replaceAt(printer, folder) +
               "' 2> stderr; status=$?; stty -g > after; kill $holder; exit $status";
    }
    static void startPrinting(TmuxSession& session, int copies) {
        ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
        if (copies > 0) {
            session.sendKeys("m");
            ASSERT_TRUE(session.waitFor("How Many Copies", 5000)) << session.capture();
            session.sendLiteral(std::to_string(copies));
            session.sendKeys("Enter");
        }
        session.sendKeys("b");
    }
    // The report is in view and the program waits for its key; then it ends as a failure does.
    void endAtTheKey(TmuxSession& session, const std::string& report) const {
        ASSERT_TRUE(session.waitFor(report, 20000)) << session.capture();
        ASSERT_TRUE(session.waitFor("Hit any key to return to system", 2000)) << session.capture();
        int status = -1;
        EXPECT_FALSE(session.waitForExit(500, &status)) << "the error stop waits for its key";
        session.sendKeys("x");
        ASSERT_TRUE(session.waitForExit(10000, &status)) << session.capture();
        EXPECT_EQ(status, 1);
        EXPECT_FALSE(contents(folder + "/before").empty());
        EXPECT_EQ(contents(folder + "/after"), contents(folder + "/before")) << "terminal modes as they were";
    }
    std::string standardError() const { return contents(folder + "/stderr"); }

    std::string folder;
};

TEST_P(PrinterFaultEndToEnd, MessageKeyReasonAndTheTerminalRestored) {
    const FaultCase& c = GetParam();
    TmuxSession session(program(c.printer, "1000"));
    startPrinting(session, c.copies);
    endAtTheKey(session, c.report);
    EXPECT_EQ(standardError(), "quorvex: " + replaceAt(c.reason, folder) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PrinterFaultEndToEnd,
    ::testing::Values(
        FaultCase{"SpoolerNotInstalled", "|no-such-lp -o raw", 0, "Device fault in module QUORVEX  at address 1C10:01",
                  "printer command \"no-such-lp -o raw\" exited with status 127: no-such-lp: not found"},
        FaultCase{"SpoolerThatNeverEnds", "|cat >/dev/null; exec sleep 60", 0,
                  "Device timeout in module QUORVEX  at address 1C10:0188",
                  "printer command \"cat >/dev/null; exec sleep 60\" did not end within 1 s after its job was closed"},
        FaultCase{"SpoolerThatTakesNothing", "|exec sleep 3601", 500,
                  "Device timeout in module QUORVEX  at address 1C10:0134",
                  "printer command \"exec sleep 3601\" took no byte for 1 s"},
        FaultCase{"PipeWhoseReaderStops", "@/stalled", 500, "Device timeout in module QUORVEX  at address 1C10:0134",
                  "@/stalled took no byte for 1 s"}),
    [](const auto& info) { return std::string(info.param.name); });

using PrinterWaitEndToEnd = PrinterFaultEndToEnd;

// With the full 30 s in force: the user stops the wait, after a resize that the screen survives.
TEST_F(PrinterWaitEndToEnd, CtrlCEndsAStalledRunAndAResizeMeanwhileRedraws) {
    TmuxSession session(program("|exec sleep 3601", ""));
    startPrinting(session, 500);
    ASSERT_TRUE(session.waitFor("PRINTING", 10000)) << session.capture();
    session.resize(60, 20);
    EXPECT_TRUE(session.waitFor("needs 80x", 5000)) << "the small window is told so at once\n" << session.capture();
    session.resize(80, 25);
    EXPECT_TRUE(session.waitFor("PRINTING", 5000)) << "and the screen is back\n" << session.capture();
    session.sendKeys("C-c");
    endAtTheKey(session, "*Break*");
    EXPECT_EQ(standardError(), "") << "the user's own Ctrl-C needs no reason";
}

using CupsEndToEnd = PrinterFaultEndToEnd;

TEST_F(CupsEndToEnd, ARunGoesToTheQueueAndAMissingQueueEndsInTheErrorStopWithCupsReason) {
    CupsServer server;
    if (!server.failure().empty()) GTEST_SKIP() << "no CUPS scheduler could be started: " << server.failure();
    const std::string jobs = server.addQueue("TESTQUEUE");
    const std::string env = "CUPS_SERVER=" + server.address() + " ";
    {
        TmuxSession session(program("cups:TESTQUEUE", "", env));
        startPrinting(session, 0);
        session.sendKeys("q");
        int status = -1;
        ASSERT_TRUE(session.waitForExit(20000, &status)) << session.capture();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(CupsServer::waitForJob(jobs).substr(0, 5), "%PDF-");
        // A raw queue has no PPD to tell its media by: a note first, then where the labels went.
        const std::string said = standardError();
        EXPECT_EQ(said.rfind("quorvex: CUPS queue \"TESTQUEUE\" does not say what media it holds (", 0), 0u) << said;
        const std::string wentTo = "\nquorvex: 1 label to CUPS queue \"TESTQUEUE\" as job 1\n";
        EXPECT_EQ(said.find(wentTo), said.size() - wentTo.size()) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    }
    std::filesystem::remove(folder + "/stalled");
    TmuxSession session(program("cups:NOSUCHQUEUE", "", env));
    startPrinting(session, 0);
    endAtTheKey(session, "Device unavailable in module QUORVEX  at address 1C10:0020");
    const std::string reason = standardError();
    EXPECT_EQ(reason.rfind("quorvex: CUPS queue \"NOSUCHQUEUE\" not found: ", 0), 0u) << reason;
    EXPECT_EQ(std::count(reason.begin(), reason.end(), '\n'), 1) << reason;
}

using DeviceAccessEndToEnd = PrinterFaultEndToEnd;

// A printer device that the user's groups may not write: the DOS message, and the group that
// would let the user in.
TEST_F(DeviceAccessEndToEnd, ADeviceTheUserMayNotOpenNamesItsGroup) {
    const struct group* lp = ::getgrnam("lp");
    if (::geteuid() != 0 || lp == nullptr) GTEST_SKIP() << "needs root and a group lp, to run as the user nobody";
    const std::string device = folder + "/lp0";
    std::ofstream(device) << "";
    ASSERT_EQ(::chown(device.c_str(), 0, lp->gr_gid), 0);
    ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    TmuxSession session(program(
        "@/lp0", "", "env -u XDG_RUNTIME_DIR TMPDIR=/tmp setpriv --reuid=nobody --regid=nogroup --clear-groups "));
    startPrinting(session, 0);
    endAtTheKey(session, "Device unavailable in module QUORVEX  at address 1C10:0020");
    EXPECT_EQ(standardError(), "quorvex: " + device + ": Permission denied (add yourself to the 'lp' group)\n");
}

}  // namespace
