// SPDX-License-Identifier: MIT
// LPT1 into a host file: raw bytes appended, so no earlier label is lost.
#pragma once

#include <memory>
#include <string>

#include "platform/printer/printer_sink.h"

// Opens (creating if need be) for appending; raises "Device unavailable" when it cannot.
std::unique_ptr<PrinterSink> openFileSink(const std::string& path);
