// SPDX-License-Identifier: MIT
#include "platform/printer/spooler_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// How long a stopped job may take to go after SIGTERM before it is killed.
constexpr int kTerminateGraceMs = 1000;
// Without a process descriptor (old kernels) the end of a job is looked for this often.
constexpr std::chrono::milliseconds kReapPollInterval{20};

struct SpawnSettings {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSettings(int inputFd, int errorFd) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
        // The spooler's chatter ("request id is ...") would land in the middle of the screen;
        // its complaints are kept to say why a job failed.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
        posix_spawnattr_init(&attributes);
        // This program ignores SIGPIPE; the spooler gets the ordinary behaviour back.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        // A group of its own, so that a job that hangs can be ended with all its commands.
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
};

struct Pipe {
    UniqueFd readEnd;
    UniqueFd writeEnd;
    bool make() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        readEnd = UniqueFd(fds[0]);
        writeEnd = UniqueFd(fds[1]);
        return true;
    }
};

void makeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

UniqueFd SpoolerProcess::start(const std::string& command) {
    Pipe input;
    Pipe errors;
    if (!input.make() || !errors.make()) return UniqueFd();
    errorTail_.clear();
    pid_t pid = -1;
    int result = 0;
    {
        SpawnSettings settings(input.readEnd.get(), errors.writeEnd.get());
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        result = posix_spawn(&pid, "/bin/sh", &settings.actions, &settings.attributes, const_cast<char* const*>(argv),
                             environ);
    }
    if (result != 0) {
        errno = result;
        return UniqueFd();
    }
    pid_ = pid;
    status_ = 0;
    pidFd_ = UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    errors_ = std::move(errors.readEnd);
    makeNonBlocking(errors_.get());
    makeNonBlocking(input.writeEnd.get());
    return std::move(input.writeEnd);
}

bool SpoolerProcess::reap(int flags) {
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid_, &status, flags);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    // Reaped here, or already gone (ECHILD): either way there is no process left to wait for.
    status_ = got == pid_ ? status : 0;
    pid_ = -1;
    pidFd_ = UniqueFd();
    readErrors();
    return true;
}

bool SpoolerProcess::waitForEnd(PrinterClock::time_point deadline) {
    for (;;) {
        if (reap(WNOHANG)) return true;
        if (PrinterClock::now() >= deadline) return false;
        if (pidFd_.get() >= 0) {
            waitForPrinter(pidFd_.get(), POLLIN, deadline, chatter());
        } else {
            waitForPrinter(-1, 0, std::min(PrinterClock::now() + kReapPollInterval, deadline), chatter());
        }
    }
}

void SpoolerProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    if (pidFd_.get() >= 0) {
        pollfd ended{pidFd_.get(), POLLIN, 0};
        while (::poll(&ended, 1, kTerminateGraceMs) < 0 && errno == EINTR) {
        }
    }
    if (!reap(WNOHANG)) {
        ::kill(-pid_, SIGKILL);
        reap(0);
    }
}

std::string SpoolerProcess::endingText() const {
    if (WIFSIGNALED(status_)) {
        const int signal = WTERMSIG(status_);
        return "was ended by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
    }
    return "exited with status " + std::to_string(WIFEXITED(status_) ? WEXITSTATUS(status_) : 0);
}

bool SpoolerProcess::succeeded() const { return WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

PrinterChatter SpoolerProcess::chatter() {
    return PrinterChatter{errors_.get(), [this] { readErrors(); }};
}

void SpoolerProcess::readErrors() {
    if (errors_.get() >= 0) errorTail_.readFrom(errors_.get());
}

std::string SpoolerProcess::lastErrorLines() {
    readErrors();
    return errorTail_.lastLines(3);
}
