// SPDX-License-Identifier: MIT
// LPT1's raw bytes into a host file, a named pipe or a character device, gathered into few
// writes.
#pragma once

#include <memory>
#include <string>

#include "platform/posix/unique_fd.h"
#include "platform/printer/printer_sink.h"

enum class RawTargetKind { file, device };

// fd is open for writing and non-blocking. Bytes go out every 4 KB, at each idle and at the
// end; a failure raises the printer's message there and puts the host's reason in the exit
// notes. A target that takes no byte within the stall limit is "Device timeout".
std::unique_ptr<PrinterSink> makeRawSink(std::string path, UniqueFd fd, RawTargetKind kind);
