#include "platform/printer/file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/posix/unique_fd.h"
#include "platform/printer/printer_errors.h"

namespace {

class FileSink : public PrinterSink {
public:
    explicit FileSink(UniqueFd fd) : fd_(std::move(fd)) {}

    void write(std::string_view bytes) override {
        if (!fd_.valid()) raisePrinterWriteFailure("Device I/O error");
        if (const int error = writeAllBytes(fd_.get(), bytes)) raisePrinterWriteFailure(printerMessageForErrno(error));
    }

    void close() override { fd_.reset(); }

private:
    UniqueFd fd_;
};

}  // namespace

std::unique_ptr<PrinterSink> openFileSink(const std::string& path) {
    // Never truncated: every run's labels follow the earlier ones. Opened without waiting, so
    // a named pipe that nobody reads is unavailable instead of hanging the program.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!fd.valid()) raisePrinterOpenFailure();
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<FileSink>(std::move(fd));
}
