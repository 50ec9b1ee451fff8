// SPDX-License-Identifier: MIT
// A 1.44 MB floppy kept as flux: an SCP of three revolutions a track (the disk's speed
// swinging 3 %, every transition up to 8 % of a cell off) and an HFE, each decoded whole in the
// program against a memcpy and a zlib crc32 of the same file in the same run (the clock
// recovery's goal: 300 MB/s of SCP or more; the HFE's, whose cells need none: 1 GB/s); an Amiga
// high-density disk of random sectors as the same SCP; the SCP read through drive A (the sealed
// helper); and the label of each through the whole batch process against the same disk raw and
// one read of the file (the goal: the label beyond the read at most 3 times the raw disk's).
// QUORVEX_BENCH_SMALL=1 (as CI runs it) takes fewer runs of each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/scratch_folder.h"
#include "platform/disk_images/flux/flux_image.h"
#include "platform/drives/drive_map.h"
#include "platform/machine.h"
#include "tests/support/amiga_flux_writer.h"
#include "tests/support/mfm_flux_writer.h"

namespace {

std::string scratchFolder() { return bench_files::scratchFolder("flux-bench"); }

bool small() {
    const char* value = std::getenv("QUORVEX_BENCH_SMALL");
    return value != nullptr && *value != '\0' && *value != '0';
}

void run(const std::string& command) {
    const std::string full = "cd " + scratchFolder() + " && { MTOOLS_SKIP_CHECK=1 " + command + "; } >/dev/null 2>&1";
    if (std::system(full.c_str()) != 0) std::abort();
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A 1.44 MB disk with 40 files of random bytes, raw, as SCP and as HFE.
const std::string& fluxFile(const char* kind) {
    static const bool made = [] {
        run("mkfs.fat -C -n BENCH disk.img 1440");
        for (int i = 0; i < 40; ++i)
            run("head -c 20000 /dev/urandom > f && mcopy -i disk.img f ::FILE" + std::to_string(i) + ".DAT");
        const std::string raw = readAll(scratchFolder() + "/disk.img");
        std::ofstream(scratchFolder() + "/disk.scp", std::ios::binary)
            << flux_writer::scpImage(raw, flux_writer::k1440K, 3, {0.03, 0.08, 1});
        std::ofstream(scratchFolder() + "/disk.hfe", std::ios::binary)
            << flux_writer::hfeImage(raw, flux_writer::k1440K);
        return true;
    }();
    (void)made;
    static const std::string scp = readAll(scratchFolder() + "/disk.scp");
    static const std::string hfe = readAll(scratchFolder() + "/disk.hfe");
    return std::string(kind) == "scp" ? scp : hfe;
}

const std::string& amigaFluxFile() {
    static const std::string scp = [] {
        std::string adf(1802240, '\0');
        for (size_t i = 0; i < adf.size(); ++i) adf[i] = static_cast<char>(std::rand());
        return flux_writer::amigaScpImage(adf, flux_writer::kAmigaHD, 3, {0.03, 0.08, 1});
    }();
    return scp;
}

template <class Work>
double fastestSeconds(int runs, Work work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The file copied and checksummed once each, the fastest of a few runs: what reading it at all costs.
void baselines(benchmark::State& state, const std::string& file, double decodeSeconds) {
    std::vector<char> copy(file.size());
    const double memcpySeconds = fastestSeconds(3, [&] {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
    });
    const double crcSeconds = fastestSeconds(
        3, [&] { benchmark::DoNotOptimize(::crc32_z(0, reinterpret_cast<const Bytef*>(file.data()), file.size())); });
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["decode_MB_per_s"] = static_cast<double>(file.size()) / 1e6 / decodeSeconds;
    state.counters["memcpy_ms"] = memcpySeconds * 1e3;
    state.counters["crc32_ms"] = crcSeconds * 1e3;
    state.counters["vs_memcpy"] = decodeSeconds / memcpySeconds;
    state.counters["vs_crc32"] = decodeSeconds / crcSeconds;
}

void decodeFile(benchmark::State& state, const std::string& file, uint32_t sectors) {
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FluxDecoding decoded = decodeFluxImage(reinterpret_cast<const uint8_t*>(file.data()), file.size());
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!decoded.sectors || decoded.sectors->sectorCount() != sectors) state.SkipWithError("misread");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    baselines(state, file, fastest);
}

void decode(benchmark::State& state, const char* kind) { decodeFile(state, fluxFile(kind), 2880); }

void decodeAmiga(benchmark::State& state) { decodeFile(state, amigaFluxFile(), 3520); }

void readThroughDrive(benchmark::State& state) {
    fluxFile("scp");
    resetVirtualPc();
    mapDrive('A', scratchFolder() + "/disk.scp");
    for (auto _ : state) {
        const DriveReading reading = readDriveDirectory('A');
        if (reading.fault != DriveFault::none || reading.listing.entries.size() != 40) state.SkipWithError("misread");
        benchmark::DoNotOptimize(reading);
    }
}

// One read of the file from the page cache into memory of the reader's own.
double readSeconds(const std::string& path) {
    std::vector<char> buffer(readAll(path).size());
    return fastestSeconds(small() ? 3 : 5, [&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        for (size_t done = 0; fd >= 0 && done < buffer.size();) {
            const ssize_t n = ::pread(fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(done));
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (fd >= 0) ::close(fd);
    });
}

// The labels of the disk raw, as SCP and as HFE, each through the whole batch process.
void BM_FluxLabel(benchmark::State& state) {
    fluxFile("scp");
    const std::string folder = scratchFolder();
    using bench_run::ChildRun;
    std::vector<ChildRun> best;
    for (auto _ : state) {
        best = bench_run::fastestOf(small() ? 3 : 5, {[&] { return bench_run::runQuorvex({folder + "/disk.img"}); },
                                                      [&] { return bench_run::runQuorvex({folder + "/disk.scp"}); },
                                                      [&] { return bench_run::runQuorvex({folder + "/disk.hfe"}); }});
        state.SetIterationTime(best[1].seconds);
    }
    if (best[0].status != 0 || best[1].status != 0 || best[2].status != 0)
        state.SkipWithError("quorvex --batch did not label the disk");
    const double scpRead = readSeconds(folder + "/disk.scp"), hfeRead = readSeconds(folder + "/disk.hfe");
    state.counters["raw_s"] = best[0].seconds;
    state.counters["scp_s"] = best[1].seconds;
    state.counters["hfe_s"] = best[2].seconds;
    state.counters["scp_read_s"] = scpRead;
    state.counters["scp_beyond_read_vs_raw"] = (best[1].seconds - scpRead) / best[0].seconds;
    state.counters["hfe_beyond_read_vs_raw"] = (best[2].seconds - hfeRead) / best[0].seconds;
}

BENCHMARK_CAPTURE(decode, scp1440K, "scp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, hfe1440K, "hfe")->Unit(benchmark::kMillisecond);
BENCHMARK(decodeAmiga)->Name("decode/scpAmigaHD")->Unit(benchmark::kMillisecond);
BENCHMARK(readThroughDrive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FluxLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
