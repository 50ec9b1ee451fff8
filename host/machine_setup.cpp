#include "host/machine_setup.h"

#include <stdexcept>

#include "platform/drives/drive_map.h"
#include "platform/drives/work_drive.h"
#include "platform/escp/document_printer.h"
#include "platform/machine.h"
#include "platform/printer_port.h"
#include "platform/speaker.h"
#include "state/app_state.h"

namespace {

// At the start of each print run the virtual printer learns the run's label size, so that it
// can tell where one label ends and the next begins.
void watchPrintJobs() {
    observePrintJobs(PrintJobObserver{[] { announceLabelSize(choiceNumber(AppState.labelSize)); }, {}});
}

}  // namespace

std::string setUpVirtualPc(const HostOptions& options) {
    VirtualPc& machine = pc();
    machine.commandTail = options.commandTail;
    machine.video.fitMonochrome(options.mono);
    mapDrive('A', options.driveA);
    mapDrive('B', options.driveB);
    setFolderLabel('A', options.labelA);
    setFolderLabel('B', options.labelB);
    if (auto error = setUpWorkDrive(options.driveC); !error.empty()) return error;
    try {
        configureSpeaker(options.sound);
        checkPrinterModel(options.printerModel);
        configurePrinterPort(options.printer, options.printerModel);
        watchPrintJobs();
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
