// SPDX-License-Identifier: MIT
// Where LPT1's bytes go, as the user named it: parsed once into the kind of target with its
// path, queue or command and the model of printer the virtual printer draws as, then passed
// to whatever opens it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace escp {

// ibm: ESC A n stores n/72 inch and ESC 2 starts it (IBM Graphics Printer generation).
// epsonFx: ESC A n takes effect at once and ESC 2 is always 1/6 inch.
enum class PrinterModel { ibm, epsonFx };
// pdf and png are continued by later sessions; the others are written afresh: postScript,
// eps and svg as numbered files after those there, text appended.
enum class DocumentKind { pdf, png, postScript, eps, svg, text };

// "ibm" and "epson-fx".
std::optional<PrinterModel> printerModelNamed(std::string_view name);
// By the name's extension (.pdf, .png, .ps, .eps, .svg, .txt), in any case; a bare ".pdf"
// names no document.
std::optional<DocumentKind> documentKindOf(const std::string& path);

}  // namespace escp

enum class PrinterTargetKind {
    file,       // raw ESC/P bytes appended
    device,     // a character device such as /dev/usb/lp0
    command,    // a spooler command, one job per print run
    cupsQueue,  // a PDF job per print run at true size
    document,   // a document the virtual printer draws or writes as text
};

struct PrinterTarget {
    PrinterTargetKind kind = PrinterTargetKind::document;
    std::string path = "quorvex-labels.pdf";  // file, device and document
    std::string queue;                        // cupsQueue: empty for the default queue
    std::string command;                      // command: run by /bin/sh
    escp::DocumentKind document = escp::DocumentKind::pdf;
    escp::PrinterModel model = escp::PrinterModel::ibm;
    // As the user wrote it, for messages.
    std::string text() const;
    // A drawn document or a CUPS job is on paper; raw bytes, a device, a spooler and text take
    // no paper from us.
    bool drawsOnPaper() const {
        return (kind == PrinterTargetKind::document && document != escp::DocumentKind::text) ||
               kind == PrinterTargetKind::cupsQueue;
    }
};

// The target of a --printer value (the default document for an empty one) into out, leaving
// its model alone; the error text when the value names no target.
std::string parsePrinterTarget(const std::string& value, PrinterTarget& out);
// The same for --printer-model.
std::string parsePrinterModel(const std::string& value, PrinterTarget& out);
// A target known to be good (tests, benchmarks); throws std::invalid_argument otherwise.
PrinterTarget printerTargetOf(const std::string& value);
