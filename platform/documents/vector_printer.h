// SPDX-License-Identifier: MIT
// The virtual printer writing PostScript, EPS or SVG. These documents are not continued by a
// later session, so each session writes numbered files after the ones already there (FILE.svg,
// FILE-2.svg, ...): one a sheet for EPS and SVG, one a session for PostScript. No file that
// was there before is ever written over.
#pragma once

#include <memory>

#include "platform/documents/locked_document_sink.h"
#include "platform/paper/paper_setup.h"
#include "platform/printer/printer_sink.h"
#include "platform/printer_target.h"

// target: a document of kind postScript, eps or svg. Raises "Device unavailable" when its
// folder takes no file.
std::unique_ptr<PrinterSink> openVectorPrinter(const PrinterTarget& target, const escp::PaperSetup& paper,
                                               DocumentLocking lock);
