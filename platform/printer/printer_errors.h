// SPDX-License-Identifier: MIT
// The printer's messages for what the host reports.
#pragma once

#include <string>

#include "platform/failure.h"

// "Device timeout", "Out of paper", "Device fault" or "Device I/O error" for a write's errno.
std::string printerMessageForErrno(int error);

[[noreturn]] void raisePrinterOpenFailure();
[[noreturn]] void raisePrinterWriteFailure(const std::string& message);
