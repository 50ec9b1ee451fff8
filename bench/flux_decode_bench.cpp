// SPDX-License-Identifier: MIT
// Decoding a 1.44 MB floppy kept as flux: an SCP of three revolutions a track (the disk's
// speed swinging 3 %, every transition up to 8 % of a cell off) and an HFE, each decoded to
// its sectors in the program, and the SCP read through drive A (the sealed helper); and an
// Amiga high-density disk of random sectors as the same SCP, as many cells a track.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/scratch_folder.h"
#include "platform/disk_images/flux/flux_image.h"
#include "platform/drives/drive_map.h"
#include "platform/machine.h"
#include "tests/support/amiga_flux_writer.h"
#include "tests/support/mfm_flux_writer.h"

namespace {

std::string scratchFolder() { return bench_files::scratchFolder("flux-bench"); }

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

// A 1.44 MB disk with 40 files of random bytes, as SCP and as HFE.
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

void decodeFile(benchmark::State& state, const std::string& file, uint32_t sectors) {
    for (auto _ : state) {
        FluxDecoding decoded = decodeFluxImage(reinterpret_cast<const uint8_t*>(file.data()), file.size());
        if (!decoded.sectors || decoded.sectors->sectorCount() != sectors) state.SkipWithError("misread");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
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

BENCHMARK_CAPTURE(decode, scp1440K, "scp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, hfe1440K, "hfe")->Unit(benchmark::kMillisecond);
BENCHMARK(decodeAmiga)->Name("decode/scpAmigaHD")->Unit(benchmark::kMillisecond);
BENCHMARK(readThroughDrive)->Unit(benchmark::kMillisecond);

}  // namespace
