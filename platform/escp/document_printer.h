// The virtual ESC/P printer that renders LPT1's stream to a PDF or PNG document.
#pragma once

#include <memory>
#include <string>

#include "platform/printer_sink.h"

// True for a target the virtual printer handles (a name ending in .pdf or .png).
bool isDocumentTarget(const std::string& target);
// model: "ibm" (ESC 2 starts the stored ESC A spacing) or "epson-fx".
std::unique_ptr<PrinterSink> openDocumentPrinter(const std::string& path, const std::string& model);
