// SPDX-License-Identifier: MIT
// The virtual printer writing text: the lines of each label (see textOfPage), then a line
// holding a form feed, appended to the file as each label is finished, so that every run and
// every session adds its labels after the ones there.
#pragma once

#include <memory>

#include "platform/documents/locked_document_sink.h"
#include "platform/printer/printer_sink.h"
#include "platform/printer_target.h"

// target: a text document. Raises "Device unavailable" when the file cannot be opened for
// appending or is no regular file.
std::unique_ptr<PrinterSink> openTextPrinter(const PrinterTarget& target, DocumentLocking lock);
