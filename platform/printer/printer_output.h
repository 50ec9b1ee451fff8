// SPDX-License-Identifier: MIT
// Bytes on their way to a printer's descriptor: gathered, then delivered in few writes, every
// wait for the printer bounded by the stall limit.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/posix/unique_fd.h"
#include "platform/printer/printer_wait.h"

class PrinterOutput {
public:
    // A run's bytes go out whenever this many are waiting, and at every idle and close.
    static constexpr size_t kGatherBytes = 4096;

    // fd must be non-blocking. A device whose driver says "ready" and then takes nothing (the
    // parallel-port drivers have no poll of their own) is retried after a short pause instead.
    void attach(UniqueFd fd, bool readinessUnreliable = false);
    bool attached() const { return fd_.get() >= 0; }
    int fd() const { return fd_.get(); }
    void setChatter(PrinterChatter chatter) { chatter_ = std::move(chatter); }

    // Both return 0, or the errno that stopped delivery: ETIMEDOUT when the printer took no
    // byte within the stall limit. Bytes delivered before a failure stay delivered; the rest
    // are dropped, so that nothing is tried twice. Ctrl-C raises BreakRequest, with the same
    // drop.
    int add(std::string_view bytes);
    int flush();

    // Lets go of the descriptor; bytes not yet delivered are dropped.
    UniqueFd release();
    std::chrono::milliseconds stallLimit() const { return stallLimit_; }

private:
    int deliver();
    void waitForRoom(PrinterClock::time_point deadline);

    UniqueFd fd_;
    bool readinessUnreliable_ = false;
    std::chrono::milliseconds stallLimit_ = kPrinterStallLimit;
    std::string pending_;
    PrinterChatter chatter_;
};
