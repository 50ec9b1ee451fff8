// SPDX-License-Identifier: MIT
// A program run to its end as a user waits for it: its wall time, its exit status, the bytes
// it read (from /proc/PID/io while it is a zombie, before it is reaped) and the peak memory of
// it and of what it waited for (wait4's maximum resident set).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace bench_run {

struct ChildRun {
    int status = -1;  // the exit status; -1 when it was killed or never started
    double seconds = 0;
    double bytesRead = 0;
    double peakMiB = 0;
};

inline double bytesReadBy(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
        double value = 0;
        io >> value;
        if (key == "rchar:") return value;
    }
    return 0;
}

// words[0] is the program; its standard error goes to /dev/null.
inline ChildRun runChild(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.bytesRead = bytesReadBy(pid);
    int raw = 0;
    rusage usage{};
    ::wait4(pid, &raw, 0, &usage);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return result;
}

// quorvex in batch mode on those disks, printing to printer.
inline ChildRun runQuorvex(const std::vector<std::string>& disks, const std::string& printer = "/dev/null") {
    std::vector<std::string> words = {QUORVEX_BINARY, "--batch", "--printer=" + printer};
    for (const std::string& disk : disks) words.push_back("--drive-a=" + disk);
    return runChild(std::move(words));
}

// Several runs of each, taken in turn, so that whatever else the machine does falls on both
// alike: the fastest of each, with its status and peak (a failed run's status is kept).
inline std::vector<ChildRun> fastestOf(int runs, const std::vector<std::function<ChildRun()>>& each) {
    std::vector<ChildRun> best(each.size(), ChildRun{0, 1e9, 0, 0});
    for (int r = 0; r < runs; ++r) {
        for (size_t i = 0; i < each.size(); ++i) {
            const ChildRun run = each[i]();
            const int status = best[i].status != 0 ? best[i].status : run.status;
            if (run.seconds < best[i].seconds) best[i] = run;
            best[i].status = status;
        }
    }
    return best;
}

}  // namespace bench_run
