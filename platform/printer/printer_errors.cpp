// SPDX-License-Identifier: MIT
#include "platform/printer/printer_errors.h"

#include <cerrno>

// Maps write errors to printer messages and raises open and write failures at their own failure
// points.
std::string printerMessageForErrno(int error) {
    switch (error) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        // Compiled only where the two values differ, since duplicate case labels are an error.
        case EWOULDBLOCK:
#endif
        case ETIMEDOUT:
        case EBUSY: return "Device timeout";
        case ENOSPC:
        case EDQUOT: return "Out of paper";
        case EIO:
        case EPIPE: return "Device fault";
        default: return "Device I/O error";
    }
}

void raisePrinterOpenFailure() { raiseFailure("Device unavailable", failure_at::printerOpen); }

void raisePrinterWriteFailure(const std::string& message) { raiseFailure(message, failure_at::printerWrite); }
