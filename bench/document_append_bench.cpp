// SPDX-License-Identifier: MIT
// The wait after a one-label print run on a document that already holds many labels: the
// document must be complete when the menu is back, however long it has grown.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/label_stream.h"
#include "bench/scratch_folder.h"
#include "platform/documents/document_printer.h"

namespace {

using namespace bench_stream;

std::string scratchFolder() { return bench_files::scratchFolder("append-bench"); }

// A document of labels printed in an earlier session, made once per size.
std::string documentOf(int labels, const char* extension) {
    const std::string path = scratchFolder() + "/labels-" + std::to_string(labels) + extension;
    std::filesystem::remove(path);
    auto sink = openDocumentPrinter(printerTargetOf(path));
    const std::string label = label3x1();
    for (int i = 0; i < labels; ++i) sink->write(label);
    sink->close();
    return path;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A new session on the document: the printer opens at the run's first byte, the document is
// brought up to date at the wait for a key that follows. Each iteration works on a fresh copy.
void oneLabelRun(benchmark::State& state, const char* extension) {
    const int labels = static_cast<int>(state.range(0));
    const std::string original = documentOf(labels, extension);
    const std::string path = scratchFolder() + "/session" + extension;
    const std::string label = label3x1();
    double openMs = 0, firstWaitMs = 0, secondWaitMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        auto sink = openDocumentPrinter(printerTargetOf(path));
        openMs += msSince(start);
        sink->write(label);
        start = std::chrono::steady_clock::now();
        sink->idle();
        firstWaitMs += msSince(start);
        sink->write(label);
        start = std::chrono::steady_clock::now();
        sink->idle();
        secondWaitMs += msSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = openMs / n;
    state.counters["wait_ms"] = firstWaitMs / n;        // after the session's first one-label run
    state.counters["next_wait_ms"] = secondWaitMs / n;  // after its second
    state.counters["doc_KB"] = static_cast<double>(std::filesystem::file_size(original)) / 1024.0;
}

void BM_PdfOneLabelRun(benchmark::State& state) { oneLabelRun(state, ".pdf"); }
void BM_PngOneLabelRun(benchmark::State& state) { oneLabelRun(state, ".png"); }
BENCHMARK(BM_PdfOneLabelRun)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngOneLabelRun)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
