// SPDX-License-Identifier: MIT
#include "host/machine_setup.h"

#include <memory>
#include <stdexcept>

#include "host/box/disk_changer.h"
#include "host/box/status_row.h"
#include "host/catalogue/catalogue.h"
#include "host/options/way_out_hints.h"
#include "host/stock/label_line_ends.h"
#include "platform/documents/document_printer.h"
#include "platform/drives/drive_map.h"
#include "platform/drives/work_drive.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "platform/printer_port.h"
#include "platform/speaker.h"
#include "platform/terminal/terminal_signals.h"
#include "program/state/app_state.h"

namespace {

// Keys the host keeps for itself: they never reach the program.
bool takeHostKey(const std::string& key) {
    if (key != kCtrlF4Key) return false;
    changeDiskByHand();
    present();
    return true;
}

// The host's part in each print job, one observer for all of it: at the start the virtual
// printer learns the run's label size, so that it can tell where one label ends and the next
// begins; at the end the disk read goes into the catalogue and the next disk of a stack goes in,
// and a signal that came during the run ends the program now that the run is whole.
// The status row then says where the run's labels went, once the run is whole.
void watchPrintJobs(const PrinterTarget& target) {
    struct RunUnderWay {
        int labels = 0;
        size_t jobsEndedBefore = 0;
    };
    auto run = std::make_shared<RunUnderWay>();
    observePrintJobs(PrintJobObserver{
        .started =
            [run] {
                const LabelRun labels = currentLabelRun();
                *run = {labels.labels, printJobsEnded()};
                announceLabelRun(labels);
            },
        .ended =
            [run, target] {
                if (printJobsEnded() > run->jobsEndedBefore)
                    setStatusPart(StatusPart::printRun, labelsWentText(run->labels, target));
                cataloguePrintRun();
                changeDisksThatWereRead();
                if (const int signal = pendingEndSignal()) endProgram(128 + signal);
            },
    });
}

}  // namespace

std::string setUpVirtualPc(const HostOptions& options) {
    VirtualPc& machine = pc();
    machine.commandTail = options.commandTail;
    machine.video.fitMonochrome(options.mono);
    setUpDiskChanger(options.driveA, options.driveB);
    setStatusPart(StatusPart::noDisk, noDriveStatus(options, sampleDisk()));
    setFolderLabel('A', options.labelA);
    setFolderLabel('B', options.labelB);
    setDiskTitle(options.title);
    machine.keyboard.takeHostKeys(takeHostKey);
    if (auto error = setUpWorkDrive(options.driveC); !error.empty()) return error;
    try {
        configureSpeaker(options.sound);
        configurePrinterPort(options.printer);
        watchPrintJobs(options.printer);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return {};
}

void takeDownVirtualPc() {
    try {
        closePrinterPort();
    } catch (...) {
        // The program is ending; a printer that fails now has nothing left to stop.
    }
    shutdownSpeaker();
    removeWorkDrive();
}
