// SPDX-License-Identifier: MIT
// The virtual ESC/P printer that renders LPT1's stream to a document: PDF, PNG, PostScript,
// EPS, SVG or text.
#pragma once

#include <memory>
#include <string>

#include "platform/paper/paper_setup.h"
#include "platform/printer/printer_sink.h"
#include "platform/printer_target.h"

// target: a document (its path, kind and printer model). Raises "Device unavailable" when the
// document's folder takes no file. paper: label stock or a label sheet, used once a print job
// has told the label size.
std::unique_ptr<PrinterSink> openDocumentPrinter(const PrinterTarget& target, const escp::PaperSetup& paper = {});
