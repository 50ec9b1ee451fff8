// SPDX-License-Identifier: MIT
// A PDF continued session by session against the same labels printed in one run: the bytes
// the sessions make, as a ratio to the one run's, and the wait at each session's way out
// (the document's last update), the last sessions' median as a ratio to the first ones'.
// QUORVEX_BENCH_SESSIONS sets how many one-label sessions: 600 unless told, 60 with
// QUORVEX_BENCH_SMALL (as CI runs it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/label_stream.h"
#include "bench/scratch_folder.h"
#include "platform/documents/document_printer.h"

namespace {

int sessionCount() {
    const char* told = std::getenv("QUORVEX_BENCH_SESSIONS");
    const int n = told != nullptr ? std::atoi(told) : 0;
    if (n > 0) return n;
    return std::getenv("QUORVEX_BENCH_SMALL") != nullptr ? 60 : 600;
}

// The label of disk i: a heading of its own, so that sessions do not print the same text.
std::string labelOfDisk(int i) {
    std::string label = bench_stream::label3x1();
    const std::string heading = "WORK DISK 7";
    label.replace(label.find(heading), heading.size(), "DISK " + std::to_string(i));
    return label;
}

std::unique_ptr<PrinterSink> openSession(const std::string& path) {
    auto sink = openDocumentPrinter(printerTargetOf(path));
    sink->startLabelRun(LabelRun{LabelExtent{25200, 21600}, 12});  // 2x2 labels, cut every 12 lines
    return sink;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_PdfSessionsAgainstOneRun(benchmark::State& state) {
    const int sessions = sessionCount();
    const std::string folder = bench_files::scratchFolder("sessions-bench");
    const std::string continued = folder + "/sessions.pdf";
    const std::string oneRun = folder + "/one-run.pdf";
    std::vector<double> waitsMs;
    for (auto _ : state) {
        std::filesystem::remove(continued);
        std::filesystem::remove(oneRun);
        waitsMs.clear();
        for (int i = 1; i <= sessions; ++i) {
            auto sink = openSession(continued);
            sink->write(labelOfDisk(i));
            const auto start = std::chrono::steady_clock::now();
            sink->close();
            waitsMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        auto sink = openSession(oneRun);
        for (int i = 1; i <= sessions; ++i) sink->write(labelOfDisk(i));
        sink->close();
    }
    const size_t tenth = std::max<size_t>(5, waitsMs.size() / 10);
    const std::vector<double> first(waitsMs.begin(),
                                    waitsMs.begin() + static_cast<long>(std::min(tenth, waitsMs.size())));
    const std::vector<double> last(waitsMs.end() - static_cast<long>(std::min(tenth, waitsMs.size())), waitsMs.end());
    const double sessionBytes = static_cast<double>(std::filesystem::file_size(continued));
    const double oneRunBytes = static_cast<double>(std::filesystem::file_size(oneRun));
    state.counters["sessions"] = sessions;
    state.counters["sessions_KB"] = sessionBytes / 1024;
    state.counters["one_run_KB"] = oneRunBytes / 1024;
    state.counters["bytes_ratio"] = sessionBytes / oneRunBytes;  // goal: at most 2
    state.counters["first_wait_ms"] = median(first);
    state.counters["last_wait_ms"] = median(last);
    state.counters["wait_ratio"] = median(last) / median(first);  // goal: at most 1.5
}
BENCHMARK(BM_PdfSessionsAgainstOneRun)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
