// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/display/screen_view.h"
#include "platform/terminal/cell_encoding.h"
#include "platform/terminal/terminal_key_source.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_presenter.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_type.h"

namespace {

// A terminal with fewer colours than the PC's eight backgrounds gets the monochrome look.
constexpr int kPcColours = 8;

// The terminal as the machine sees it: the presenter, told of resizes and resumes, and at the
// end the last frame shown and the terminal's modes put back.
class TerminalConnection : public Presenter {
public:
    explicit TerminalConnection(const TerminalAbilities& abilities)
        : output_(STDOUT_FILENO),
          presenter_(output_, colourDepthFor(std::getenv("COLORTERM"), std::getenv("TERM")),
                     noColourAsked(std::getenv("NO_COLOR")) || abilities.colours < kPcColours,
                     CellEncoding(localeCharset(), {abilities.lineDrawingPairs, abilities.enterLineDrawing,
                                                    abilities.leaveLineDrawing, abilities.prepareLineDrawing})) {
        output_.write(kPasteModeOn);
    }

    void present(const VideoAdapter& video, CursorPosition cursor) override {
        if (takeRedrawRequest()) {
            // Resumed after Ctrl-Z, the terminal had its modes put back for the shell.
            output_.write(kPasteModeOn);
            presenter_.invalidate();
        }
        presenter_.present(video, cursor);
    }
    void ringBell() override { presenter_.ringBell(); }
    void showStatusLine(const std::string& text) override {
        statusLine = text;
        presenter_.showStatusLine(text);
    }
    bool screenHidden() const override { return presenter_.screenHidden(); }
    void restore() override {
        if (!rawModeOn()) return;
        // The closing screen stays in view with the cursor where the program left it.
        present(screenMemory(), screenCursor());
        presenter_.restore();
        // Ended by a signal, the program leaves the screen as it was; the shell goes on below
        // it rather than over the menu at the cursor.
        if (pendingEndSignal()) output_.write(kPlainTerminalBelowScreen);
        leaveRawMode();
    }

private:
    FdTerminalOutput output_;
    TerminalPresenter presenter_;
};

}  // namespace

std::string terminalMissing() {
    const bool in = isatty(STDIN_FILENO) != 0, out = isatty(STDOUT_FILENO) != 0;
    if (in && out) return {};
    if (!in && !out) return "standard input and output are not a terminal";
    return in ? "standard output is not a terminal" : "standard input is not a terminal";
}

std::string terminalTypeProblem() { return cursorMotionMissing(std::getenv("TERM")); }

std::string attachTerminal(const TerminalSlots& machine) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return "standard input and output must be a terminal";
    installTerminalSignalHandlers(machine.releases);
    if (!enterRawMode(STDIN_FILENO)) return "standard input and output must be a terminal";
    std::unique_ptr<Presenter>& presenter = *machine.presenter;
    const std::string statusLine = presenter->statusLine;  // set up before the terminal came
    presenter = std::make_unique<TerminalConnection>(terminalAbilities(std::getenv("TERM")));
    presenter->showStatusLine(statusLine);
    *machine.keys = std::make_unique<TerminalKeySource>(STDIN_FILENO, localeCharset());
    return {};
}
