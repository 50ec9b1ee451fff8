// SPDX-License-Identifier: MIT
// The virtual ESC/P printer that renders LPT1's stream to a PDF or PNG document.
#pragma once

#include <memory>
#include <string>

#include "platform/paper/paper_setup.h"
#include "platform/printer/printer_sink.h"

// True for a target the virtual printer handles (a name ending in .pdf or .png).
bool isDocumentTarget(const std::string& target);
// model: "ibm" (ESC 2 starts the stored ESC A spacing) or "epson-fx".
// Raises "Device unavailable" when the document's folder takes no file.
// paper: label stock or a label sheet, used once a print job has told the label size.
std::unique_ptr<PrinterSink> openDocumentPrinter(const std::string& path, const std::string& model,
                                                 const escp::PaperSetup& paper = {});
// Throws std::invalid_argument for a model the virtual printer does not know.
void checkPrinterModel(const std::string& model);
