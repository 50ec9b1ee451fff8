// SPDX-License-Identifier: MIT
// LPT1: where the printer's bytes go.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/printer_target.h"

namespace escp {
struct PaperSetup;
}
struct LabelRun;
class PrinterSink;

void configurePrinterPort(const PrinterTarget& target);
// Where the virtual printer puts the paper and the labels (label stock or a label sheet).
void configurePrinterPaper(const escp::PaperSetup& paper);
// The labels of the print job that starts next; the printer is told before the job's first
// byte, so that it knows where each label ends.
void announceLabelRun(const LabelRun& labels);
// Opens the port on the first byte; failures raise the printer's messages.
void printerWrite(std::string_view bytes);
// Called whenever the program goes back to wait for a key: a spooler's job is handed over,
// a document is brought up to date.
void printerIdle();
void closePrinterPort();
// Puts a sink in place of the configured target, already open (tests, benchmarks).
void attachPrinterSink(std::unique_ptr<PrinterSink> sink);
// The host's view of print jobs: a job starts with its first byte after an idle port and ends
// when the port next goes idle. Either hook may be empty.
struct PrintJobObserver {
    std::function<void()> started;
    std::function<void()> ended;
};
void observePrintJobs(PrintJobObserver observer);
// Print jobs that ended whole since the port was configured, and how many of them the target
// is known to hold: a document brought up to date after them, a spooler job handed over. A
// target that failed holds no more than it held before.
size_t printJobsEnded();
size_t printJobsDelivered();
// What --help tells about the default target.
std::string defaultPrinterTarget();
