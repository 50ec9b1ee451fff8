#include "platform/escp/document_printer.h"

#include "platform/failure.h"

bool isDocumentTarget(const std::string&) { return false; }

std::unique_ptr<PrinterSink> openDocumentPrinter(const std::string&, const std::string&) {
    raiseFailure("Device unavailable", failure_at::printerOpen);
}
