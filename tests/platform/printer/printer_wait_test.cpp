// SPDX-License-Identifier: MIT
// Waits on a printer that takes nothing: Ctrl-C ends them, type-ahead survives them, a resize
// redraws the screen meanwhile, and a job that is given up leaves no process behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/error_stop/error_stop.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "platform/printer_port.h"
#include "platform/terminal/terminal_key_source.h"
#include "platform/terminal/terminal_signals.h"
#include "tests/support/printer_port_temp_folder.h"

namespace {

// The keyboard reads a named pipe the way it reads a terminal, so that a spooler of the
// test's own can type into it at the moment it stops taking bytes.
class PrinterWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetVirtualPc();
        keysPath = folder.file("keys");
        ASSERT_EQ(::mkfifo(keysPath.c_str(), 0600), 0);
        keysIn = ::open(keysPath.c_str(), O_RDONLY | O_NONBLOCK);
        keysOut = ::open(keysPath.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(keysIn, 0);
        ASSERT_GE(keysOut, 0);
        pc().keys = std::make_unique<TerminalKeySource>(keysIn);
    }
    void TearDown() override {
        closePrinterPort();
        resetVirtualPc();
        ::close(keysIn);
        ::close(keysOut);
        ::unsetenv("QUORVEX_PRINTER_TIMEOUT_MS");
    }
    // The job's process writes its id where the test can look for it afterwards.
    std::string spooler(const std::string& then) const { return "|echo $$ > '" + folder.file("pid") + "'; " + then; }
    bool jobProcessIsGone() const {
        const pid_t pid = std::stoi(PrinterTempFolder::contents(folder.file("pid")));
        return ::kill(pid, 0) != 0 && errno == ESRCH;
    }
    std::vector<std::string> queuedKeys() {
        std::vector<std::string> keys;
        while (pc().keyboard.hasKey()) keys.push_back(pc().keyboard.take());
        return keys;
    }

    PrinterTempFolder folder;
    std::string keysPath;
    int keysIn = -1, keysOut = -1;
};

TEST_F(PrinterWaitTest, CtrlCEndsAWaitOnASpoolerThatTakesNothingAndKeepsTheOtherKeys) {
    // It takes one byte, then types as a user would and stops reading; no limit is near.
    configurePrinterPort(
        printerTargetOf(spooler("head -c 1 >/dev/null; printf 'a\\003\\033[Ab' > '" + keysPath + "'; exec sleep 60")));
    try {
        printerWrite(std::string(1 << 20, 'x'));
        FAIL() << "the wait should have been broken";
    } catch (const BreakRequest& request) {
        EXPECT_EQ(request.message(), "*Break*");
    }
    EXPECT_EQ(queuedKeys(), (std::vector<std::string>{"a", std::string("\0H", 2), "b"}));
    EXPECT_TRUE(jobProcessIsGone()) << "the broken job is ended, not left to the error stop's wait";
    EXPECT_NO_THROW(printerIdle());
}

TEST_F(PrinterWaitTest, CtrlCEndsTheWaitForASpoolerThatDoesNotExit) {
    configurePrinterPort(
        printerTargetOf(spooler("cat >/dev/null; printf '\\003' > '" + keysPath + "'; exec sleep 60")));
    printerWrite("A LABEL\r\n");
    EXPECT_THROW(printerIdle(), BreakRequest);
    EXPECT_TRUE(jobProcessIsGone());
}

TEST_F(PrinterWaitTest, AJobThatTimesOutIsEndedWithEveryCommandOfIt) {
    ::setenv("QUORVEX_PRINTER_TIMEOUT_MS", "200", 1);
    // The shell waits on a command of its own: both belong to the job.
    configurePrinterPort(printerTargetOf(spooler("sleep 60; echo never")));
    EXPECT_THROW(printerWrite(std::string(1 << 20, 'x')), PlatformFailure);
    EXPECT_TRUE(jobProcessIsGone());
}

TEST_F(PrinterWaitTest, AResizeWhileWaitingRedrawsTheScreen) {
    // The program's own handlers; the resize comes just as the printer stops taking bytes.
    installMachineSignalHandlers();
    drainSignalWakes();
    configurePrinterPort(printerTargetOf(
        spooler("head -c 1 >/dev/null; sleep 0.2; printf '\\003' > '" + keysPath + "'; exec sleep 60")));
    auto& presenter = static_cast<HeadlessPresenter&>(*pc().presenter);
    ::raise(SIGWINCH);
    EXPECT_THROW(printerWrite(std::string(1 << 20, 'x')), BreakRequest);
    // One when the job starts, one for the resize.
    EXPECT_EQ(presenter.presents, 2);
}

TEST_F(PrinterWaitTest, KeysTypedWhilePrintingToAFileStayQueued) {
    configurePrinterPort(printerTargetOf(folder.file("labels.prn")));
    ASSERT_EQ(::write(keysOut, "xy", 2), 2);
    printerWrite(std::string(10000, 'x'));
    printerIdle();
    EXPECT_EQ(queuedKeys(), (std::vector<std::string>{"x", "y"}));
}

TEST_F(PrinterWaitTest, CtrlCWhilePrintingToAFileStopsTheRunAndKeepsWhatWasWritten) {
    const std::string path = folder.file("labels.prn");
    configurePrinterPort(printerTargetOf(path));
    printerWrite(std::string(5000, 'a'));
    ASSERT_EQ(::write(keysOut, "\003", 1), 1);
    EXPECT_THROW(printerWrite(std::string(5000, 'b')), BreakRequest);
    EXPECT_NO_THROW(closePrinterPort());
    EXPECT_EQ(PrinterTempFolder::contents(path), std::string(5000, 'a')) << "what was delivered stays, nothing more";
}

TEST_F(PrinterWaitTest, CtrlBreakTypedAheadStopsTheRunAtItsNextWrite) {
    configurePrinterPort(printerTargetOf(folder.file("labels.prn")));
    pc().keyboard.push("x");
    pc().keyboard.push(std::string(2, '\0'));
    EXPECT_THROW(printerWrite(std::string(5000, 'a')), BreakRequest);
    EXPECT_EQ(queuedKeys(), std::vector<std::string>{"x"});
}

// A file that may not grow past a limit fails part way through a run, like a full disk.
class LimitedFileSize : public ::testing::Test {
protected:
    void SetUp() override {
        ::getrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        limited.rlim_cur = 10000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        clearExitNotes();
    }
    void TearDown() override {
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, SIG_DFL);
        closePrinterPort();
        clearExitNotes();
    }
    rlimit before{};
    PrinterTempFolder folder;
};

TEST_F(LimitedFileSize, TheRunStopsWhereTheFileIsFullAndKeepsEveryByteItTook) {
    const std::string path = folder.file("labels.prn");
    configurePrinterPort(printerTargetOf(path));
    std::string sent;
    try {
        for (int piece = 0; piece < 100; ++piece) {
            const std::string bytes(300, static_cast<char>('A' + piece % 26));
            printerWrite(bytes);
            sent += bytes;
        }
        FAIL() << "the run should have stopped";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "Device I/O error");
    }
    EXPECT_LE(sent.size(), 10000u + 4096u) << "the run stops soon after the failure, not at its end";
    EXPECT_NO_THROW(printerIdle());
    EXPECT_NO_THROW(closePrinterPort());
    EXPECT_EQ(PrinterTempFolder::contents(path), sent.substr(0, 10000));
    EXPECT_EQ(exitNotes(), std::vector<std::string>{path + ": File too large"});
}

}  // namespace
