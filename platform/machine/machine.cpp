#include "platform/machine.h"

#include "platform/drives/work_drive.h"
#include "platform/documents/staging_registry.h"
#include "platform/printer_port.h"
#include "platform/speaker.h"

VirtualPc& pc() {
    static VirtualPc instance;
    return instance;
}

void resetVirtualPc() {
    // What the old machine left on the host goes with it; the rest of its devices let go of
    // their descriptors, threads and sinks as they are replaced.
    removeWorkDrive();
    pc() = VirtualPc{};
}

void present() {
    VirtualPc& m = pc();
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
    escp::removeStagingFoldersFromSignal();
}
