// SPDX-License-Identifier: MIT
// Sessions continuing a PDF. BM_WholeSessionIntoALongDocument: the real program labelling one
// disk into a document of 1,000 pages against the same into one of 10, in the same run, taken
// in turns: the whole process's wall time as a ratio (goal: at most 1.2), and what a session
// writes (the document's growth, and the blocks the process sent to the disk; goal: at most
// 16 KB). BM_PdfSessionsAgainstOneRun: one-label sessions in this process against the same
// labels printed in one run: the bytes as a ratio to the one run's, and the wait at each
// session's way out, the last sessions' median as a ratio to the first ones'.
// QUORVEX_BENCH_SESSIONS sets how many one-label sessions: 600 unless told, 60 with
// QUORVEX_BENCH_SMALL (as CI runs it), which also times fewer whole sessions;
// QUORVEX_BENCH_BINARY runs another build of the program (an earlier one, to compare).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/label_stream.h"
#include "bench/scratch_folder.h"
#include "platform/documents/document_printer.h"

extern char** environ;

namespace {

bool small() { return std::getenv("QUORVEX_BENCH_SMALL") != nullptr; }

int sessionCount() {
    const char* told = std::getenv("QUORVEX_BENCH_SESSIONS");
    const int n = told != nullptr ? std::atoi(told) : 0;
    if (n > 0) return n;
    return small() ? 60 : 600;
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

// A document of this many pages, one session each, as a box labelled over many days makes it.
void makeDocument(const std::string& path, int pages) {
    std::filesystem::remove(path);
    for (int i = 1; i <= pages; ++i) {
        auto sink = openSession(path);
        sink->write(labelOfDisk(i));
        sink->close();
    }
}

struct Session {
    double ms = 0;
    double deviceKb = 0;  // blocks written by the process, as the kernel counts them
    double grownKb = 0;
};

// One run of the program: the sample disk labelled into the document.
Session wholeSession(const std::string& pdf) {
    const char* other = std::getenv("QUORVEX_BENCH_BINARY");
    std::string binary = other != nullptr ? other : QUORVEX_BINARY;
    std::vector<std::string> words = {binary, "--batch",
                                      "--drive-a=" + std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img",
                                      "--printer=" + pdf, "L3"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const uintmax_t before = std::filesystem::file_size(pdf);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    Session session;
    if (::posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return session;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    session.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    session.deviceKb = static_cast<double>(usage.ru_oublock) * 512 / 1024;
    session.grownKb = static_cast<double>(std::filesystem::file_size(pdf) - before) / 1024;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) session.ms = -1;
    return session;
}

void BM_WholeSessionIntoALongDocument(benchmark::State& state) {
    const std::string folder = bench_files::scratchFolder("sessions-bench");
    const std::string shortPdf = folder + "/ten-pages.pdf", longPdf = folder + "/thousand-pages.pdf";
    makeDocument(shortPdf, 10);
    makeDocument(longPdf, 1000);
    const int turns = small() ? 7 : 25;
    std::vector<double> shortMs, longMs, longDeviceKb, longGrownKb;
    // The sample disk's fonts go into each document once, before the sessions that are timed.
    wholeSession(shortPdf);
    wholeSession(longPdf);
    for (auto _ : state) {
        for (int i = 0; i < turns; ++i) {
            const Session a = wholeSession(shortPdf), b = wholeSession(longPdf);
            if (a.ms < 0 || b.ms < 0) {
                state.SkipWithError("a session did not label its disk");
                return;
            }
            shortMs.push_back(a.ms);
            longMs.push_back(b.ms);
            longDeviceKb.push_back(b.deviceKb);
            longGrownKb.push_back(b.grownKb);
        }
    }
    state.counters["short_ms"] = median(shortMs);
    state.counters["long_ms"] = median(longMs);
    state.counters["time_ratio"] = median(longMs) / median(shortMs);                            // goal: at most 1.2
    state.counters["device_KB"] = *std::max_element(longDeviceKb.begin(), longDeviceKb.end());  // goal: at most 16
    state.counters["grown_KB"] = *std::max_element(longGrownKb.begin(), longGrownKb.end());
    state.counters["long_doc_KB"] = static_cast<double>(std::filesystem::file_size(longPdf)) / 1024;
}
BENCHMARK(BM_WholeSessionIntoALongDocument)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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
