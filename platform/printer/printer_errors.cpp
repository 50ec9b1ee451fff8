#include "platform/printer/printer_errors.h"

#include <unistd.h>

#include <cerrno>

std::string printerMessageForErrno(int error) {
    switch (error) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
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

int writeAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write that takes nothing would loop for ever; the device is not taking bytes.
        if (written == 0) return EAGAIN;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}
