// SPDX-License-Identifier: MIT
// --find over a catalogue of 1,000 disks of 100 files each (100,000 files): the whole process
// of quorvex, against the sqlite3 program running the same query on the same file, and grep
// over a text dump of the names (the baselines). A prefix pattern takes the index; a pattern
// that begins with * cannot, and reads every name.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/scratch_folder.h"
#include "host/catalogue/store/catalogue_store.h"

namespace {

constexpr int kDisks = 1000;
constexpr int kFilesPerDisk = 100;

std::string folder() { return bench_files::scratchFolder("catalogue-find-bench"); }

// Made once: the catalogue and, for grep, its names a line each.
const std::string& catalogue() {
    static const std::string path = [] {
        const std::string db = folder() + "/box.sqlite";
        std::string refusal;
        auto store = CatalogueStore::open(db, refusal);
        if (!store) std::abort();
        std::ofstream dump(folder() + "/names.txt");
        for (int d = 0; d < kDisks; ++d) {
            CatalogueRow row;
            row.source = "box/" + std::to_string(d) + ".img";
            row.label = "DISK" + std::to_string(d);
            row.labelledAt = "2027-01-02T00:00:00Z";
            row.summary = DiskSummary{kFilesPerDisk, 0, 0, ""};
            for (int f = 0; f < kFilesPerDisk; ++f) {
                const std::string name =
                    "F" + std::to_string(d) + "X" + std::to_string(f) + (f % 10 == 0 ? ".EXE" : ".DAT");
                row.files.push_back({"\\" + name, name, name, 100, "", false});
                dump << row.source << '\t' << name << '\n';
            }
            store->record(row, std::nullopt);
        }
        return db;
    }();
    return path;
}

void runCommand(benchmark::State& state, const std::string& command) {
    catalogue();
    for (auto _ : state)
        if (std::system((command + " >/dev/null").c_str()) < 0) state.SkipWithError("could not run");
}

void BM_QuorvexFindPrefix(benchmark::State& state) {
    runCommand(state, std::string(QUORVEX_BINARY) + " --catalog=" + catalogue() + " '--find=f999x*'");
}
void BM_Sqlite3CliPrefix(benchmark::State& state) {
    runCommand(state, "sqlite3 " + catalogue() +
                          " \"SELECT source, label, path FROM files JOIN disks ON disks.id = disk"
                          " WHERE name_folded GLOB 'f999x*' OR original_folded GLOB 'f999x*'\"");
}
void BM_QuorvexFindSuffix(benchmark::State& state) {
    runCommand(state, std::string(QUORVEX_BINARY) + " --catalog=" + catalogue() + " '--find=*.exe'");
}
void BM_Sqlite3CliSuffix(benchmark::State& state) {
    runCommand(state, "sqlite3 " + catalogue() +
                          " \"SELECT source, label, path FROM files JOIN disks ON disks.id = disk"
                          " WHERE name_folded GLOB '*.exe' OR original_folded GLOB '*.exe'\"");
}
void BM_GrepDumpSuffix(benchmark::State& state) { runCommand(state, "grep -i '\\.exe$' " + folder() + "/names.txt"); }

BENCHMARK(BM_QuorvexFindPrefix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3CliPrefix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvexFindSuffix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3CliSuffix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepDumpSuffix)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
