#include "platform/machine.h"

#include "platform/drives/work_drive.h"
#include "platform/printer_port.h"
#include "platform/speaker.h"

namespace {
VirtualPc& machine() {
    static VirtualPc instance;
    return instance;
}
}  // namespace

VirtualPc& pc() { return machine(); }

void resetVirtualPc() {
    VirtualPc& m = machine();
    m.video = VideoAdapter{};
    m.console = ConsoleState{};
    m.keyboard.flush();
    m.keys = std::make_unique<NoKeySource>();
    m.presenter = std::make_unique<HeadlessPresenter>();
    m.commandTail.clear();
}

void present() {
    VirtualPc& m = machine();
    m.presenter->present(m.video, m.console.cursor);
}

void presentAndIdleDevices() {
    // The screen first: handing a document or a spooler job over may take a moment.
    present();
    printerIdle();
    present();
}

void releaseDevicesFromSignal() {
    silenceSpeakerAtOnce();
    removeWorkDrive();
}
