// SPDX-License-Identifier: MIT
// Reading a 1.44 MB floppy's directory as a collection keeps it: raw, ImageDisk, TeleDisk,
// CopyQM (through the libdsk helper process), gzip'd, zipped and in a 7z archive.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/scratch_folder.h"
#include "platform/drives/drive_map.h"
#include "platform/machine.h"

namespace {

// Compares the time to read one disk's directory across seven stored forms. All forms derive from
// a single image, built once per process with external tools, so differences come from the
// container and not the content. Each case maps its file to drive A before timing, then reads the
// directory repeatedly and checks the result.
std::string scratchFolder() { return bench_files::scratchFolder("formats-bench"); }

void run(const std::string& command) {
    // The braces make the redirection cover the whole command, chains included.
    const std::string full = "cd " + scratchFolder() + " && { MTOOLS_SKIP_CHECK=1 " + command + "; } >/dev/null 2>&1";
    if (std::system(full.c_str()) != 0) std::abort();
}

// A 1.44 MB disk with 40 files, then every kept form of it.
void makeDisks() {
    static const bool made = [] {
        run("mkfs.fat -C -n BENCH disk.img 1440");
        for (int i = 0; i < 40; ++i)
            run("head -c 20000 /dev/urandom > f && mcopy -i disk.img f ::FILE" + std::to_string(i) + ".DAT");
        run("dsktrans -otype imd disk.img disk.imd");
        run("dsktrans -otype tele disk.img disk.td0");
        run("dsktrans -otype copyqm disk.img disk.cqm");
        // Written through -c so that disk.img stays for the two archives below and for the raw
        // case.
        run("gzip -c disk.img > disk.img.gz");
        run("zip -q disk.zip disk.img");
        run("bsdtar --format 7zip -cf disk.7z disk.img");
        return true;
    }();
    (void)made;
}

void readDisk(benchmark::State& state, const char* file) {
    makeDisks();
    resetVirtualPc();
    mapDrive('A', scratchFolder() + "/" + file);
    for (auto _ : state) {
        const DriveReading reading = readDriveDirectory('A');
        // 40 is the number of files makeDisks copies; change both together.
        if (reading.fault != DriveFault::none || reading.listing.entries.size() != 40) state.SkipWithError("misread");
        benchmark::DoNotOptimize(reading);
    }
}

// The string must name a file that makeDisks creates.
BENCHMARK_CAPTURE(readDisk, raw, "disk.img")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readDisk, imageDisk, "disk.imd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readDisk, teleDisk, "disk.td0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readDisk, copyQm, "disk.cqm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readDisk, gzip, "disk.img.gz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readDisk, zip, "disk.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readDisk, sevenZip, "disk.7z")->Unit(benchmark::kMillisecond);

}  // namespace
