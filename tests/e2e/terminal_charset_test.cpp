// SPDX-License-Identifier: MIT
// The real program in a terminal whose locale is not UTF-8, and in one without colours: the
// bytes it sends are the locale's, its frames the terminal's line-drawing set, its look
// monochrome where there are no colours.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/file_and_shell_text.h"
#include "tests/support/private_locale.h"
#include "tests/support/screen_cells.h"
#include "tests/support/tmux_session.h"
#include "tests/support/wav_analysis.h"

namespace {

constexpr int kTimeoutMs = 15000;

class TerminalCharset : public ::testing::Test {
protected:
    void TearDown() override { tmux.reset(); }
    // A locale of the test's own, so that the system needs none installed.
    bool buildLocale(const std::string& name, const std::string& source, const std::string& charmap) {
        return buildPrivateLocale(folder + "/locales", name, source, charmap);
    }
    // Starts the program once every byte the pane receives is being recorded in "sent".
    void startRecorded(const std::string& environment, const std::string& arguments = "") {
        const std::string go = shellQuoted(folder + "/go");
        tmux = std::make_unique<TmuxSession>("while [ ! -e " + go + " ]; do sleep 0.02; done; exec env " + environment +
                                             " " + QUORVEX_BINARY + " --sound=none --drive-a=" + shellQuoted(folder) +
                                             arguments);
        const std::string pipe = "tmux -L " + tmux->socketName() + " pipe-pane -t main " +
                                 shellQuoted("cat > " + shellQuoted(folder + "/sent"));
        ASSERT_EQ(std::system(pipe.c_str()), 0);
        std::ofstream(folder + "/go") << "";
        ASSERT_TRUE(tmux->waitFor("Label Disk", kTimeoutMs)) << tmux->capture();
    }
    std::string sentBytes() {
        tmux->sendKeys("q");
        int status = -1;
        EXPECT_TRUE(tmux->waitForExit(kTimeoutMs, &status));
        EXPECT_EQ(status, 0);
        tmux.reset();  // the pipe's reader has its last bytes once the pane is gone
        return readFile(folder + "/sent");
    }

    TemporaryFolder scratch;
    const std::string folder = scratch.path();
    std::unique_ptr<TmuxSession> tmux;
};

TEST_F(TerminalCharset, ALatin1LocaleGetsLatin1TextAndTheTerminalsLineDrawing) {
    if (!buildLocale("de_DE.ISO-8859-1", "de_DE", "ISO-8859-1")) GTEST_SKIP() << "no localedef";
    startRecorded("-u COLORTERM LOCPATH=" + shellQuoted(folder + "/locales") +
                  " LC_ALL=de_DE.ISO-8859-1 TERM=xterm-256color");
    // The frames are drawn in the line-drawing set while the menu shows.
    EXPECT_EQ(tmux->capture().substr(0, 4), "lqqq") << tmux->capture();
    const std::string sent = sentBytes();
    ASSERT_FALSE(sent.empty());
    // The frame's top left corner and the line after it, in xterm's line-drawing set.
    EXPECT_NE(sent.find("\x1b(0lqqq"), std::string::npos);
    // The label size field's one quarter is Latin-1's byte, not UTF-8's two.
    EXPECT_NE(sent.find("5\xBC~ 3x1~"), std::string::npos);
    EXPECT_EQ(sent.find("\xC2\xBC"), std::string::npos);
    EXPECT_EQ(sent.find("\xE2\x94"), std::string::npos) << "no UTF-8 box drawing";
    EXPECT_EQ(sent.find("\xE2\x95"), std::string::npos) << "no UTF-8 box drawing";
}

// A Latin-1 terminal sends a typed a-umlaut as one byte; the label has code page 437's.
TEST_F(TerminalCharset, TypingInALatin1LocaleReachesTheLabelInTheCodePage) {
    if (!buildLocale("de_DE.ISO-8859-1", "de_DE", "ISO-8859-1")) GTEST_SKIP() << "no localedef";
    const std::string printer = folder + "/labels.prn";
    startRecorded(
        "-u COLORTERM LOCPATH=" + shellQuoted(folder + "/locales") + " LC_ALL=de_DE.ISO-8859-1 TERM=xterm-256color",
        " --printer=" + shellQuoted(printer));
    tmux->sendKeys("n");
    ASSERT_TRUE(tmux->waitFor("Name", kTimeoutMs)) << tmux->capture();
    const std::string typed =
        "tmux -L " + tmux->socketName() + " send-keys -t main -H 4b e4 53 45";  // K, a-umlaut, S, E
    ASSERT_EQ(std::system(typed.c_str()), 0);
    tmux->sendKeys("Enter");
    tmux->sendKeys("b");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (readFile(printer).find("K\x84SE") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(readFile(printer).find("K\x84SE"), std::string::npos) << tmux->capture();
    EXPECT_NE(sentBytes().find("K\xE4SE"), std::string::npos) << "echoed and shown in Latin-1";
}

TEST_F(TerminalCharset, AUtf8LocaleGetsUtf8Frames) {
    startRecorded("-u COLORTERM LC_ALL=C.UTF-8 TERM=xterm-256color");
    const std::string sent = sentBytes();
    EXPECT_NE(sent.find("\xE2\x94\x8C\xE2\x94\x80"), std::string::npos) << "the corner and a line in UTF-8";
    EXPECT_EQ(sent.find("\x1b(0"), std::string::npos) << "no line-drawing set";
}

// A VT100 has no colours: the menu takes the monochrome look, as --mono shows it.
TEST_F(TerminalCharset, ATerminalWithoutColoursGetsTheMonochromeLook) {
    startRecorded("-u COLORTERM -u NO_COLOR TERM=vt100");
    const ScreenCells screen(tmux->capture(true));
    const CapturedCell title = screen.at(1, 26), corner = screen.at(1, 1);
    EXPECT_EQ(title.character, "Q");
    EXPECT_EQ(title.foreground, "39");
    EXPECT_EQ(title.background, "49");
    EXPECT_EQ(corner.character, "┌");
    EXPECT_EQ(corner.foreground, "39");
    const std::string sent = sentBytes();
    EXPECT_EQ(sent.find("\x1b[0;96;"), std::string::npos) << "no colour was sent";
}

}  // namespace
