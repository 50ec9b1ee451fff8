// SPDX-License-Identifier: MIT
// LPT1 onto a real printer through CUPS: each print run is drawn as the virtual printer draws
// it (label stock or a label sheet, at true size) and handed to the queue as one PDF job.
#pragma once

#include <memory>
#include <string>

#include "platform/paper/paper_setup.h"
#include "platform/printer/printer_sink.h"
#include "platform/printer_target.h"

// Raises "Device unavailable" when the scheduler cannot be reached or has no such queue; a
// job the queue does not take (stopped, not accepting, refused) is "Device fault" when the run
// is handed over. CUPS's reason goes to the exit notes.
// queue: empty for the default queue.
std::unique_ptr<PrinterSink> openCupsPrinter(const std::string& queue, escp::PrinterModel model,
                                             const escp::PaperSetup& paper);
