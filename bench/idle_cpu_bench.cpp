// SPDX-License-Identifier: MIT
// CPU time the real program uses while it sits idle at the menu, in a pseudo-terminal of
// 80 x 25: it should sleep in the kernel until a key comes, cost next to nothing and wake up
// not at all (voluntary context switches of all its threads while it waits).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kIdleSeconds = 3;

struct Child {
    pid_t pid = -1;
    int master = -1;
};

Child startInPty() {
    Child child;
    child.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (child.master < 0 || grantpt(child.master) != 0 || unlockpt(child.master) != 0) return child;
    const std::string slaveName = ptsname(child.master);
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    child.pid = fork();
    if (child.pid == 0) {
        setsid();
        const int slave = open(slaveName.c_str(), O_RDWR);
        ioctl(slave, TIOCSCTTY, 0);
        ioctl(slave, TIOCSWINSZ, &size);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        close(child.master);
        setenv("TERM", "xterm-256color", 1);
        execl(QUORVEX_BINARY, QUORVEX_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Reads what the program writes for a while, so that it never blocks on a full terminal.
std::string drain(int master, int milliseconds) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return text;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) > 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) return text;
            text.append(buffer, static_cast<size_t>(n));
        }
    }
}

// CPU time of a process so far, in seconds: the scheduler's count in nanoseconds where the
// kernel keeps one, else user plus system time in clock ticks.
double cpuSeconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    if (schedstat >> nanoseconds) return nanoseconds / 1e9;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) ticks += std::stod(field);
        if (index == 15) break;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// How often the process has gone to sleep and been woken, summed over its threads.
long wakeUps(pid_t pid) {
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

void IdleCpu(benchmark::State& state) {
    double idleCpu = 0;
    long idleWakeUps = 0;
    for (auto _ : state) {
        Child child = startInPty();
        if (child.pid <= 0) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        drain(child.master, 1000);  // start-up and the first draw
        const double before = cpuSeconds(child.pid);
        const long wakeUpsBefore = wakeUps(child.pid);
        drain(child.master, kIdleSeconds * 1000);
        idleCpu = cpuSeconds(child.pid) - before;
        idleWakeUps = wakeUps(child.pid) - wakeUpsBefore;
        if (write(child.master, "q", 1) != 1) kill(child.pid, SIGTERM);
        drain(child.master, 500);
        int status = 0;
        waitpid(child.pid, &status, 0);
        close(child.master);
    }
    state.counters["idle_cpu_ms_per_s"] = idleCpu * 1000.0 / kIdleSeconds;
    state.counters["idle_cpu_percent"] = idleCpu * 100.0 / kIdleSeconds;
    state.counters["idle_wake_ups_per_s"] = static_cast<double>(idleWakeUps) / kIdleSeconds;
}

}  // namespace

BENCHMARK(IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);
