// SPDX-License-Identifier: MIT
#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/file_and_shell_text.h"

namespace {

// Drives a tmux server of its own through the tmux command line. The constructor writes a
// configuration and starts one detached session, main; the later calls go through run, which names
// the private socket, to runProgram, which forks a tmux client and collects its output. Nothing is
// pushed back from the pane, so the waits poll: waitFor looks at the screen, waitForExit at a
// status file in the session's folder. The destructor stops the server and then removes that
// folder.
std::string uniqueSocketName() {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, the counter the sessions
    // within one program.
    return "quorvex-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
}

std::string makeFolder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X in place, so pattern itself becomes the path returned. An unset
    // or empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvex-tmux-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Runs a program with standard input from /dev/null and returns what it wrote to standard output.
std::string runProgram(const std::vector<std::string>& arguments, int* status) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        int nullFd = open("/dev/null", O_RDWR);
        dup2(nullFd, 0);
        dup2(out[1], 1);
        dup2(nullFd, 2);
        close(out[0]);
        close(out[1]);
        // Tests may themselves be started inside a tmux pane; without this the client would take
        // itself for a nested one.
        unsetenv("TMUX");
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit leaves alone the exit handlers and unwritten stdio buffers copied from the parent,
        // which exit would run and flush a second time. 127 is the shell's status for a command
        // not found.
        _exit(127);
    }
    // While the parent holds the write end open, read never reports the end of the output and the
    // loop below would hang.
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    int raw = 0;
    // Waiting comes after reading: a child with more output than the pipe holds blocks until it is
    // read, and would never exit.
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TmuxSession::TmuxSession(const std::string& shellCommand, int width, int height)
    : socket_(uniqueSocketName()), folder_(makeFolder()) {
    std::string config = folder_ + "/tmux.conf";
    {
        // The inner block closes the file, and so flushes it, before tmux starts and reads it.
        std::ofstream file(config);
        // With escape-time 0 a lone Escape reaches the program at once instead of being held as
        // the possible start of a longer key. The alert-bell hook sets @bell to 1 and nothing sets
        // it back, so a bell stays on record for bellSeen.
        file << "set -g remain-on-exit on\n"
                "set -g default-terminal xterm-256color\n"
                "set -g status off\n"
                "set -g history-limit 0\n"
                "set -g escape-time 0\n"
                "set -g monitor-bell on\n"
                "set -g bell-action any\n"
                "set -g @bell 0\n"
                "set-hook -g alert-bell 'set -g @bell 1'\n";
    }
    // The status goes to a file written by a wrapping shell, which then keeps the pane alive:
    // tmux can mark a pane dead before it has the exit status, and a dead pane gets a line of
    // tmux's own that scrolls the screen and moves the cursor. A signal shows as 128 + N.
    std::string wrapped = "/bin/sh -c " + shellQuoted(shellCommand) + "; echo $? > " +
                          shellQuoted(folder_ + "/exit-status") + "; exec sleep 86400";
    int status = 0;
    // tmux's pane is a UTF-8 terminal, and the program is told so whatever locale the tests
    // run in; a test of another locale sets LC_ALL for its command.
    run({"-f", config, "new-session", "-d", "-s", "main", "-e", "LANG=C.UTF-8", "-e", "LC_ALL=", "-e",
         "LC_CTYPE=", "-x", std::to_string(width), "-y", std::to_string(height), wrapped},
        &status);
    if (status != 0) throw std::runtime_error("tmux new-session failed for " + socket_);
}

TmuxSession::~TmuxSession() {
    // run can throw, and an exception leaving a destructor would end the whole test program.
    try {
        run({"kill-server"});
        const std::string removeFolder = "rm -rf " + shellQuoted(folder_);
        if (std::system(removeFolder.c_str()) != 0) {
        }
    } catch (...) {
        // A session that cannot be taken down leaves its server and folder; the test goes on.
    }
}

std::string TmuxSession::run(const std::vector<std::string>& arguments, int* status) {
    std::vector<std::string> full{"tmux", "-L", socket_};
    full.insert(full.end(), arguments.begin(), arguments.end());
    return runProgram(full, status);
}

// The string goes to tmux as a single argument, so one call sends one named key; a string that
// names no key is typed as characters.
void TmuxSession::sendKeys(const std::string& tmuxKeyNames) { run({"send-keys", "-t", "main", tmuxKeyNames}); }

void TmuxSession::sendLiteral(const std::string& text) { run({"send-keys", "-t", "main", "-l", text}); }

void TmuxSession::paste(const std::string& text) {
    // The -- lets text that begins with a dash through as text, not options. The paste below
    // deletes the buffer with -d.
    run({"set-buffer", "-b", "test-paste", "--", text});
    run({"paste-buffer", "-p", "-d", "-b", "test-paste", "-t", "main"});
}

std::string TmuxSession::capture(bool withEscapes) {
    std::vector<std::string> arguments{"capture-pane", "-p", "-t", "main"};
    if (withEscapes) arguments.push_back("-e");
    return run(arguments);
}

bool TmuxSession::waitFor(const std::string& text, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The pane is looked at before the clock, so even a timeout of 0 gets one look. Rows are
        // joined by line feeds, so a text broken across two rows isn't found.
        if (capture().find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        sleepMs(20);
    }
}

// The outer shell set up in the constructor writes the status. The command runs in an inner shell,
// so an exit in it ends only that one and the status is still written.
bool TmuxSession::waitForExit(int timeoutMs, int* status) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string statusFile = folder_ + "/exit-status";
    for (;;) {
        std::ifstream file(statusFile);
        std::string text;
        // The shell creates the file before echo fills it, so an empty one means not yet.
        if (file && std::getline(file, text) && !text.empty()) {
            if (status) *status = std::atoi(text.c_str());
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        sleepMs(20);
    }
}

void TmuxSession::resize(int width, int height) {
    run({"resize-window", "-t", "main", "-x", std::to_string(width), "-y", std::to_string(height)});
}

bool TmuxSession::bellSeen() {
    // Both values come in one string, such as "10" when only the hook's record is set; a 1 in
    // either place counts.
    std::string state = format("#{@bell}#{window_bell_flag}");
    return state.find('1') != std::string::npos;
}

// tmux counts from 0: a cursor_y of 4 is row 5.
int TmuxSession::cursorRow() { return std::atoi(format("#{cursor_y}").c_str()) + 1; }

int TmuxSession::cursorColumn() { return std::atoi(format("#{cursor_x}").c_str()) + 1; }

std::string TmuxSession::format(const std::string& tmuxFormat) {
    std::string text = run({"display-message", "-p", "-t", "main", tmuxFormat});
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}
