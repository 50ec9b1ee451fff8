// LPT1 into a character device such as /dev/usb/lp0 or /dev/lp0.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/printer/printer_sink.h"

// A printer that takes no byte for this long is not ready.
inline constexpr std::chrono::milliseconds kDeviceStallLimit{30000};

bool isCharacterDevice(const std::string& path);
// Raises "Device unavailable" when the device cannot be opened; a write the device does not
// take within `stallLimit` raises "Device timeout" ("Out of paper" when the port says so).
std::unique_ptr<PrinterSink> openDeviceSink(const std::string& path,
                                            std::chrono::milliseconds stallLimit = kDeviceStallLimit);
