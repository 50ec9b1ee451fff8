#include "platform/printer/device_sink.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/printer/printer_errors.h"

namespace {

// The parallel-port drivers report a printer out of paper as a plain I/O error; their
// status lines tell it apart from other faults.
bool reportsPaperOut(int fd) {
    int status = 0;
    if (::ioctl(fd, LPGETSTATUS, &status) != 0) return false;
    return (status & LP_POUTPA) != 0;
}

class DeviceSink : public PrinterSink {
public:
    explicit DeviceSink(int fd) : fd_(fd) {}
    ~DeviceSink() override { close(); }

    void write(std::string_view bytes) override {
        if (fd_ < 0) raisePrinterWriteFailure("Device I/O error");
        const int error = writeAllBytes(fd_, bytes);
        if (error == 0) return;
        if (error == EIO && reportsPaperOut(fd_)) raisePrinterWriteFailure("Out of paper");
        raisePrinterWriteFailure(printerMessageForErrno(error));
    }

    void close() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

}  // namespace

bool isCharacterDevice(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

std::unique_ptr<PrinterSink> openDeviceSink(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) raisePrinterOpenFailure();
    return std::make_unique<DeviceSink>(fd);
}
