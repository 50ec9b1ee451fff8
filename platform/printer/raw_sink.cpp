// SPDX-License-Identifier: MIT
#include "platform/printer/raw_sink.h"

#include <linux/lp.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

#include "platform/exit_notes/exit_notes.h"
#include "platform/printer/printer_errors.h"
#include "platform/printer/printer_output.h"

namespace {

// The parallel-port drivers report a printer out of paper as a plain I/O error or a stall;
// their status lines tell it apart from other faults.
bool reportsPaperOut(int fd) {
    int status = 0;
    // A device that does not answer the status query is not taken to be out of paper.
    if (::ioctl(fd, LPGETSTATUS, &status) != 0) return false;
    return (status & LP_POUTPA) != 0;
}

// Whether output_ still holds its descriptor is the sink's state: a failed write() or idle()
// releases it, and from then on write() raises at once while idle() and close() do nothing.
class RawSink : public PrinterSink {
public:
    RawSink(std::string path, UniqueFd fd, RawTargetKind kind) : path_(std::move(path)), kind_(kind) {
        output_.attach(std::move(fd), kind == RawTargetKind::device);
    }
    // After an explicit close() this finds no descriptor and returns at once.
    ~RawSink() override { close(); }

    void write(std::string_view bytes) override {
        if (!output_.attached()) raisePrinterWriteFailure("Device I/O error");
        stopOnFailure(output_.add(bytes));
    }

    void idle() override {
        if (output_.attached()) stopOnFailure(output_.flush());
    }

    // Asked by closePrinterPort() after close(), so it rests on the path and kind alone, not on
    // the descriptor.
    std::string whereLabelsWent() const override { return (kind_ == RawTargetKind::file ? "in " : "to ") + path_; }

    void close() override {
        if (!output_.attached()) return;
        try {
            // Noted but not raised, since the destructor comes through here too.
            if (const int error = output_.flush()) noteFailure(error);
        } catch (const PlatformFailure&) {
            // Ctrl-C at the very end: the program is ending anyway.
        }
        output_.release();
    }

private:
    void stopOnFailure(int error) {
        if (error == 0) return;
        // Worked out before the release below, because the paper status is asked of the descriptor
        // while it is still open.
        const std::string message = messageFor(error);
        noteFailure(error);
        output_.release();
        raisePrinterWriteFailure(message);
    }

    std::string messageFor(int error) const {
        // Only an I/O error or a stall on a device leads to the status query; a full disk
        // (ENOSPC), for one, goes straight to printerMessageForErrno().
        const bool paperOut =
            kind_ == RawTargetKind::device && (error == EIO || error == ETIMEDOUT) && reportsPaperOut(output_.fd());
        return paperOut ? "Out of paper" : printerMessageForErrno(error);
    }

    void noteFailure(int error) const {
        // A stall is told by its length: with a limit of 30000 ms the note ends in "took no byte
        // for 30 s".
        if (error == ETIMEDOUT) {
            addExitNote(path_ + " took no byte for " + stallLimitText(output_.stallLimit()));
        } else {
            addExitNote(path_ + ": " + std::strerror(error));
        }
    }

    std::string path_;
    RawTargetKind kind_;
    PrinterOutput output_;
};

}  // namespace

std::unique_ptr<PrinterSink> makeRawSink(std::string path, UniqueFd fd, RawTargetKind kind) {
    return std::make_unique<RawSink>(std::move(path), std::move(fd), kind);
}
