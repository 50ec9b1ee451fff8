// SPDX-License-Identifier: MIT
// A folder of QUORVEX_BENCH_FILES files (default 100,000) as drive A, labelled by the whole
// batch process, against `find | sort` of the same folder in the same run, the fastest of five
// runs each taken in turn (three with QUORVEX_BENCH_SMALL=1, as CI runs it): the ratios of their
// times (the goal: at most 2.5) and of their peak memory (the goal: at most 2). The goals are
// for 100,000 files: in a smaller folder the program's own start weighs more.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/child_run.h"
#include "bench/scratch_folder.h"

namespace {

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

bool small() { return envNumber("QUORVEX_BENCH_SMALL", 0) > 0; }
int fileCount() { return envNumber("QUORVEX_BENCH_FILES", 100000); }

// Files of a few bytes each, named as a tool's output would be: their host names need aliases.
const std::string& bigFolder() {
    static const std::string folder = [] {
        const std::string path = bench_files::scratchFolder("folder-drive-bench") + "/Big Folder";
        std::filesystem::create_directories(path);
        for (int i = 0; i < fileCount(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/report-%06d.txt", i);
            const int fd = ::open((path + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, name, static_cast<size_t>(i % 13)) < 0) std::abort();
            ::close(fd);
        }
        return path;
    }();
    return folder;
}

void BM_FolderOfManyFiles(benchmark::State& state) {
    const std::string& folder = bigFolder();
    const std::string baseline = "find '" + folder + "' | sort > /dev/null";
    std::vector<bench_run::ChildRun> best;
    for (auto _ : state) {
        best = bench_run::fastestOf(small() ? 3 : 5, {[&] { return bench_run::runQuorvex({folder}); },
                                                      [&] {
                                                          return bench_run::runChild({"/bin/sh", "-c", baseline});
                                                      }});
        state.SetIterationTime(best[0].seconds);
    }
    if (best[0].status != 0 || best[1].status != 0) state.SkipWithError("the folder was not labelled or listed");
    state.counters["files"] = fileCount();
    state.counters["find_sort_s"] = best[1].seconds;
    state.counters["time_vs_find_sort"] = best[0].seconds / best[1].seconds;
    state.counters["us_a_file"] = best[0].seconds * 1e6 / fileCount();
    state.counters["peak_MiB"] = best[0].peakMiB;
    state.counters["find_sort_peak_MiB"] = best[1].peakMiB;
    state.counters["peak_vs_find_sort"] = best[0].peakMiB / best[1].peakMiB;
}

}  // namespace

BENCHMARK(BM_FolderOfManyFiles)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
