// SPDX-License-Identifier: MIT
// The virtual PC that stands in for DOS and the PC's hardware: every device's state, built
// once by the machine, which plugs each device into the parts it works with.
#pragma once

#include <memory>
#include <string>

#include "platform/console/console_wiring.h"
#include "platform/disk_images/sealed_helper/sealed_helper.h"
#include "platform/display/presenter.h"
#include "platform/display/video.h"
#include "platform/dos.h"
#include "platform/dos/open_files.h"
#include "platform/drives/drive_map.h"
#include "platform/drives/work_drive.h"
#include "platform/interpreter/critical_error.h"
#include "platform/keyboard/keyboard.h"
#include "platform/paper/paper_setup.h"
#include "platform/printer/printer_port_device.h"
#include "platform/sound/speaker_device.h"

struct VirtualPc {
    VideoAdapter video;
    ConsoleState console;
    Keyboard keyboard;
    std::unique_ptr<KeySource> keys = std::make_unique<NoKeySource>();
    std::unique_ptr<Presenter> presenter = std::make_unique<HeadlessPresenter>();
    std::string commandTail;
    DosDate fixedDate{0, 0, 0};  // year 0: the host's date
    PrinterPort printer;
    escp::PaperSetup paper;  // where the virtual printer puts the labels
    Speaker speaker;
    DriveMap drives;
    SealedHelper imageHelper;  // converts the images of every stack, one after another
    WorkDrive workDrive;
    OpenFileTable openFiles;
    CriticalErrors criticalErrors;
};

// Built before main() runs, so before any signal handler is in.
VirtualPc& pc();
