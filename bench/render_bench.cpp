// SPDX-License-Identifier: MIT
// The virtual printer's speed: interpreting and rendering a 1,000-label stream.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/label_stream.h"
#include "bench/scratch_folder.h"
#include "platform/documents/document_printer.h"
#include "platform/documents/document_writer.h"
#include "platform/escp/interpreter.h"

namespace {

using namespace bench_stream;

// The first call builds the stream and later calls return the same string, so the benchmarks share
// one input and do not rebuild it at each iteration.
const std::string& thousandLabels() {
    static const std::string stream = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += label3x1();
        return s;
    }();
    return stream;
}

std::string scratchFile(const char* name) { return bench_files::scratchFolder("render-bench") + "/" + name; }

// On Linux ru_maxrss is in kilobytes, so 51,200 is reported as 50. It is the peak of the whole
// process and never falls: a benchmark run after a hungrier one shows at least that one's peak.
// Run one alone, by filter, to get its own figure.
void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Interpret1000Labels(benchmark::State& state) {
    size_t pages = 0;
    for (auto _ : state) {
        // A new interpreter for each iteration, so pages from earlier passes do not pile up and
        // the page count stays that of one stream.
        escp::Interpreter printer;
        printer.feed(thousandLabels());
        pages = printer.pages().size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["labels/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["pages"] = static_cast<double>(pages);
    reportPeakMemory(state);
}
BENCHMARK(BM_Interpret1000Labels)->Unit(benchmark::kMillisecond);

// A whole PDF written at once, as quorvex-render writes it.
void BM_RenderPdf1000Labels(benchmark::State& state) {
    const std::string pdf = scratchFile("labels.pdf");
    size_t pages = 0;
    for (auto _ : state) {
        escp::Interpreter printer;
        printer.feed(thousandLabels());
        // Each iteration writes to the same path, so the size read after the loop is that of a
        // single document.
        escp::writePdfDocument(printer.pages(), pdf);
        pages = printer.pages().size();
    }
    state.counters["labels/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
    // Multiplying the last page count by the iterations is exact, because every iteration feeds
    // the same stream.
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["PDF_KB"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1024.0;
    reportPeakMemory(state);
}
BENCHMARK(BM_RenderPdf1000Labels)->Unit(benchmark::kMillisecond);

// One full page of 11 labels as a 300-dpi PNG.
void BM_RenderPngPage(benchmark::State& state) {
    std::string page;
    for (int i = 0; i < 11; ++i) page += label3x1();
    // The page is interpreted once, before the loop, so only the writing of the PNG is timed.
    escp::Interpreter printer;
    printer.feed(page);
    const std::string png = scratchFile("labels.png");
    for (auto _ : state) escp::writePngDocument(printer.pages(), png, 0);
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    reportPeakMemory(state);
}
BENCHMARK(BM_RenderPngPage)->Unit(benchmark::kMillisecond);

// The whole 1,000-label stream as PNG pages, as quorvex-render writes them.
void BM_RenderPng1000Labels(benchmark::State& state) {
    escp::Interpreter printer;
    // Interpreted outside the timed loop too; unlike the PDF benchmark above, the labels/s here
    // leave out the cost of interpreting.
    printer.feed(thousandLabels());
    const std::string png = scratchFile("all.png");
    for (auto _ : state) escp::writePngDocument(printer.pages(), png, 0);
    state.counters["labels/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(printer.pages().size()) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    reportPeakMemory(state);
}
// UseRealTime bases the rates on wall-clock time, which also covers waiting and work on other
// threads that the main thread's CPU time would miss.
BENCHMARK(BM_RenderPng1000Labels)->Unit(benchmark::kMillisecond)->UseRealTime();

// The LPT1 sink at work: 20 print runs of 50 labels, the document brought up to date after each.
// "idle_ms" is the average wait the user has after a run; "last_idle_ms" the one after the 20th.
void sinkRuns(benchmark::State& state, const char* name) {
    const std::string path = scratchFile(name);
    std::string run;
    for (int i = 0; i < 50; ++i) run += label3x1();
    double idleSeconds = 0;
    double lastIdleSeconds = 0;
    for (auto _ : state) {
        auto sink = openDocumentPrinter(printerTargetOf(path));
        // Reset per iteration, so the counters describe the last iteration and not a sum over all
        // of them.
        idleSeconds = 0;
        for (int i = 0; i < 20; ++i) {
            sink->write(run);
            // The clock starts after write, so only the wait in idle is measured; the write still
            // counts in the benchmark's own time.
            const auto start = std::chrono::steady_clock::now();
            sink->idle();
            lastIdleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            idleSeconds += lastIdleSeconds;
        }
        sink->close();
    }
    // The sum over 20 runs becomes a mean in milliseconds: 0.5 seconds in all gives 25.
    state.counters["idle_ms"] = idleSeconds / 20 * 1000;
    state.counters["last_idle_ms"] = lastIdleSeconds * 1000;  // after the 1,000th label
    reportPeakMemory(state);
}
void BM_SinkPdf20Runs(benchmark::State& state) { sinkRuns(state, "sink.pdf"); }
void BM_SinkPng20Runs(benchmark::State& state) { sinkRuns(state, "sink.png"); }
// A single iteration is already 20 runs of 50, or 1,000 labels.
BENCHMARK(BM_SinkPdf20Runs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SinkPng20Runs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
