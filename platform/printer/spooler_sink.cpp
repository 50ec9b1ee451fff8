// SPDX-License-Identifier: MIT
#include "platform/printer/spooler_sink.h"

#include <cerrno>
#include <cstring>

#include "platform/exit_notes/exit_notes.h"
#include "platform/printer/printer_errors.h"
#include "platform/printer/printer_output.h"
#include "platform/printer/spooler_process.h"

namespace {

class SpoolerSink : public PrinterSink {
public:
    explicit SpoolerSink(std::string command) : command_(std::move(command)) {}
    ~SpoolerSink() override { close(); }

    void write(std::string_view bytes) override {
        if (!process_.running()) spawnSpooler();
        deliver([&] { return output_.add(bytes); });
    }

    void idle() override {
        if (!process_.running()) return;
        deliver([&] { return output_.flush(); });
        endJob(false);
    }

    void close() override {
        if (!process_.running()) return;
        // The program is ending: what is left still goes out, and a failure is told on
        // standard error, as there is no screen left to tell it on.
        try {
            deliver([&] { return output_.flush(); });
            endJob(false);
        } catch (const PlatformFailure&) {
        }
    }

private:
    std::string whereLabelsWent() const override { return "to " + name(); }
    std::string name() const { return "printer command \"" + command_ + "\""; }

    void spawnSpooler() {
        UniqueFd input = process_.start(command_);
        if (input.get() < 0) {
            addExitNote(name() + " could not be started: " + std::strerror(errno));
            raisePrinterOpenFailure();
        }
        output_.attach(std::move(input));
        output_.setChatter(process_.chatter());
    }

    // A wait that ends in Ctrl-C (or any other end) takes the job with it, so that nothing
    // waits on it again while the program ends.
    template <typename Delivery>
    void deliver(Delivery delivery) {
        int error = 0;
        try {
            error = delivery();
        } catch (...) {
            output_.release();
            process_.stop();
            throw;
        }
        if (error == ETIMEDOUT) {
            addExitNote(name() + " took no byte for " + stallLimitText(output_.stallLimit()));
            output_.release();
            process_.stop();
            raisePrinterWriteFailure("Device timeout");
        }
        if (error != 0) {
            // It stopped reading: how it ended says why.
            endJob(true);
            raisePrinterWriteFailure(printerMessageForErrno(error));
        }
    }

    // Closes the job's input and waits, within the stall limit, for the spooler to end. A job
    // handed over whole that fails raises the printer's message here; one that stopped reading
    // is raised by the write that found it.
    void endJob(bool stoppedReading) {
        const bool raiseOnFailure = !stoppedReading;
        const std::chrono::milliseconds limit = output_.stallLimit();
        output_.release();
        bool ended = false;
        try {
            ended = process_.waitForEnd(PrinterClock::now() + limit);
        } catch (...) {
            process_.stop();
            throw;
        }
        if (!ended) {
            addExitNote(name() + " did not end within " + stallLimitText(limit) + " after its job was closed");
            process_.stop();
            if (raiseOnFailure) raiseFailure("Device timeout", failure_at::printerJobEnd);
            return;
        }
        const std::string errors = process_.lastErrorLines();
        if (process_.succeeded() && !stoppedReading) return;
        addExitNote(name() + (stoppedReading && process_.succeeded() ? " stopped reading its job and " : " ") +
                    process_.endingText() + (errors.empty() ? "" : ": " + errors));
        if (raiseOnFailure) raiseFailure("Device fault", failure_at::printerJobEnd);
    }

    std::string command_;
    SpoolerProcess process_;
    PrinterOutput output_;
};

}  // namespace

std::unique_ptr<PrinterSink> makeSpoolerSink(const std::string& command) {
    return std::make_unique<SpoolerSink>(command);
}
