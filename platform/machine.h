// The virtual PC that stands in for DOS and the PC's hardware. It holds every device's
// state; each device's code lives in its own folder and reaches that state through pc().
#pragma once

#include <memory>
#include <string>

#include "platform/disk_images/sealed_helper.h"
#include "platform/display/presenter.h"
#include "platform/dos.h"
#include "platform/display/video.h"
#include "platform/dos/open_files.h"
#include "platform/drives/drive_map.h"
#include "platform/drives/work_drive.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/interpreter/critical_error.h"
#include "platform/keyboard/keyboard.h"
#include "platform/printer/printer_port_device.h"
#include "platform/sound/speaker_device.h"

struct ConsoleState {
    CursorPosition cursor;
    int foreground = 7;  // 0-31, 16-31 blinking
    int background = 0;  // 0-7
};

struct VirtualPc {
    VideoAdapter video;
    ConsoleState console;
    Keyboard keyboard;
    std::unique_ptr<KeySource> keys = std::make_unique<NoKeySource>();
    std::unique_ptr<Presenter> presenter = std::make_unique<HeadlessPresenter>();
    std::string commandTail;
    DosDate fixedDate{0, 0, 0};  // year 0: the host's date
    PrinterPort printer;
    Speaker speaker;
    DriveMap drives;
    SealedHelper imageHelper;  // converts the images of every stack, one after another
    WorkDrive workDrive;
    OpenFileTable openFiles;
    ExitNotes exitNotes;
    CriticalErrors criticalErrors;
};

VirtualPc& pc();

// A fresh machine with a headless presenter, no keyboard, no drives, the printer port and
// the speaker unconfigured: what unit tests start from. The old machine's drive C: files and
// private folder are removed, its open files closed, its sound stopped at once.
void resetVirtualPc();

// Brings the user's view up to date with the screen memory.
void present();

// Before the program waits for a key: devices finish what they were given (a spooler's job
// is handed over, a document brought up to date) and the view is brought up to date.
void presentAndIdleDevices();

// For a signal that ends the program at once (async-signal-safe): the devices that would
// otherwise outlive the process are let go: the speaker falls silent, drive C:'s files go, and
// so do the staged files of a document write under way.
void releaseDevicesFromSignal();
