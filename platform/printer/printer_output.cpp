// SPDX-License-Identifier: MIT
#include "platform/printer/printer_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {
// How long a device that claims to be ready is left alone before the next try.
constexpr std::chrono::milliseconds kDeviceRetryPause{20};
}  // namespace

// Gathers bytes and writes them to the printer's descriptor once enough are pending or on flush.
// Results are errno values, 0 for success. Releasing the descriptor drops unsent bytes, so flush
// first to keep them.
void PrinterOutput::attach(UniqueFd fd, bool readinessUnreliable) {
    fd_ = std::move(fd);
    readinessUnreliable_ = readinessUnreliable;
    stallLimit_ = printerStallLimit();
    pending_.clear();
}

int PrinterOutput::add(std::string_view bytes) {
    pending_.append(bytes);
    return pending_.size() >= kGatherBytes ? flush() : 0;
}

int PrinterOutput::flush() {
    if (pending_.empty()) return 0;
    try {
        const int error = deliver();
        pending_.clear();
        return error;
    } catch (...) {
        // Cleared on a throw too, so a later flush doesn't send these bytes again.
        pending_.clear();
        throw;
    }
}

UniqueFd PrinterOutput::release() {
    pending_.clear();
    return std::move(fd_);
}

int PrinterOutput::deliver() {
    checkForBreak();
    // A view into pending_, which must stay unchanged until the loop ends.
    std::string_view rest = pending_;
    PrinterClock::time_point lastProgress = PrinterClock::now();
    while (!rest.empty()) {
        const ssize_t written = ::write(fd_.get(), rest.data(), rest.size());
        if (written > 0) {
            rest.remove_prefix(static_cast<size_t>(written));
            // The stall limit restarts with each accepted write, so a slow but moving job doesn't
            // time out.
            lastProgress = PrinterClock::now();
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        const PrinterClock::time_point deadline = lastProgress + stallLimit_;
        if (PrinterClock::now() >= deadline) return ETIMEDOUT;
        waitForRoom(deadline);
    }
    return 0;
}

void PrinterOutput::waitForRoom(PrinterClock::time_point deadline) {
    if (!readinessUnreliable_) {
        waitForPrinter(fd_.get(), POLLOUT, deadline, chatter_);
        return;
    }
    const PrinterClock::time_point pauseEnd = std::min(PrinterClock::now() + kDeviceRetryPause, deadline);
    // If the device reports ready early, waiting on no descriptor uses up the rest of the pause;
    // otherwise the write loop would spin.
    if (waitForPrinter(fd_.get(), POLLOUT, pauseEnd, chatter_)) waitForPrinter(-1, 0, pauseEnd, chatter_);
}
