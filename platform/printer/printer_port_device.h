// SPDX-License-Identifier: MIT
// LPT1 as the virtual PC holds it: where its bytes go and the sink that takes them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/printer/printer_sink.h"
#include "platform/printer_port.h"

struct PrinterPort {
    PrinterTarget target;
    std::unique_ptr<PrinterSink> sink;
    bool jobUnderWay = false;
    bool jobFailed = false;    // the job under way lost bytes: its labels are not counted
    int labelsPrinted = 0;     // in jobs that went out whole
    size_t jobsEnded = 0;      // whole, since the port was configured
    size_t jobsDelivered = 0;  // of those, the ones the target is known to hold
    bool sinkFailed = false;   // the target holds nothing after its failure
    PrintJobObserver observer;
    std::optional<LabelRun> labelRun;
};

// What the port asks of the devices above it, plugged in by the machine: the targets the
// virtual printer draws (documents, CUPS queues) are opened there.
struct PrinterPortWiring {
    PrinterPort* port = nullptr;
    // For a CUPS queue or a document.
    std::unique_ptr<PrinterSink> (*openDrawnTarget)(const PrinterTarget& target) = nullptr;
};

void plugPrinterPort(const PrinterPortWiring& wiring);
