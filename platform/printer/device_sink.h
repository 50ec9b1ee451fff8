// SPDX-License-Identifier: MIT
// LPT1 into a character device such as /dev/usb/lp0 or /dev/lp0.
#pragma once

#include <memory>
#include <string>

#include "platform/printer/printer_sink.h"

bool isCharacterDevice(const std::string& path);
// Raises "Device unavailable" when the device cannot be opened (the path and the system's
// reason, with the group that would let the user in, go to the exit notes); a device that
// takes no byte within the stall limit raises "Device timeout" ("Out of paper" when the port
// says so).
std::unique_ptr<PrinterSink> openDeviceSink(const std::string& path);
