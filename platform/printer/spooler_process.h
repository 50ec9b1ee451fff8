// SPDX-License-Identifier: MIT
// One spooler job's process: /bin/sh -c COMMAND in a process group of its own, reading the job
// from a pipe, its standard error kept, its standard output dropped.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/posix/unique_fd.h"
#include "platform/printer/error_tail.h"
#include "platform/printer/printer_wait.h"

class SpoolerProcess {
public:
    SpoolerProcess() = default;
    ~SpoolerProcess() { stop(); }
    SpoolerProcess(const SpoolerProcess&) = delete;
    SpoolerProcess& operator=(const SpoolerProcess&) = delete;

    // The write end of the job's pipe (non-blocking), or an invalid one with errno set when
    // the process could not be started.
    UniqueFd start(const std::string& command);
    bool running() const { return pid_ > 0; }

    // After the job's input is closed: true once the process has ended, false at the deadline.
    // Ctrl-C raises BreakRequest, as in any printer wait.
    bool waitForEnd(PrinterClock::time_point deadline);
    // Ends the whole job at once: SIGTERM to its group, SIGKILL if it lingers.
    void stop();

    // "exited with status 127", "was ended by signal 9 (Killed)"; what its last wait gave.
    std::string endingText() const;
    bool succeeded() const;
    // Its standard error is read whenever a wait of the job's is under way.
    PrinterChatter chatter();
    std::string lastErrorLines();

private:
    bool reap(int flags);
    void readErrors();

    pid_t pid_ = -1;
    UniqueFd pidFd_;
    UniqueFd errors_;
    ErrorTail errorTail_;
    int status_ = 0;
};
