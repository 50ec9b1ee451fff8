#include "platform/printer/spooler_sink.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/unique_fd.h"
#include "platform/printer/printer_errors.h"

extern char** environ;

namespace {

struct SpawnSettings {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    explicit SpawnSettings(int inputFd) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
        // The spooler's chatter ("request id is ...") would land in the middle of the screen.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_init(&attributes);
        // This program ignores SIGPIPE; the spooler gets the ordinary behaviour back.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
};

// How the job's process ended: true for exit status 0.
bool reapSucceeded(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SpoolerSink : public PrinterSink {
public:
    explicit SpoolerSink(std::string command) : command_(std::move(command)) {}
    ~SpoolerSink() override { close(); }

    void write(std::string_view bytes) override {
        if (pid_ < 0) startJob();
        const int error = writeAllBytes(inputFd_.get(), bytes);
        if (error == 0) return;
        // The run stops here; the error stop's wait for a key must not report the job again.
        endJob();
        raisePrinterWriteFailure(printerMessageForErrno(error));
    }

    void idle() override {
        if (pid_ < 0) return;
        if (!endJob()) raiseFailure("Device fault", failure_at::printerJobEnd);
    }

    void close() override {
        if (pid_ >= 0) endJob();
    }

private:
    void startJob() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) raisePrinterOpenFailure();
        UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
        pid_t pid = -1;
        int result = 0;
        {
            SpawnSettings settings(readEnd.get());
            const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
            result = posix_spawn(&pid, "/bin/sh", &settings.actions, &settings.attributes,
                                 const_cast<char* const*>(argv), environ);
        }
        readEnd.reset();
        if (result != 0) raisePrinterOpenFailure();
        pid_ = pid;
        inputFd_ = std::move(writeEnd);
    }

    // Closes the job's input, waits for the spooler and tells whether it succeeded.
    bool endJob() {
        inputFd_.reset();
        const pid_t pid = pid_;
        pid_ = -1;
        return reapSucceeded(pid);
    }

    std::string command_;
    pid_t pid_ = -1;
    UniqueFd inputFd_;
};

}  // namespace

std::unique_ptr<PrinterSink> makeSpoolerSink(const std::string& command) {
    return std::make_unique<SpoolerSink>(command);
}
