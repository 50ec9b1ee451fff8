// SPDX-License-Identifier: MIT
// 10,000 3x1 labels to a raw file target and to the virtual printer's PDF, with the write calls
// each label costs the file target (the process's write system calls, from /proc/self/io).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/stock/label_stocks.h"
#include "platform/printer/printer_sink.h"
#include "platform/printer_port.h"
#include "program/labels/label_layouts.h"
#include "program/labels/printer_channel.h"
#include "program/state/app_state.h"

namespace {

// 3x1 labels, as the host announces them.
LabelRun stripLabelRun() {
    const escp::LabelStock stock = labelStockOf(LabelSize::strip3x1);
    return LabelRun{LabelExtent{stock.width, stock.height}, stock.lineEnds};
}

constexpr int kLabels = 10000;

long writeCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "syscw:") return value;
    return -1;
}

void prepareLabels() {
    initAppState();
    resetPrinterChannel();
    AppState.copies = kLabels;
    AppState.printQuality = PrintQuality::extra;
    AppState.diskName = "BENCH DISK";
    for (int i = 1; i <= 18; ++i) FileTable(i) = ("FILE" + std::to_string(1000 + i) + ".DAT").substr(0, 12);
    AppState.fileCount = 18;
    AppState.totalBytes = 1234567;
    AppState.bytesFree = 89012;
}

std::string benchFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "printer-bench-XXXXXX").string();
    return ::mkdtemp(folder.data()) ? folder : std::string();
}

// One run of kLabels labels into the target, handed over as the program hands it over.
void printRun(const std::string& target) {
    prepareLabels();
    configurePrinterPort(printerTargetOf(target));
    announceLabelRun(stripLabelRun());
    printLabels3x1Or4x1();
    printerIdle();
    closePrinterPort();
}

void BM_TenThousandLabelsToFile(benchmark::State& state) {
    const std::string folder = benchFolder();
    long writes = 0;
    for (auto _ : state) {
        const long before = writeCalls();
        printRun(folder + "/LPT1.PRN");
        writes += writeCalls() - before;
        state.PauseTiming();
        std::filesystem::remove(folder + "/LPT1.PRN");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.counters["writes/label"] = static_cast<double>(writes) / (kLabels * static_cast<double>(state.iterations()));
}

void BM_TenThousandLabelsToPdf(benchmark::State& state) {
    const std::string folder = benchFolder();
    for (auto _ : state) {
        printRun(folder + "/labels.pdf");
        state.PauseTiming();
        std::filesystem::remove(folder + "/labels.pdf");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_TenThousandLabelsToFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TenThousandLabelsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
