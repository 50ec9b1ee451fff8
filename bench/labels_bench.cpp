// SPDX-License-Identifier: MIT
// Time to produce 1,000 labels of each size, into memory and into a printer file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/printer/printer_sink.h"
#include "platform/printer_port.h"
#include "program/labels/label_layouts.h"
#include "program/labels/printer_channel.h"
#include "program/state/app_state.h"

namespace {

// Keeps no output, only a running total. The total is a reference to the benchmark's own variable,
// so it outlives the sinks, which are replaced at each iteration.
class CountingSink : public PrinterSink {
public:
    explicit CountingSink(size_t& bytes) : bytes_(bytes) {}
    void write(std::string_view bytes) override { bytes_ += bytes.size(); }

private:
    size_t& bytes_;
};

// Called inside the timed loops, so its cost is part of both benchmarks' figures. The state is
// initialised first because the assignments after it must not be overwritten.
void prepareThousandLabels(LabelSize labelSize) {
    initAppState();
    resetPrinterChannel();
    AppState.labelSize = labelSize;
    // One print call thus yields 1,000 labels, which the labels/s counter relies on.
    AppState.copies = 1000;
    AppState.printQuality = PrintQuality::extra;
    AppState.diskName = "BENCH DISK";
    // FileTable is filled from 1. The names run from FILE1001.DAT to FILE1045.DAT, exactly 12
    // characters each, so substr cuts nothing here; it keeps the limit if the pattern grows.
    for (int i = 1; i <= 45; ++i) FileTable(i) = ("FILE" + std::to_string(1000 + i) + ".DAT").substr(0, 12);
    AppState.fileCount = 45;
    AppState.totalBytes = 1234567;
    AppState.bytesFree = 89012;
}

void printBySize(LabelSize labelSize) {
    if (labelSize == LabelSize::square2x2) {
        printLabels2x2();
    } else if (labelSize == LabelSize::wide5x1Half) {
        printLabels5x1Half();
    } else {
        printLabels3x1Or4x1();
    }
}

void BM_ThousandLabelsInMemory(benchmark::State& state) {
    const auto labelSize = static_cast<LabelSize>(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        prepareThousandLabels(labelSize);
        attachPrinterSink(std::make_unique<CountingSink>(bytes));
        printBySize(labelSize);
    }
    // Runs while bytes is still in scope, since the last sink attached refers to it.
    closePrinterPort();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // kIsRate divides by the measured time: 10 iterations in 2 seconds show as 5,000 labels/s.
    state.counters["labels/s"] =
        benchmark::Counter(1000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ThousandLabelsToFile(benchmark::State& state) {
    const auto labelSize = static_cast<LabelSize>(state.range(0));
    std::string folder = (std::filesystem::temp_directory_path() / "labels-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string must be writable, and folder
    // holds the real name afterwards.
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string path = folder + "/LPT1.PRN";
    for (auto _ : state) {
        prepareThousandLabels(labelSize);
        configurePrinterPort(printerTargetOf(path));
        printBySize(labelSize);
        // Closed inside the timed part, so finishing the file is counted, and before the file is
        // removed.
        closePrinterPort();
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

// 1: 3x1, 2: 4x1, 3: 2x2, 4: 5x1½.
BENCHMARK(BM_ThousandLabelsInMemory)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandLabelsToFile)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
