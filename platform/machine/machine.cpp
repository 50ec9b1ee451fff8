// SPDX-License-Identifier: MIT
#include "platform/machine.h"

#include "platform/console/console_wiring.h"
#include "platform/display/screen_view.h"
#include "platform/documents/cups/cups_sink.h"
#include "platform/documents/document_printer.h"
#include "platform/documents/staging/staging_registry.h"
#include "platform/dos/dos_wiring.h"
#include "platform/error_stop/error_stop.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/interpreter/command_interpreter.h"
#include "platform/machine/virtual_pc.h"
#include "platform/printer_port.h"
#include "platform/speaker.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr SignalReleases kReleases{releaseDevicesFromSignal, silenceSpeakerAtOnce};

std::unique_ptr<PrinterSink> openDrawnTarget(const PrinterTarget& target) {
    if (target.kind == PrinterTargetKind::cupsQueue) return openCupsPrinter(target.queue, target.model, pc().paper);
    return openDocumentPrinter(target, pc().paper);
}

void flushTypeAhead() { pc().keyboard.flush(); }

// Each device is told, once, the parts of the machine it works with and how to reach the
// devices above it. The parts keep their places when the machine is reset.
void plugDevices(VirtualPc& m) {
    plugScreenView(ScreenView{&m.video, &m.console.cursor, &m.presenter});
    plugErrorStop(ErrorStopWiring{flushTypeAhead, present});
    plugSpeaker(m.speaker);
    plugConsole(ConsoleWiring{&m.console, &m.keyboard, &m.keys, presentAndIdleDevices});
    plugDriveMap(m.drives, m.imageHelper);
    plugWorkDrive(m.workDrive);
    plugDos(DosWiring{&m.commandTail, &m.fixedDate, &m.openFiles, runCommandInterpreter});
    plugCriticalErrors(m.criticalErrors);
    plugPrinterPort(PrinterPortWiring{&m.printer, openDrawnTarget});
}

VirtualPc& buildMachine() {
    static VirtualPc machine;
    plugDevices(machine);
    return machine;
}

[[maybe_unused]] VirtualPc& builtBeforeMain = pc();

}  // namespace

VirtualPc& pc() {
    static VirtualPc& machine = buildMachine();
    return machine;
}

void resetVirtualPc() {
    // What the old machine left on the host goes with it; the rest of its devices let go of
    // their descriptors, threads and sinks as they are replaced.
    removeWorkDrive();
    clearExitNotes();
    pc() = VirtualPc{};
}

void present() { presentScreen(); }

void presentAndIdleDevices() {
    // The screen first: handing a document or a spooler job over may take a moment.
    present();
    printerIdle();
    present();
}

void releaseDevicesFromSignal() {
    silenceSpeakerAtOnce();
    removeWorkDrive();
    escp::removeStagingFoldersFromSignal();
}

void installMachineSignalHandlers() { installTerminalSignalHandlers(kReleases); }

std::string attachUserTerminal() {
    VirtualPc& m = pc();
    return attachTerminal(TerminalSlots{&m.presenter, &m.keys, kReleases});
}
