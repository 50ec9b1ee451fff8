#include "platform/printer/device_sink.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/unique_fd.h"
#include "platform/printer/printer_errors.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for the device may last before the next try.
constexpr int kRetryMs = 20;

// The parallel-port drivers report a printer out of paper as a plain I/O error; their
// status lines tell it apart from other faults.
bool reportsPaperOut(int fd) {
    int status = 0;
    if (::ioctl(fd, LPGETSTATUS, &status) != 0) return false;
    return (status & LP_POUTPA) != 0;
}

// Waits a moment for the device to take bytes again. Drivers without a poll of their own
// report it ready at once, so a short sleep keeps the retry from spinning.
void waitForDevice(int fd) {
    pollfd entry{fd, POLLOUT, 0};
    if (::poll(&entry, 1, kRetryMs) != 0) ::poll(nullptr, 0, kRetryMs);
}

// Every byte, or the errno of the write that failed; ETIMEDOUT when the device takes
// nothing for `stallLimit`, as the PC's printer BIOS gives up on a printer that is not ready.
int writeWithinStallLimit(int fd, std::string_view bytes, std::chrono::milliseconds stallLimit) {
    Clock::time_point lastProgress = Clock::now();
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            lastProgress = Clock::now();
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        if (Clock::now() - lastProgress >= stallLimit) return ETIMEDOUT;
        waitForDevice(fd);
    }
    return 0;
}

class DeviceSink : public PrinterSink {
public:
    DeviceSink(UniqueFd fd, std::chrono::milliseconds stallLimit) : fd_(std::move(fd)), stallLimit_(stallLimit) {}

    void write(std::string_view bytes) override {
        if (!fd_.valid()) raisePrinterWriteFailure("Device I/O error");
        const int error = writeWithinStallLimit(fd_.get(), bytes, stallLimit_);
        if (error == 0) return;
        if ((error == EIO || error == ETIMEDOUT) && reportsPaperOut(fd_.get()))
            raisePrinterWriteFailure("Out of paper");
        raisePrinterWriteFailure(printerMessageForErrno(error));
    }

    void close() override { fd_.reset(); }

private:
    UniqueFd fd_;
    std::chrono::milliseconds stallLimit_;
};

}  // namespace

bool isCharacterDevice(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

std::unique_ptr<PrinterSink> openDeviceSink(const std::string& path, std::chrono::milliseconds stallLimit) {
    // Without waiting, so that a printer that is not ready ends in "Device timeout", not a hang.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) raisePrinterOpenFailure();
    return std::make_unique<DeviceSink>(std::move(fd), stallLimit);
}
