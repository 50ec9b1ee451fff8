// LPT1 into a character device such as /dev/usb/lp0 or /dev/lp0.
#pragma once

#include <memory>
#include <string>

#include "platform/printer_sink.h"

bool isCharacterDevice(const std::string& path);
// Raises "Device unavailable" when the device cannot be opened.
std::unique_ptr<PrinterSink> openDeviceSink(const std::string& path);
