// SPDX-License-Identifier: MIT
// A box of 360 KB floppies labelled in batch mode from a deflated zip and from a solid 7z,
// against the same images given one by one in the same run, the fastest of three runs each
// taken in turn: the time ratio (the zip's goal: at most 2, its members inflated only as far as
// the listings read), and the bytes the program read against the archive's size (from
// /proc/PID/io before the child is reaped). And the peak memory of a gzip'd 64 MiB image against
// the image's size plus the peak of the same image raw. And how long a bomb takes to be refused.
// QUORVEX_BENCH_DISKS sets the number of disks (default 1000 for the zip, a fifth for the
// 7z), QUORVEX_BENCH_BIG_MIB the size of the large image (default 64); QUORVEX_BENCH_SMALL=1
// (as CI runs it) makes them 100 and 16.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/scratch_folder.h"

namespace {

using bench_run::ChildRun;

constexpr size_t kFloppyBytes = 368640;

const std::string& folder() { return bench_files::scratchFolder("archive-pass-bench"); }

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

bool small() { return envNumber("QUORVEX_BENCH_SMALL", 0) > 0; }
int zipDisks() { return envNumber("QUORVEX_BENCH_DISKS", small() ? 100 : 1000); }
int sevenZipDisks() { return std::max(2, zipDisks() / 5); }

void run(const std::string& command) {
    const std::string full = "cd " + folder() + " && { MTOOLS_SKIP_CHECK=1 " + command + "; } >/dev/null 2>&1";
    if (std::system(full.c_str()) != 0) std::abort();
}

std::string imageName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "disk%04d.img", i);
    return name;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every disk differs (serial number and 8 KB of noise in its free space), as real ones do,
// so that a solid archive cannot fold them into one.
void makeFloppies() {
    static const bool made = [] {
        run("mkfs.fat -C -n BOX template.img 360 && head -c 20000 /dev/urandom > f && mcopy -i template.img f "
            "::DATA.BIN");
        const std::string image = readAll(folder() + "/template.img");
        if (image.size() != kFloppyBytes) std::abort();
        std::mt19937 noise(42);
        std::filesystem::create_directories(folder() + "/box");
        for (int i = 1; i <= zipDisks(); ++i) {
            std::string disk = image;
            for (int b = 0; b < 4; ++b) disk[39 + b] = static_cast<char>(i >> (8 * b));
            for (size_t at = 200000; at < 208192; ++at) disk[at] = static_cast<char>(noise());
            std::ofstream(folder() + "/box/" + imageName(i), std::ios::binary) << disk;
        }
        run("cd box && zip -q -1 ../box.zip disk*.img");
        std::string few;
        for (int i = 1; i <= sevenZipDisks(); ++i) few += " " + imageName(i);
        run("cd box && 7zz a -bd -ms=on ../box.7z" + few);
        return true;
    }();
    (void)made;
}

ChildRun runQuorvex(const std::vector<std::string>& disks) {
    return bench_run::runQuorvex(disks, folder() + "/labels.prn");
}

std::vector<std::string> rawDisks(int count) {
    std::vector<std::string> disks;
    for (int i = 1; i <= count; ++i) disks.push_back(folder() + "/box/" + imageName(i));
    return disks;
}

// What libarchive itself needs to unpack the whole archive, as bsdtar (libarchive's own tool)
// does it.
double unpackSeconds(const std::string& archive) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(("bsdtar -xOf " + archive + " >/dev/null").c_str()) != 0) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The archive's stack against its images given one by one, in the same run.
void archivePass(benchmark::State& state, const char* archive, int disks) {
    makeFloppies();
    const std::string path = folder() + "/" + archive;
    ChildRun raw, packed;
    double unpack = 0;
    for (auto _ : state) {
        const std::vector<ChildRun> best =
            bench_run::fastestOf(3, {[&] { return runQuorvex(rawDisks(disks)); }, [&] { return runQuorvex({path}); }});
        raw = best[0];
        packed = best[1];
        unpack = unpackSeconds(path);
        state.SetIterationTime(packed.seconds);
    }
    // Not a skip: the figures of a run that lost disks are the ones to see.
    state.counters["exit_status"] = raw.status != 0 ? 100 + raw.status : packed.status;
    const double archiveBytes = static_cast<double>(std::filesystem::file_size(path));
    state.counters["disks"] = disks;
    state.counters["raw_s"] = raw.seconds;
    state.counters["unpack_s"] = unpack;
    state.counters["time_vs_raw"] = packed.seconds / raw.seconds;
    state.counters["beyond_unpack_vs_raw"] = (packed.seconds - unpack) / raw.seconds;
    state.counters["read_vs_archive"] = packed.bytesRead / archiveBytes;
    state.counters["peak_MiB"] = packed.peakMiB;
}

void BM_ZipStack(benchmark::State& state) { archivePass(state, "box.zip", zipDisks()); }
void BM_SolidSevenZipStack(benchmark::State& state) { archivePass(state, "box.7z", sevenZipDisks()); }

// A FAT16 image of QUORVEX_BENCH_BIG_MIB filled with noise, so that it is as large unpacked
// as it says, gzip'd; the same image raw is the baseline, read in place.
void BM_GzipPeakMemory(benchmark::State& state) {
    const int mib = envNumber("QUORVEX_BENCH_BIG_MIB", small() ? 16 : 64);
    static const bool made = [mib] {
        run("mkfs.fat -C -F 16 -n BIG big.img " + std::to_string(mib * 1024) + " && head -c " +
            std::to_string(mib / 2) +
            "M /dev/urandom > noise && mcopy -i big.img noise ::NOISE.BIN && gzip -1 -k big.img");
        return true;
    }();
    (void)made;
    ChildRun raw, packed;
    for (auto _ : state) {
        raw = runQuorvex({folder() + "/big.img"});
        packed = runQuorvex({folder() + "/big.img.gz"});
        state.SetIterationTime(packed.seconds);
    }
    if (raw.status != 0 || packed.status != 0) state.SkipWithError("the large image was not labelled");
    state.counters["image_MiB"] = mib;
    state.counters["baseline_MiB"] = raw.peakMiB;
    state.counters["peak_MiB"] = packed.peakMiB;
    state.counters["peak_vs_image_plus_baseline"] = packed.peakMiB / (mib + raw.peakMiB);
}

// A GiB of zeros (a quarter in the small run) as a 7z and as an xz stream: how long the
// program takes to refuse each, by name, at the limit (the goal: within 2 s whatever the size).
void BM_BombRefusal(benchmark::State& state) {
    const int mib = small() ? 256 : 1024;
    static const bool made = [mib] {
        const std::string zeros = "head -c " + std::to_string(mib) + "M /dev/zero";
        run(zeros + " | 7zz a -bd -sizeros.img bomb.7z && " + zeros + " | xz -0 -T0 > bomb.img.xz");
        return true;
    }();
    (void)made;
    ChildRun sevenZip, xz;
    for (auto _ : state) {
        sevenZip = runQuorvex({folder() + "/bomb.7z"});
        xz = runQuorvex({folder() + "/bomb.img.xz"});
        state.SetIterationTime(sevenZip.seconds + xz.seconds);
    }
    state.counters["unpacked_MiB"] = mib;
    state.counters["sevenzip_refused_s"] = sevenZip.seconds;
    state.counters["xz_refused_s"] = xz.seconds;
    state.counters["refused_exit"] = sevenZip.status == 1 && xz.status == 1 ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_BombRefusal)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ZipStack)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SolidSevenZipStack)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_GzipPeakMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
