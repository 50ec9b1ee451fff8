// SPDX-License-Identifier: MIT
// A stack of ImageDisk or TeleDisk images labelled in batch mode against the same stack of
// raw images, both measured in the same run, the best of five runs each: the ratio is what
// converting through the libdsk helper costs. A stack of Amiga ADFs against raw PC disks of
// the same size: what the Amiga reader costs against the FAT one. QUORVEX_BENCH_SMALL=1 makes
// the stacks small, for CI.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/scratch_folder.h"
#include "tests/support/amiga_disk_writer.h"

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

// A 1.44 MB disk with a dozen files, in each kept form; an 880 KB PC disk and an Amiga disk
// with the same five files. The stacks are hard links to them.
void makeDisks() {
    static const bool made = [] {
        run("mkfs.fat -C -n STACKED disk.img 1440");
        for (int i = 0; i < 12; ++i)
            run("head -c " + std::to_string(3000 * (i + 1)) + " /dev/urandom > f && mcopy -i disk.img f ::FILE" +
                std::to_string(i) + ".DAT");
        run("dsktrans -otype imd disk.img disk.imd");
        run("dsktrans -otype tele disk.img disk.td0");
        run("mkfs.fat -C -n STACKED pc880.img 880");
        AmigaDiskPlan amiga;
        amiga.volumeName = "Stacked";
        for (int i = 0; i < 5; ++i) {
            const std::string contents(3000 * (i + 1), static_cast<char>('a' + i));
            amiga.root.push_back(amigaFile("File" + std::to_string(i) + ".dat", contents));
            std::ofstream(folder() + "/f", std::ios::binary) << contents;
            run("mcopy -i pc880.img f ::FILE" + std::to_string(i) + ".DAT");
        }
        const std::vector<uint8_t> adf = writeAmigaDisk(amiga).bytes;
        std::ofstream(folder() + "/amiga.adf", std::ios::binary)
            .write(reinterpret_cast<const char*>(adf.data()), static_cast<std::streamsize>(adf.size()));
        return true;
    }();
    (void)made;
}

// Hard links named 0001.extension up, to the disk in file.
std::vector<std::string> stack(const std::string& file, const std::string& extension, int count) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.%s", i, extension.c_str());
        const std::string path = folder() + "/" + name;
        if (::access(path.c_str(), F_OK) != 0 && ::link((folder() + "/" + file).c_str(), path.c_str()) != 0)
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

struct Stack {
    std::string file;  // the disk the stack is made of, and the stack's extension
    std::string extension;
};

void stackAgainstRaw(benchmark::State& state, const Stack& raw, const Stack& other, int count) {
    makeDisks();
    if (small()) count = 20;
    const std::vector<std::string> rawStack = stack(raw.file, raw.extension, count),
                                   otherStack = stack(other.file, other.extension, count);
    double rawSeconds = 0, otherSeconds = 0;
    for (auto _ : state) {
        // The best of a few runs each, taken in turn: one run of a second or less is at the
        // mercy of whatever else the machine does.
        rawSeconds = otherSeconds = 1e9;
        for (int run = 0; run < kRunsEach; ++run) {
            const double r = batchSeconds(rawStack), o = batchSeconds(otherStack);
            if (r < 0 || o < 0) {
                state.SkipWithError("quorvex --batch did not label every disk");
                return;
            }
            rawSeconds = std::min(rawSeconds, r);
            otherSeconds = std::min(otherSeconds, o);
        }
        state.SetIterationTime(otherSeconds);
    }
    state.counters["disks"] = count;
    state.counters["raw_s"] = rawSeconds;
    state.counters["ratio_to_raw"] = otherSeconds / rawSeconds;
}

const Stack kRaw1440{"disk.img", "img"};

}  // namespace

BENCHMARK_CAPTURE(stackAgainstRaw, imageDisk1000, kRaw1440, Stack{"disk.imd", "imd"}, 1000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(stackAgainstRaw, teleDisk300, kRaw1440, Stack{"disk.td0", "td0"}, 300)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(stackAgainstRaw, amigaAdf1000, Stack{"pc880.img", "880.img"}, Stack{"amiga.adf", "adf"}, 1000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
