// SPDX-License-Identifier: MIT
#include "platform/printer_port.h"

#include <signal.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/display/screen_view.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/printer/device_sink.h"
#include "platform/printer/file_sink.h"
#include "platform/printer/printer_port_device.h"
#include "platform/printer/raw_file_names.h"
#include "platform/printer/spooler_sink.h"

namespace {

// Passes print jobs to a sink that is opened at the first write. A job runs from the first
// printerWrite after an idle to the next printerIdle; closePrinterPort finishes the sink and
// reports where the labels went. The state lives in the PrinterPort that the wiring points to, so
// plugPrinterPort must come before the other calls that use the port.
constinit PrinterPortWiring wiring{};

PrinterPort& port() { return *wiring.port; }

std::unique_ptr<PrinterSink> openTarget(const PrinterTarget& target) {
    // A spooler or reader that goes away must end in the printer's message, not kill the program.
    ::signal(SIGPIPE, SIG_IGN);
    switch (target.kind) {
        case PrinterTargetKind::command: return makeSpoolerSink(target.command);
        case PrinterTargetKind::device: return openDeviceSink(target.path);
        case PrinterTargetKind::file: {
            std::unique_ptr<PrinterSink> sink = openFileSink(target.path);
            if (const std::string note = rawDocumentNameNote(target.path); !note.empty()) addExitNote(note);
            return sink;
        }
        case PrinterTargetKind::cupsQueue:
        case PrinterTargetKind::document: return wiring.openDrawnTarget(target);
    }
    return openFileSink(target.path);
}

}  // namespace

void plugPrinterPort(const PrinterPortWiring& plugged) { wiring = plugged; }

void configurePrinterPort(const PrinterTarget& target) {
    // Comes before the resets because closing still updates the old target's counts and failure
    // flag. If it throws, the old target stays set.
    closePrinterPort();
    port().labelRun.reset();
    port().jobUnderWay = false;
    port().jobsEnded = port().jobsDelivered = 0;
    port().sinkFailed = false;
    port().target = target;
}

void printerWrite(std::string_view bytes) {
    PrinterPort& p = port();
    const bool jobStarts = !p.jobUnderWay;
    if (jobStarts) {
        p.jobUnderWay = true;
        p.jobFailed = false;
        if (p.observer.started) p.observer.started();
    }
    try {
        // When opening throws, no sink is kept, so the next write tries to open the target again.
        if (!p.sink) p.sink = openTarget(p.target);
        // The run must be announced before the job's first write; it stays set for later jobs
        // until another is announced or the port is configured anew.
        if (jobStarts && p.labelRun) p.sink->startLabelRun(*p.labelRun);
        // The user sees the PRINTING box while the labels go out, however long that takes.
        if (jobStarts) presentScreen();
        p.sink->write(bytes);
    } catch (...) {
        // jobFailed is cleared at the next job, while sinkFailed lasts until the port is
        // configured again.
        p.jobFailed = true;
        p.sinkFailed = true;
        throw;
    }
}

void printerIdle() {
    PrinterPort& p = port();
    const bool jobEnded = p.jobUnderWay;
    // Cleared before the sink is called, so the job is over even if idle throws.
    p.jobUnderWay = false;
    bool handedOver = false;
    try {
        if (p.sink) {
            p.sink->idle();
            handedOver = true;
        }
    } catch (...) {
        p.jobFailed = true;
        p.sinkFailed = true;
        throw;
    }
    if (jobEnded && !p.jobFailed) ++p.jobsEnded;
    // Delivered catches up with ended only while the sink has never failed: after two good jobs
    // and a failed third, both stay at 2.
    if (handedOver && !p.sinkFailed) p.jobsDelivered = p.jobsEnded;
    if (jobEnded && !p.jobFailed && p.labelRun) p.labelsPrinted += std::max(0, p.labelRun->labels);
    if (jobEnded && p.observer.ended) p.observer.ended();
}

void announceLabelRun(const LabelRun& labels) { port().labelRun = labels; }

void observePrintJobs(PrintJobObserver observer) { port().observer = std::move(observer); }

void closePrinterPort() {
    // Moved out first, so the port holds no sink even if close throws, and a second call finds
    // nothing to close.
    std::unique_ptr<PrinterSink> sink = std::move(port().sink);
    const int labels = std::exchange(port().labelsPrinted, 0);
    if (!sink) return;
    try {
        sink->close();
    } catch (...) {
        port().sinkFailed = true;
        throw;
    }
    // Bytes a sink held back until close count as delivered only now, after close returned without
    // throwing.
    if (!port().sinkFailed) port().jobsDelivered = port().jobsEnded;
    if (labels > 0 && !sink->whereLabelsWent().empty())
        addExitNote(std::to_string(labels) + (labels == 1 ? " label " : " labels ") + sink->whereLabelsWent());
}

void attachPrinterSink(std::unique_ptr<PrinterSink> sink) {
    // The old sink is closed while it is still the port's own; if that throws, the new one is not
    // attached.
    closePrinterPort();
    port().sink = std::move(sink);
}

size_t printJobsEnded() { return port().jobsEnded; }

size_t printJobsDelivered() { return port().jobsDelivered; }

std::string defaultPrinterTarget() { return PrinterTarget{}.path; }
