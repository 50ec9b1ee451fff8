// SPDX-License-Identifier: MIT
// What a catalogue row costs as the catalogue grows: 1,000 and 5,000 rows added one at a time
// (as a batch adds them) to a CSV file, an HTML page and an SQLite database, each disk with a
// dozen files (two names most disks share, ten of their own): the bytes the process handed to write() (wchar of /proc/self/io) and the time.
// The baseline is the way a row used to be added: the whole file read and written again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/scratch_folder.h"
#include "host/catalogue/catalogue_file.h"
#include "host/catalogue/store/catalogue_store.h"

namespace {

std::string folder() { return bench_files::scratchFolder("catalogue-rows-bench"); }

// The bytes this process has handed to write() so far.
double bytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

CatalogueRow diskRow(int i) {
    CatalogueRow row;
    row.source = "box/" + std::to_string(i) + ".img";
    row.system = "pc";
    row.label = "DISK" + std::to_string(i);
    row.labelledAt = "2027-01-02T03:04:05Z";
    row.summary = DiskSummary{12, 78000, 1380000, "1994-03-21"};
    row.hashes = ImageHashes{1474560, "0badf00d", std::string(32, 'a'), std::string(40, 'b'), {}, {},
                             {},      {},         std::string(40, 'b')};
    // Two names most disks have, ten of the disk's own.
    for (int f = 0; f < 12; ++f) {
        const std::string name = f == 0   ? "README.TXT"
                                 : f == 1 ? "INSTALL.EXE"
                                          : "F" + std::to_string(i * 7919 % 100003) + "X" + std::to_string(f) + ".DAT";
        row.files.push_back({"\\" + name, name, name, 1000u * (f + 1), "1994-03-21 09:15:00", false});
    }
    return row;
}

template <typename AddRow>
void addRows(benchmark::State& state, const std::string& path, AddRow add) {
    const int rows = static_cast<int>(state.range(0));
    double bytes = 0, seconds = 0;
    for (auto _ : state) {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path + end);
        const double before = bytesWritten();
        const auto start = std::chrono::steady_clock::now();
        add(rows);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes = bytesWritten() - before;
        state.SetIterationTime(seconds);
    }
    state.counters["MB_written"] = bytes / 1e6;
    state.counters["B_per_row"] = bytes / rows;
    state.counters["us_per_row"] = seconds * 1e6 / rows;
}

void fileRows(benchmark::State& state, CatalogueFormat format, const char* name) {
    const std::string path = folder() + "/" + name;
    addRows(state, path, [&](int rows) {
        for (int i = 0; i < rows; ++i) addCatalogueRows(path, format, {diskRow(i)});
    });
}

void BM_CsvRows(benchmark::State& state) { fileRows(state, CatalogueFormat::csv, "box.csv"); }
void BM_HtmlRows(benchmark::State& state) { fileRows(state, CatalogueFormat::html, "box.html"); }

void BM_SqliteRows(benchmark::State& state) {
    const std::string path = folder() + "/box.sqlite";
    addRows(state, path, [&](int rows) {
        std::string refusal;
        auto store = CatalogueStore::open(path, refusal);
        for (int i = 0; i < rows; ++i) store->record(diskRow(i), SourceStamp{1474560, i});
    });
}

// The baseline: the whole CSV read and written again for each row.
void BM_CsvRowsRewritingTheWholeFile(benchmark::State& state) {
    const std::string path = folder() + "/whole.csv";
    addRows(state, path, [&](int rows) {
        for (int i = 0; i < rows; ++i) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            const std::string next = withRowAdded(CatalogueFormat::csv, text.str(), diskRow(i));
            std::ofstream(path + ".new") << next;
            std::filesystem::rename(path + ".new", path);
        }
    });
}

BENCHMARK(BM_CsvRows)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HtmlRows)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteRows)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvRowsRewritingTheWholeFile)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
