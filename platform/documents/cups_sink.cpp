/*
 * Feeds the program's printer bytes to a LabelPrinter and hands each finished run to a CUPS queue
 * as one PDF job. The first write or label run after a pause starts a LabelPrinter, and idle()
 * takes it away, draws its pages into a private folder and submits them. Opening only checks that
 * the scheduler answers and has the queue. No connection is kept, so each submission connects and
 * looks the queue up again. When the scheduler or queue fails, the reason is put in the exit notes
 * before the device error is raised.
 */
#include "platform/documents/cups_sink.h"

#include <cups/cups.h>

#include <chrono>
#include <optional>
#include <stdexcept>

#include "platform/documents/document_writer.h"
#include "platform/paper/label_printer.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/posix/private_folder.h"
#include "platform/printer/printer_wait.h"

namespace {

// The rest of the target is the queue: "cups:office" gives "office", and "cups:" alone gives an
// empty name, which means the default queue.
constexpr std::string_view kCupsPrefix = "cups:";

// Never a password prompt on the terminal the program draws on: a queue that asks for one
// refuses the job instead.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// libcups keeps only its latest error, so ask for it before making another request.
std::string cupsReason() {
    const char* text = cupsLastErrorString();
    return text && *text ? text : "no reason given";
}

// Where the client looks for the scheduler: a socket's path, or host and port.
std::string schedulerAddress() {
    const std::string server = cupsServer();
    // A socket path has no port; a host gets one, as in "localhost:631".
    return server.starts_with("/") ? server : server + ":" + std::to_string(ippPort());
}

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

class CupsPrinter : public PrinterSink {
public:
    CupsPrinter(std::string queue, escp::PrinterModel model, const escp::PaperSetup& paper)
        : queue_(std::move(queue)), model_(model), paper_(paper) {}
    // Submits a run that is still pending; after an earlier close(), printer_ is empty and nothing
    // is sent twice.
    ~CupsPrinter() override { close(); }

    // The scheduler and the queue are looked for when the first byte is sent, as a printer
    // port is opened.
    void open() {
        cupsSetPasswordCB2(noPassword, nullptr);
        // The scheduler CUPS_SERVER (or the client's configuration) names at this moment.
        cupsSetServer(nullptr);
        Http http = connect();
        if (!http) failToOpen("cannot reach the CUPS scheduler at " + schedulerAddress());
        if (!findQueue(http.get())) failToOpen(queueName() + " not found");
    }

    void startLabelRun(const LabelRun& labels) override {
        beginRun();
        printer_->startRun(labels.labelSize, labels.lineEnds);
    }

    void write(std::string_view bytes) override {
        beginRun();
        printer_->feed(bytes);
    }

    void idle() override {
        if (!printer_) return;
        // Moving from an optional leaves it engaged, so the reset below is what makes printer_
        // empty. Both come before submit(), so a run that fails is dropped rather than sent again
        // by the next idle() or close().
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
        // Jobs 41, 42 and 43 read as "jobs 41-43"; only the first and last numbers are kept.
        const std::string jobs = firstJob_ == lastJob_ ? "job " + std::to_string(firstJob_)
                                                       : "jobs " + std::to_string(firstJob_) + "-" + std::to_string(lastJob_);
        return "to " + queueName() + " as " + jobs;
    }

private:
    std::string queueName() const {
        return queue_.empty() ? "the default CUPS queue" : "CUPS queue \"" + queue_ + "\"";
    }

    // Builds the LabelPrinter from paper_ as it is now, so runs after the first begin at slot 0.
    void beginRun() {
        if (!printer_) printer_.emplace(model_, paper_);
    }

    Http connect() const {
        // httpConnect2 takes its timeout as a plain int of milliseconds, so the limit's count must
        // be in that unit.
        const auto limit = static_cast<int>(printerStallLimit().count());
        return Http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, limit, nullptr));
    }

    Dest findQueue(http_t* http) const {
        // A null name makes libcups pick the default queue; an empty result means that no queue
        // was found.
        return Dest(cupsGetNamedDest(http, queue_.empty() ? nullptr : queue_.c_str(), nullptr));
    }

    [[noreturn]] void failToOpen(const std::string& what) const {
        addExitNote(what + ": " + cupsReason());
        raiseFailure("Device unavailable", failure_at::printerOpen);
    }

    [[noreturn]] void failJob(const std::string& reason) const {
        addExitNote(queueName() + " " + reason);
        raiseFailure("Device fault", failure_at::printerJobEnd);
    }

    // A stopped queue would hold the job without a word; the user is told instead.
    void checkTakesJobs(const cups_dest_t& dest) const {
        const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
        const char* message = cupsGetOption("printer-state-message", dest.num_options, dest.options);
        const char* reasons = cupsGetOption("printer-state-reasons", dest.num_options, dest.options);
        // With both present this gives, for example, " (paused): Out of paper"; a missing or empty
        // part adds nothing.
        const std::string why = (reasons && *reasons ? std::string(" (") + reasons + ")" : "") +
                                (message && *message ? std::string(": ") + message : "");
        // IPP's printer-state 5 is "stopped". Options are text, hence the string comparison, and a
        // state the queue does not report does not block the job.
        if (state && std::string(state) == "5")
            failJob("is stopped" + why + "; 'cupsenable " + std::string(dest.name) + "' starts it again");
        if (accepting && std::string(accepting) == "false") failJob("is not accepting jobs" + why);
    }

    void submit(escp::LabelPrinter& run) {
        Http http = connect();
        if (!http) failJob("cannot be reached: " + cupsReason());
        Dest dest = findQueue(http.get());
        if (!dest) failJob("is gone: " + cupsReason());
        checkTakesJobs(*dest);
        try {
            // Declared in the same scope as the print call, because cupsPrintFile2 reads the
            // document from this folder.
            const PrivateFolder folder("quorvex-cups");
            const std::string document = folder.file("labels.pdf");
            escp::writePdfDocument(run.pages(), document);
            // True size: the labels must not be fitted to the page by the driver.
            cups_option_t* options = nullptr;
            // cupsAddOption may move the array and returns the new count, so both are carried from
            // call to call and on to cupsFreeOptions.
            int count = cupsAddOption("print-scaling", "none", 0, &options);
            count = cupsAddOption("fit-to-page", "false", count, &options);
            const int job = cupsPrintFile2(http.get(), dest->name, document.c_str(), "Quorvex labels", count, options);
            cupsFreeOptions(count, options);
            // cupsPrintFile2 returns 0 when no job was made, which is why 0 can also stand for
            // "none yet" in firstJob_.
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

bool isCupsTarget(const std::string& target) { return target.starts_with(kCupsPrefix); }

std::unique_ptr<PrinterSink> openCupsPrinter(const std::string& target, const std::string& model,
                                             const escp::PaperSetup& paper) {
    const std::optional<escp::PrinterModel> printerModel = escp::printerModelNamed(model);
    // An unknown model is turned down before the scheduler is contacted.
    if (!printerModel) raiseFailure("Device unavailable", failure_at::printerOpen);
    auto printer = std::make_unique<CupsPrinter>(target.substr(kCupsPrefix.size()), *printerModel, paper);
    // If this raises, the printer is destroyed with no run begun, so its close() submits nothing.
    printer->open();
    return printer;
}
