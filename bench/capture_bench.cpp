// SPDX-License-Identifier: MIT
// The whole capture (DIR, SORT, the listing file read back) of a full 2.88 MB floppy image
// and of a host folder of 100,000 files, with the process's peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/scratch_folder.h"
#include "platform/dos.h"
#include "platform/drives/drive_map.h"
#include "platform/machine.h"
#include "program/capture/listing_capture.h"
#include "program/state/app_state.h"

namespace {

// Builds a full floppy image and a crowded host folder, then times captureListing on each inside
// this process. fullImage and bigFolder make their data at the first call and return the same path
// afterwards. captureOf sets up the virtual machine, maps the data as drive A and a scratch folder
// as drive C, and only then enters the timed loop. The benchmark argument, 0 or 1, becomes
// AppState.sortListing.
std::string scratchFolder() { return bench_files::scratchFolder("capture-bench"); }

void run(const std::string& command) {
    if (std::system(("MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null 2>&1").c_str()) != 0) std::abort();
}

// 2.88 MB, its 240 root entries used by files that fill the disk.
std::string fullImage() {
    static const std::string image = [] {
        const std::string folder = scratchFolder() + "/full";
        std::filesystem::create_directories(folder);
        const std::string path = scratchFolder() + "/full.img";
        run("mkfs.fat -C -r 240 -n FULL " + path + " 2880");
        std::string sources;
        // 239 files of 11 clusters each next to the label: every root entry used, the disk nearly full.
        for (int i = 0; i < 239; ++i) {
            const std::string file = folder + "/FILE" + std::to_string(i) + ".DAT";
            // resize_file needs an existing file, so an empty one is created first and then
            // extended with zeros. With 1 KB clusters, 11264 bytes are 11 clusters, and 239 files
            // take 2,692,096 of the disk's 2,949,120 bytes.
            std::fclose(std::fopen(file.c_str(), "wb"));
            std::filesystem::resize_file(file, 11264);
            sources += " " + file;
        }
        run("mcopy -i " + path + sources + " ::");
        return path;
    }();
    return image;
}

std::string bigFolder() {
    static const std::string folder = [] {
        const std::string path = scratchFolder() + "/many";
        std::filesystem::create_directories(path);
        for (int i = 0; i < 100000; ++i) {
            const std::string name = path + "/report-" + std::to_string(i) + ".txt";
            // The files stay empty. Each descriptor is closed at once, as 100,000 open ones would
            // pass the usual process limit.
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) std::abort();
            ::close(fd);
        }
        return path;
    }();
    return folder;
}

// This is a high-water mark for the whole process: it never falls, even after memory is freed.
long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void captureOf(benchmark::State& state, const std::string& driveA, int sorted) {
    resetVirtualPc();
    fixDosSystemDate(DosDate{1992, 10, 7});
    initAppState();
    const std::string driveC = scratchFolder() + "/c";
    std::filesystem::create_directories(driveC);
    mapDrive('A', driveA);
    mapDrive('C', driveC);
    // Taken after the data and drives are ready, so the growth leaves out their setup. It is 0
    // when the captures stay below a peak reached earlier in the process.
    const long before = peakKilobytes();
    for (auto _ : state) {
        AppState.sortListing = static_cast<int16_t>(sorted);
        captureListing();
        benchmark::DoNotOptimize(AppState.fileCount);
    }
    state.counters["files"] = AppState.fileCount;
    state.counters["peak_rss_MB"] = peakKilobytes() / 1024.0;
    state.counters["peak_growth_MB"] = (peakKilobytes() - before) / 1024.0;
}

void BM_CaptureFull288Image(benchmark::State& state) {
    captureOf(state, fullImage(), static_cast<int>(state.range(0)));
}
void BM_CaptureFolderOf100000(benchmark::State& state) {
    captureOf(state, bigFolder(), static_cast<int>(state.range(0)));
}

BENCHMARK(BM_CaptureFull288Image)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Three fixed iterations bound the time spent on the large folder; for the floppy image the
// library chooses the number.
BENCHMARK(BM_CaptureFolderOf100000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
