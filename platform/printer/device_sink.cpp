// SPDX-License-Identifier: MIT
#include "platform/printer/device_sink.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/device_access/device_access.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/printer/printer_errors.h"
#include "platform/printer/raw_sink.h"

bool isCharacterDevice(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

std::unique_ptr<PrinterSink> openDeviceSink(const std::string& path) {
    // Without waiting, so that a printer that is not ready ends in "Device timeout", not a hang.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        addExitNote(accessFailureReason(path, errno, AccessWanted::writing));
        raisePrinterOpenFailure();
    }
    return makeRawSink(path, std::move(fd), RawTargetKind::device);
}
