// SPDX-License-Identifier: MIT
#include "platform/printer/file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/device_access/device_access.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/printer/printer_errors.h"
#include "platform/printer/raw_sink.h"

namespace {

bool isNamedPipe(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

std::unique_ptr<PrinterSink> openFileSink(const std::string& path) {
    // Never truncated: every run's labels follow the earlier ones. Opened without waiting and
    // kept so, so that a named pipe that nobody reads, or that stops being read, is a printer
    // failure instead of a hang.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (fd.get() < 0) {
        if (errno == ENXIO && isNamedPipe(path)) {
            addExitNote(path + ": no program is reading this named pipe");
        } else {
            addExitNote(accessFailureReason(path, errno, AccessWanted::writing));
        }
        raisePrinterOpenFailure();
    }
    return makeRawSink(path, std::move(fd), RawTargetKind::file);
}
