// SPDX-License-Identifier: MIT
#include "host/box/batch_mode.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/box/batch_progress.h"
#include "host/box/disk_changer.h"
#include "host/box/labelled_disks.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/store/catalogue_store.h"
#include "platform/drives/disk_image.h"
#include "platform/drives/drive_map.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/exit_notes/terminal_safe.h"
#include "platform/failure.h"
#include "platform/interpreter/critical_error.h"
#include "platform/keyboard/keyboard.h"
#include "platform/machine.h"
#include "platform/printer_port.h"
#include "program/control/command_line.h"
#include "program/labels/print_run.h"
#include "program/state/app_state.h"

namespace {

constexpr int kAllPrinted = 0, kSomeFailed = 1, kBadOptions = 2;

// The printer's failures all carry its module's segment. Once it has failed no later disk
// can print either.
bool isPrinterFailure(const PlatformFailure& failure) {
    return failure.address().segment == failure_at::printerWrite.segment;
}

// No one is at the keyboard: a wait for a key would never end.
class NoOneAtTheKeyboard : public KeySource {
public:
    void pump(Keyboard&, int) override { raiseFailure("a wait for a key in batch mode", {0, 0}); }
};

// Atomic: two signals may be taken at once by two threads, and only one may be the first.
std::atomic<int> stopSignal{0};

// A second Ctrl-C or kill, or SIGQUIT, ends a batch at once, as it would any command; what
// would outlive the process (the private drive C:, a document write under way) goes first.
void endAtOnce(int signal) {
    releaseDevicesFromSignal();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);  // the signal is left unblocked (SA_NODEFER): this ends the process
}

// The first Ctrl-C, SIGTERM or SIGHUP lets the disk under way finish; then no disk is taken,
// the labels printed go into the document and the batch says how far it got.
void stopAfterThisDisk(int signal) {
    int none = 0;
    if (!stopSignal.compare_exchange_strong(none, signal)) endAtOnce(signal);
}

// A signal ignored from the start (a batch started in the background) stays ignored.
void answerEndingSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = signal == SIGQUIT ? endAtOnce : stopAfterThisDisk;
        sigemptyset(&action.sa_mask);
        // Restarted, so that the disk under way reads and writes on undisturbed.
        action.sa_flags = SA_NODEFER | SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

// What the batch has said of a disk already: an unpacking failure is noted for the end too.
std::set<std::string>& linesSaid() {
    static std::set<std::string> lines;
    return lines;
}

void printExitNotes() {
    for (const std::string& line : exitNotes())
        if (!linesSaid().contains(line)) printOnStandardError(line);
}

int endBatch(const MachineWiring& wiring, int status) {
    wiring.takeDown();
    printExitNotes();
    return status;
}

}  // namespace

std::string batchUsageError(const HostOptions& options) {
    if (options.driveA.empty() && options.driveB.empty()) return "--batch needs the disks: --drive-a=PATH";
    if (options.commandTail.find('?') != std::string::npos) return "--batch cannot show the help screen (?)";
    if (options.resume && std::none_of(options.catalog.begin(), options.catalog.end(), isCatalogueDatabase))
        return "--resume needs a --catalog database (.sqlite, .db or postgresql://) to resume from";
    return {};
}

namespace {

// The machine as the menu would have it, with no one at the keyboard; the reason when it
// cannot be set up.
std::optional<std::string> setUpBatchMachine(HostOptions options, const escp::PaperSetup& paper,
                                             const MachineWiring& wiring) {
    // Sounds only when asked for: a chime per disk would cost a box of disks minutes.
    if (options.sound == "auto") options.sound = "none";
    if (std::string error = wiring.setUp(options); !error.empty()) return error;
    configurePrinterPaper(paper);
    replaceKeySource(std::make_unique<NoOneAtTheKeyboard>());
    answerCriticalErrorsUnasked(true);
    try {
        initAppState();
        applyCommandLine();
        if (options.copies > 0) AppState.copies = static_cast<int16_t>(options.copies);
    } catch (const PlatformFailure& failure) {
        return failure.message();
    }
    return std::nullopt;
}

struct BatchCount {
    size_t total = 0;
    size_t printed = 0;
    size_t failed = 0;
    size_t passedOver = 0;  // --resume: already in the catalogue as they stand
    bool printerFailed = false;
    LabelledDisks taken;
    std::string next;  // the first disk not taken, when the batch stopped before the end
};

// --resume: the catalogue already holds the disk as its file stands.
bool alreadyCatalogued(const StackedDisk& disk) {
    return disk.reason.empty() &&
           catalogueHoldsUnchanged(packedSourceName(disk.disk.hostPath, disk.disk.member), disk.disk.hostPath);
}

// One print run per disk of the drive's stack. A disk that cannot be read is named and
// skipped; a printer that fails ends the batch.
BatchCount labelEveryDisk(bool resume) {
    const char letter = AppState.readDrive == "B:" ? 'B' : 'A';
    // The changer's own stack: an archive in it is read once, as its disks go by. The changer
    // moves it on after each print run that read the disk; a disk that could not be read made
    // no print run, and is taken out here.
    const DiskStack& disks = diskStack(letter);
    BatchCount count;
    count.total = disks.count();
    BatchProgress progress(count.total, ::isatty(STDERR_FILENO) == 1);
    while (const StackedDisk* disk = disks.current()) {
        const size_t index = disks.currentIndex();
        const std::string name = disk->displayName, reason = disk->reason;
        if (stopSignal != 0) {
            count.next = name;
            break;
        }
        if (resume && alreadyCatalogued(*disk)) {
            ++count.passedOver;
            progress.diskDone();
            insertNextDisk(letter);
            if (disks.currentIndex() == index) break;
            continue;
        }
        count.taken.take(name);
        try {
            runPrintJob();
            ++count.printed;
            count.taken.labelsEnded(printJobsEnded());
        } catch (const PlatformFailure& failure) {
            if (isPrinterFailure(failure)) {
                progress.say("printer: " + failure.message());
                count.failed = disks.count() - count.printed;
                count.printerFailed = true;
                break;
            }
            const std::string why = reason.empty() ? failure.message() : reason;
            const std::string line = name + ": " + why;
            linesSaid().insert(line);
            progress.say(line);
            catalogueUnreadDisk(name, why);
            ++count.failed;
        }
        progress.diskDone();
        if (disks.currentIndex() == index) insertNextDisk(letter);
        // A stack of one disk keeps it.
        if (disks.currentIndex() == index) break;
        progress.setTotal(disks.count());
    }
    count.total = stopSignal != 0 ? disks.count() - count.passedOver : count.printed + count.failed;
    progress.finish();
    return count;
}

}  // namespace

int runBatch(HostOptions options, const escp::PaperSetup& paper, const MachineWiring& wiring) {
    if (const std::string error = batchUsageError(options); !error.empty()) {
        printOnStandardError(error);
        std::fputs("Try 'quorvex --help'.\n", stderr);
        return kBadOptions;
    }
    answerEndingSignals();
    const bool resume = options.resume;
    if (const auto error = setUpBatchMachine(std::move(options), paper, wiring)) {
        printOnStandardError(*error);
        return endBatch(wiring, kSomeFailed);
    }
    BatchCount count = labelEveryDisk(resume);
    if (count.passedOver > 0)
        std::fprintf(stderr, "quorvex: %zu disks the catalogue holds unchanged passed over\n", count.passedOver);
    // The last labels reach a document only when the printer closes; a failure then is the
    // batch's too.
    try {
        closePrinterPort();
    } catch (const PlatformFailure& failure) {
        printOnStandardError("printer: " + failure.message());
        count.printerFailed = true;
    }
    // After a signal or a printer failure, the disks counted are those whose labels the
    // printer's target holds.
    if (stopSignal != 0 || count.printerFailed) {
        if (const std::string line = count.taken.countLine(count.total, count.next); !line.empty())
            printOnStandardError(line);
        const int status = endBatch(wiring, kSomeFailed);
        return stopSignal != 0 ? 128 + stopSignal : status;
    }
    if (count.failed > 0)
        std::fprintf(stderr, "quorvex: %zu of %zu disks labelled, %zu failed\n", count.printed, count.total,
                     count.failed);
    return endBatch(wiring, count.failed == 0 && catalogueKept() ? kAllPrinted : kSomeFailed);
}
