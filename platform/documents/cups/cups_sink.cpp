// SPDX-License-Identifier: MIT
#include "platform/documents/cups/cups_sink.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/documents/cups/cups_connection.h"
#include "platform/documents/document_writer.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/paper/label_printer.h"
#include "platform/posix/private_folder.h"

namespace {

// What cupsGetNamedDest tells of the queue itself rather than of how to print on it.
bool isQueueState(std::string_view name) {
    if (name == "printer-resolution") return false;
    return name.starts_with("printer-") || name.starts_with("marker-") || name == "device-uri" ||
           name == "auth-info-required";
}

struct Options {
    int count = 0;
    cups_option_t* list = nullptr;
    Options() = default;
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    ~Options() { cupsFreeOptions(count, list); }
    void set(const char* name, const char* value) { count = cupsAddOption(name, value, count, &list); }
    void remove(const char* name) { count = cupsRemoveOption(name, count, &list); }
};

class CupsPrinter : public PrinterSink {
public:
    CupsPrinter(std::string queue, escp::PrinterModel model, const escp::PaperSetup& paper)
        : queue_(std::move(queue)), model_(model), paper_(paper) {}
    ~CupsPrinter() override { close(); }

    // The scheduler and the queue are looked for when the first byte is sent, as a printer
    // port is opened.
    void open() {
        const CupsHttp http = connectToScheduler();
        if (!http) failToOpen("cannot reach the CUPS scheduler at " + schedulerAddress());
        if (!namedQueue(http.get(), queue_)) failToOpen(cupsQueueName(queue_) + " not found");
    }

    void startLabelRun(const LabelRun& labels) override {
        beginRun();
        printer_->startRun(escp::LabelStock{labels.lineEnds, labels.label.width, labels.label.height});
    }

    void write(std::string_view bytes) override {
        beginRun();
        printer_->feed(bytes);
    }

    void idle() override {
        if (!printer_) return;
        std::optional<escp::LabelPrinter> run = std::move(printer_);
        printer_.reset();
        // A sheet goes on from its first free label only on the first one.
        paper_.firstSlot = 0;
        submit(*run);
    }

    void close() override {
        try {
            idle();
        } catch (const PlatformFailure&) {
            // The program is ending; the reason is in the exit notes already.
        }
    }

    std::string whereLabelsWent() const override {
        if (firstJob_ == 0) return {};
        const std::string jobs = firstJob_ == lastJob_
                                     ? "job " + std::to_string(firstJob_)
                                     : "jobs " + std::to_string(firstJob_) + "-" + std::to_string(lastJob_);
        return "to " + cupsQueueName(queue_) + " as " + jobs;
    }

private:
    void beginRun() {
        if (!printer_) printer_.emplace(model_, paper_);
    }

    [[noreturn]] void failToOpen(const std::string& what) const {
        addExitNote(what + ": " + cupsReason());
        raiseFailure("Device unavailable", failure_at::printerOpen);
    }

    [[noreturn]] void failJob(const std::string& reason) const {
        addExitNote(cupsQueueName(queue_) + " " + reason);
        raiseFailure("Device fault", failure_at::printerJobEnd);
    }

    // A stopped queue would hold the job without a word; the user is told instead.
    void checkTakesJobs(const cups_dest_t& dest) const {
        const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
        const char* message = cupsGetOption("printer-state-message", dest.num_options, dest.options);
        const char* reasons = cupsGetOption("printer-state-reasons", dest.num_options, dest.options);
        const std::string why = (reasons && *reasons ? std::string(" (") + reasons + ")" : "") +
                                (message && *message ? std::string(": ") + message : "");
        if (state && std::string(state) == "5")
            failJob("is stopped" + why + "; 'cupsenable " + std::string(dest.name) + "' starts it again");
        if (accepting && std::string(accepting) == "false") failJob("is not accepting jobs" + why);
    }

    // The queue's own options go with the job (what lpoptions saved among them, as lp sends
    // them); the program's own win over them.
    void chooseOptions(const cups_dest_t& dest, Options& options) const {
        for (int i = 0; i < dest.num_options; ++i) {
            if (!isQueueState(dest.options[i].name)) options.set(dest.options[i].name, dest.options[i].value);
        }
        // True size: the labels must not be fitted to the page by the driver.
        options.set("print-scaling", "none");
        options.set("fit-to-page", "false");
        if (paper_.paperChosen && !paper_.sheet) {
            const pwg_media_t* media =
                pwgMediaForSize(hundredthsMm(paper_.paper.width), hundredthsMm(paper_.paper.height));
            if (media) {
                // A size saved by the PPD's name would contradict it.
                options.remove("PageSize");
                options.set("media", media->pwg);
            }
        }
    }

    static int hundredthsMm(int32_t units) {
        return static_cast<int>(std::lround(units * 2540.0 / escp::kUnitsPerInch));
    }

    static bool schedulerWentAway() {
        return cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || cupsLastError() == IPP_STATUS_ERROR_INTERNAL;
    }

    // A scheduler that goes away is named, with its own words for what went wrong.
    std::string lostScheduler() const {
        return "lost the CUPS scheduler at " + schedulerAddress() + ": " + cupsReason();
    }

    void submit(escp::LabelPrinter& run) {
        const CupsHttp http = connectToScheduler();
        if (!http) failJob("cannot be reached: the CUPS scheduler at " + schedulerAddress() + ": " + cupsReason());
        const CupsDest dest = namedQueue(http.get(), queue_);
        if (!dest) failJob(schedulerWentAway() ? lostScheduler() : "is gone: " + cupsReason());
        checkTakesJobs(*dest);
        try {
            const PrivateFolder folder("quorvex-cups");
            const std::string document = folder.file("labels.pdf");
            escp::writePdfDocument(run.pages(), document);
            Options options;
            chooseOptions(*dest, options);
            const int job =
                cupsPrintFile2(http.get(), dest->name, document.c_str(), "Quorvex labels", options.count, options.list);
            if (job == 0 && schedulerWentAway()) failJob(lostScheduler());
            if (job == 0) failJob("refused the job: " + cupsReason());
            if (firstJob_ == 0) firstJob_ = job;
            lastJob_ = job;
        } catch (const std::runtime_error& e) {
            failJob(std::string("got no job: ") + e.what());
        }
    }

    std::string queue_;
    escp::PrinterModel model_;
    escp::PaperSetup paper_;
    std::optional<escp::LabelPrinter> printer_;
    int firstJob_ = 0, lastJob_ = 0;  // 0: none yet
};

}  // namespace

std::unique_ptr<PrinterSink> openCupsPrinter(const std::string& queue, escp::PrinterModel model,
                                             const escp::PaperSetup& paper) {
    auto printer = std::make_unique<CupsPrinter>(queue, model, paper);
    printer->open();
    return printer;
}
