// SPDX-License-Identifier: MIT
#include "platform/disk_images/helper_service.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/disk_images/flux/flux_image.h"
#include "platform/disk_images/helper_seal.h"
#include "platform/disk_images/helper_wire.h"

namespace {

constexpr int kSocketFd = 3;

bool readExactly(void* out, size_t length) {
    auto* at = static_cast<uint8_t*>(out);
    while (length > 0) {
        const ssize_t n = ::read(kSocketFd, at, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(const void* data, size_t length) {
    const auto* at = static_cast<const uint8_t*>(data);
    while (length > 0) {
        const ssize_t n = ::write(kSocketFd, at, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Only the socket, and nothing on the standard descriptors: what libdsk prints goes nowhere.
void takeOwnDescriptors(int socket, const std::string& scratchFolder) {
    ::setpgid(0, 0);  // the terminal's signals are for the program, not for its helper
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE, SIGXCPU, SIGXFSZ, SIGSYS}) ::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing < 0 || ::dup2(socket, kSocketFd) < 0) ::_exit(kHelperUnsealed);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(nothing, fd);
    ::close_range(kSocketFd + 1, ~0U, 0);
    ::setenv("TMPDIR", scratchFolder.c_str(), 1);
    if (::chdir(scratchFolder.c_str()) != 0) ::chdir("/");
}

Conversion convertOne(const ConverterTable& converters, uint32_t kind, const std::vector<uint8_t>& image) {
    if (kind >= converters.size() || converters[kind] == nullptr)
        return Conversion{DriveFault::generalFailure, {}, "no converter for it"};
    allowCpuForNextImage();
    return converters[kind](image);
}

bool reply(const Conversion& conversion, bool retiring, std::vector<uint8_t>& stream) {
    stream.clear();
    ReplyHeader header;
    header.fault = static_cast<uint8_t>(conversion.sectors ? DriveFault::none : conversion.fault);
    if (conversion.sectors) {
        putSectorStream(*conversion.sectors, stream);
        header.streamLength = stream.size();
    } else if (conversion.fault == DriveFault::none) {
        header.fault = static_cast<uint8_t>(DriveFault::generalFailure);
    }
    const size_t reasonLength = conversion.sectors ? 0 : std::min(conversion.reason.size(), kLongestReason);
    header.reasonLength = static_cast<uint16_t>(reasonLength);
    header.retiring = retiring ? 1 : 0;
    return writeAll(&header, sizeof header) && writeAll(conversion.reason.data(), reasonLength) &&
           writeAll(stream.data(), stream.size());
}

}  // namespace

void serveConversions(int socket, const ConverterTable& converters, const std::string& scratchFolder) {
    takeOwnDescriptors(socket, scratchFolder);
    // Image after image needs the same few megabytes: they stay with the process rather than
    // going back to the system and being faulted in again for the next.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (!sealThisProcess()) ::_exit(kHelperUnsealed);
    std::vector<uint8_t> image, stream;
    for (RequestHeader request; readExactly(&request, sizeof request);) {
        const bool flux = request.kind == static_cast<uint32_t>(ConverterKind::flux);
        if (request.imageLength > (flux ? kLargestFluxBytes : kLargestDiskBytes)) ::_exit(EXIT_FAILURE);
        image.resize(request.imageLength);
        if (!readExactly(image.data(), image.size())) break;
        const Conversion conversion = convertOne(converters, request.kind, image);
        const bool retiring = !cpuLeftForAnotherImage();
        if (!reply(conversion, retiring, stream) || retiring) break;
    }
    ::_exit(0);
}
