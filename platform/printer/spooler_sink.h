// SPDX-License-Identifier: MIT
// LPT1 into a spooler command of the user's choice (for example "lp -o raw"), one job per print run.
#pragma once

#include <memory>
#include <string>

#include "platform/printer/printer_sink.h"

// The command runs through /bin/sh -c when the first byte of a job is written; idle() closes
// its input and checks how it ended.
std::unique_ptr<PrinterSink> makeSpoolerSink(const std::string& command);
