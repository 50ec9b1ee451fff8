#include "platform/printer/file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/printer/printer_errors.h"

namespace {

class FileSink : public PrinterSink {
public:
    explicit FileSink(int fd) : fd_(fd) {}
    ~FileSink() override { close(); }

    void write(std::string_view bytes) override {
        if (fd_ < 0) raisePrinterWriteFailure("Device I/O error");
        if (const int error = writeAllBytes(fd_, bytes)) raisePrinterWriteFailure(printerMessageForErrno(error));
    }

    void close() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<PrinterSink> openFileSink(const std::string& path) {
    // Never truncated: every run's labels follow the earlier ones. Opened without waiting, so
    // a named pipe that nobody reads is unavailable instead of hanging the program.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) raisePrinterOpenFailure();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<FileSink>(fd);
}
