// SPDX-License-Identifier: MIT
// A stack of ImageDisk or TeleDisk images labelled in batch mode against the same stack of
// raw images, both measured in the same run, the best of five runs each: the ratio is what
// converting through the libdsk helper costs. QUORVEX_BENCH_SMALL=1 makes the stacks small,
// for CI.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/scratch_folder.h"

extern char** environ;

namespace {

const std::string& folder() { return bench_files::scratchFolder("image-stack-bench"); }

bool small() {
    const char* value = std::getenv("QUORVEX_BENCH_SMALL");
    return value != nullptr && *value != '\0' && *value != '0';
}

void run(const std::string& command) {
    const std::string full = "cd " + folder() + " && { MTOOLS_SKIP_CHECK=1 " + command + "; } >/dev/null 2>&1";
    if (std::system(full.c_str()) != 0) std::abort();
}

// A 1.44 MB disk with a dozen files, in each kept form; the stacks are hard links to it.
void makeDisks() {
    static const bool made = [] {
        run("mkfs.fat -C -n STACKED disk.img 1440");
        for (int i = 0; i < 12; ++i)
            run("head -c " + std::to_string(3000 * (i + 1)) + " /dev/urandom > f && mcopy -i disk.img f ::FILE" +
                std::to_string(i) + ".DAT");
        run("dsktrans -otype imd disk.img disk.imd");
        run("dsktrans -otype tele disk.img disk.td0");
        return true;
    }();
    (void)made;
}

std::vector<std::string> stack(const std::string& extension, int count) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.%s", i, extension.c_str());
        const std::string path = folder() + "/" + name;
        if (::access(path.c_str(), F_OK) != 0 && ::link((folder() + "/disk." + extension).c_str(), path.c_str()) != 0)
            std::abort();
        paths.push_back(path);
    }
    return paths;
}

// Seconds for the whole batch run; negative when it did not label every disk.
double batchSeconds(const std::vector<std::string>& disks) {
    const std::string printed = folder() + "/labels.prn";
    std::remove(printed.c_str());
    std::vector<std::string> words = {QUORVEX_BINARY, "--batch", "--printer=" + printed, "L3"};
    for (const std::string& disk : disks) words.push_back("--drive-a=" + disk);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, QUORVEX_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

constexpr int kRunsEach = 5;

void stackAgainstRaw(benchmark::State& state, const std::string& extension, int count) {
    makeDisks();
    if (small()) count = 20;
    const std::vector<std::string> raw = stack("img", count), converted = stack(extension, count);
    double rawSeconds = 0, convertedSeconds = 0;
    for (auto _ : state) {
        // The best of a few runs each, taken in turn: one run of a second or less is at the
        // mercy of whatever else the machine does.
        rawSeconds = convertedSeconds = 1e9;
        for (int run = 0; run < kRunsEach; ++run) {
            const double r = batchSeconds(raw), c = batchSeconds(converted);
            if (r < 0 || c < 0) {
                state.SkipWithError("quorvex --batch did not label every disk");
                return;
            }
            rawSeconds = std::min(rawSeconds, r);
            convertedSeconds = std::min(convertedSeconds, c);
        }
        state.SetIterationTime(convertedSeconds);
    }
    state.counters["disks"] = count;
    state.counters["raw_s"] = rawSeconds;
    state.counters["ratio_to_raw"] = convertedSeconds / rawSeconds;
}

}  // namespace

BENCHMARK_CAPTURE(stackAgainstRaw, imageDisk1000, "imd", 1000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(stackAgainstRaw, teleDisk300, "td0", 300)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
