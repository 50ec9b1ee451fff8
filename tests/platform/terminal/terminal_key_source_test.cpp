// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_key_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/display/presenter.h"
#include "platform/failure.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "platform/terminal/terminal_signals.h"

namespace {

// A pseudo-terminal in raw mode: the test types into the master side, the key source reads
// the slave side as it would read standard input.
class PtyKeySourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios modes{};
        tcgetattr(slave, &modes);
        cfmakeraw(&modes);
        tcsetattr(slave, TCSANOW, &modes);
    }
    void TearDown() override {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    void type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Pumps until a key arrives or about two seconds have passed.
    void pumpForKey() {
        for (int i = 0; i < 20 && !keyboard.hasKey(); ++i) source->pump(keyboard, 100);
    }

    int master = -1, slave = -1;
    Keyboard keyboard;
    std::unique_ptr<TerminalKeySource> source;
};

TEST_F(PtyKeySourceTest, KeysArriveDecoded) {
    source = std::make_unique<TerminalKeySource>(slave);
    type("q\x1b[A\x7f");
    pumpForKey();
    EXPECT_EQ(keyboard.take(), "q");
    EXPECT_EQ(keyboard.take(), std::string("\0\x48", 2));
    EXPECT_EQ(keyboard.take(), "\b");
}

TEST_F(PtyKeySourceTest, ACharacterWithoutACodePage437FormRingsTheBell) {
    resetVirtualPc();
    const auto& presenter = dynamic_cast<const HeadlessPresenter&>(*pc().presenter);
    source = std::make_unique<TerminalKeySource>(slave);
    type("\xe2\x82\xac\xc3\xa9");
    pumpForKey();
    EXPECT_EQ(keyboard.take(), "\x82");
    EXPECT_FALSE(keyboard.hasKey());
    EXPECT_EQ(presenter.bells, 1);
}

TEST_F(PtyKeySourceTest, LoneEscArrivesAfterItsShortWait) {
    source = std::make_unique<TerminalKeySource>(slave);
    type("\x1b");
    pumpForKey();
    EXPECT_EQ(keyboard.take(), "\x1b");
    EXPECT_FALSE(keyboard.hasKey());
}

TEST_F(PtyKeySourceTest, AWaitWithoutInputReturnsEmpty) {
    source = std::make_unique<TerminalKeySource>(slave);
    const auto start = std::chrono::steady_clock::now();
    source->pump(keyboard, 50);
    EXPECT_FALSE(keyboard.hasKey());
    // It slept rather than returning at once (generous lower bound: the poll's own timeout).
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST_F(PtyKeySourceTest, HangUpEndsTheProgramWithTheHangUpStatus) {
    source = std::make_unique<TerminalKeySource>(slave);
    close(master);
    master = -1;
    try {
        for (int i = 0; i < 20; ++i) source->pump(keyboard, 100);
        FAIL() << "a hung-up terminal must end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitCode, 128 + SIGHUP);
    }
}

// A wait, in a child process with the program's signal handlers: what the child ends with
// tells how its wait ended. An alarm ends a child that never wakes; a child ended by SIGQUIT
// leaves no core.
enum WaitEnd { kNoKey = 10, kGotKey = 11, kEnded = 12 };

int waitInChild(int slave, void (*beforeWait)(), int timeoutMs) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        installMachineSignalHandlers();
        beforeWait();
        Keyboard keyboard;
        TerminalKeySource source(slave);
        try {
            source.pump(keyboard, timeoutMs);
        } catch (const ProgramEnd& end) {
            _exit(end.exitCode == 128 + SIGTERM ? kEnded : 1);
        }
        _exit(keyboard.hasKey() ? kGotKey : kNoKey);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST_F(PtyKeySourceTest, AWaitWithoutLimitWakesForSignalsThatCameJustBeforeIt) {
    struct Case {
        const char* what;
        void (*beforeWait)();
        int end;
    };
    const Case cases[] = {
        {"a resize: back without a key, to redraw", [] { raise(SIGWINCH); }, kNoKey},
        {"a resume", [] { raise(SIGCONT); }, kNoKey},
        {"an ending signal, noted while the program worked", [] { raise(SIGTERM); }, kEnded},
    };
    for (const Case& c : cases) EXPECT_EQ(waitInChild(slave, c.beforeWait, KeySource::kUntilInput), c.end) << c.what;
}

TEST_F(PtyKeySourceTest, AWaitWithoutLimitEndsWithTheKey) {
    type("k");
    EXPECT_EQ(waitInChild(
                  slave, [] {}, KeySource::kUntilInput),
              kGotKey);
}

// A device's look for keys within its work (the printer's check for Ctrl-Break) takes the key
// and leaves the noted signal to the next wait for a key.
TEST_F(PtyKeySourceTest, ALookForKeysWithALimitLeavesANotedSignalForLater) {
    type("k");
    EXPECT_EQ(waitInChild(
                  slave, [] { raise(SIGTERM); }, 0),
              kGotKey);
}

TEST_F(PtyKeySourceTest, ASecondEndingSignalOrSigquitEndsAtOnce) {
    struct Case {
        const char* what;
        void (*beforeWait)();
        int signal;
    };
    const Case cases[] = {
        {"a second SIGTERM", [] { raise(SIGTERM), raise(SIGTERM); }, SIGTERM},
        {"SIGINT after SIGHUP", [] { raise(SIGHUP), raise(SIGINT); }, SIGINT},
        {"SIGQUIT, the first", [] { raise(SIGQUIT); }, SIGQUIT},
    };
    for (const Case& c : cases) EXPECT_EQ(waitInChild(slave, c.beforeWait, 0), -c.signal) << c.what;
}

}  // namespace
