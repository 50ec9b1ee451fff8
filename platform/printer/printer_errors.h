// The printer's messages for what the host reports, and the one write loop the sinks share.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

// "Device timeout", "Out of paper", "Device fault" or "Device I/O error" for a write's errno.
std::string printerMessageForErrno(int error);

[[noreturn]] void raisePrinterOpenFailure();
[[noreturn]] void raisePrinterWriteFailure(const std::string& message);

// Writes every byte, retrying after signals and short writes. Returns 0, or the errno of
// the write that failed; the bytes before it have reached the target.
int writeAllBytes(int fd, std::string_view bytes);
