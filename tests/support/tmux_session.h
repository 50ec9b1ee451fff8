// SPDX-License-Identifier: MIT
// A detached tmux session on a private server, for tests that need a real terminal. It works
// without a controlling terminal or standard input, so it runs under ctest as root in CI.
#pragma once

#include <string>
#include <vector>

class TmuxSession {
public:
    // Starts shellCommand (run by /bin/sh) in a fresh pane of width x height.
    explicit TmuxSession(const std::string& shellCommand, int width = 80, int height = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // tmux send-keys names: "Enter", "Escape", "F1", "q", "C-c".
    void sendKeys(const std::string& tmuxKeyNames);
    // Text sent as it is (send-keys -l).
    void sendLiteral(const std::string& text);
    // Text pasted as a terminal pastes it: bracketed when the program asked for that, line
    // feeds sent as carriage returns (paste-buffer -p).
    void paste(const std::string& text);
    // The visible pane, one line per row; with escapes, the colours as SGR sequences (capture-pane -e).
    std::string capture(bool withEscapes = false);
    // Polls the pane until text appears; false after the timeout.
    bool waitFor(const std::string& text, int timeoutMs = 10000);
    // True once the command has ended; *status receives its exit status (128 + N for signal N).
    // The pane keeps what the command left on it, cursor included.
    // Files the command writes can go in folder(), a fresh folder removed with the session.
    bool waitForExit(int timeoutMs, int* status);
    void resize(int width, int height);
    // True once the pane has rung the bell.
    bool bellSeen();

    // The cursor of the pane, 1-based.
    int cursorRow();
    int cursorColumn();
    // One tmux format evaluated for the pane (display-message -p).
    std::string format(const std::string& tmuxFormat);
    const std::string& socketName() const { return socket_; }
    const std::string& folder() const { return folder_; }

private:
    std::string run(const std::vector<std::string>& arguments, int* status = nullptr);

    std::string socket_;
    std::string folder_;
};
