#include "control/machine_setup.h"

#include <stdexcept>

#include "platform/machine.h"
#include "platform/printer_port.h"
#include "platform/speaker.h"

std::string setUpVirtualPc(const HostOptions& options) {
    VirtualPc& machine = pc();
    machine.commandTail = options.commandTail;
    machine.video.fitMonochrome(options.mono);
    try {
        configureSpeaker(options.sound);
        configurePrinterPort(options.printer, options.printerModel);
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
}
