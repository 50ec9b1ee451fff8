// SPDX-License-Identifier: MIT
// LPT1 onto a real printer through CUPS: each print run is drawn as the virtual printer draws
// it (label stock or a label sheet, at true size) and handed to the queue as one PDF job.
#pragma once

#include <memory>
#include <string>

#include "platform/paper/paper_setup.h"
#include "platform/printer/printer_sink.h"

// "cups:QUEUE", or "cups:" for the default queue.
bool isCupsTarget(const std::string& target);
// The queue such a target names; empty for the default queue.
std::string cupsQueueOf(const std::string& target);

// Raises "Device unavailable" when the scheduler cannot be reached or has no such queue; a
// job the queue does not take (stopped, not accepting, refused) is "Device fault" when the run
// is handed over. CUPS's reason goes to the exit notes.
std::unique_ptr<PrinterSink> openCupsPrinter(const std::string& target, const std::string& model,
                                             const escp::PaperSetup& paper);
