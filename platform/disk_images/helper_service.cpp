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

#include "platform/disk_images/capped_scratch.h"
#include "platform/disk_images/flux/flux_image.h"
#include "platform/disk_images/helper_seal.h"
#include "platform/disk_images/helper_wire.h"

namespace {

// Answers requests that arrive on descriptor 3 about images read from descriptor 4. Descriptors,
// signals and the working folder are arranged first, then the process is sealed, and only then is
// a request read. An open request converts an image and keeps the resulting disk in Service; read
// requests are served from that disk until the next open drops it. A closed socket or a refused
// request ends the loop, and the process with it.
constexpr int kSocketFd = 3;
constexpr int kImagesFd = 4;

// A read may return fewer bytes than asked for, hence the loop. End of file counts as failure even
// between two requests, which is how the service loop ends when the program closes its side.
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

// The image the program put in the shared file.
bool readImage(std::vector<uint8_t>& image) {
    for (size_t done = 0; done < image.size();) {
        // The explicit offset leaves the file position alone, so each image is read from byte 0
        // whatever was read before. A file shorter than the announced length fails here.
        const ssize_t n = ::pread(kImagesFd, image.data() + done, image.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Only the socket and the image file, and nothing on the standard descriptors: what libdsk
// prints goes nowhere.
void takeOwnDescriptors(HelperDescriptors descriptors, const std::string& scratchFolder) {
    ::setpgid(0, 0);  // the terminal's signals are for the program, not for its helper
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE, SIGXCPU, SIGXFSZ, SIGSYS}) ::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Out of the way first: either may be open on a number the other, or /dev/null, moves to.
    const int socket = ::fcntl(descriptors.socket, F_DUPFD_CLOEXEC, kImagesFd + 1);
    // Copies get the lowest free number from 5 up, so the dup2 calls below, which replace 0 to 4,
    // cannot overwrite either one.
    const int images = ::fcntl(descriptors.images, F_DUPFD_CLOEXEC, kImagesFd + 1);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (socket < 0 || images < 0 || nothing < 0) ::_exit(kHelperUnsealed);
    // Must come before 3 and 4 are filled, since /dev/null may itself have been opened on one of
    // them.
    for (int fd = 0; fd <= 2; ++fd) ::dup2(nothing, fd);
    if (::dup2(socket, kSocketFd) < 0 || ::dup2(images, kImagesFd) < 0) ::_exit(kHelperUnsealed);
    ::close_range(kImagesFd + 1, ~0U, 0);
    capScratchFolder(scratchFolder);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // after the new namespace, whose credentials may clear it
    ::setenv("TMPDIR", scratchFolder.c_str(), 1);
    if (::chdir(scratchFolder.c_str()) != 0 && ::chdir("/") != 0) ::_exit(kHelperUnsealed);
}

class Service {
public:
    explicit Service(const ConverterTable& converters) : converters_(converters) {}
    // False ends the helper; a failed conversion is still a successful answer, with its fault in
    // the reply.
    bool answer(const RequestHeader& request);

private:
    bool open(const RequestHeader& request);
    bool read(const RequestHeader& request);

    const ConverterTable& converters_;
    std::vector<uint8_t> image_, sectors_;
    // Null until an open succeeds and again after one that fails; read refuses while it is null.
    std::unique_ptr<OpenedDisk> disk_;
};

bool Service::answer(const RequestHeader& request) {
    if (request.op == HelperOp::open) return open(request);
    return request.op == HelperOp::read && read(request);
}

bool Service::open(const RequestHeader& request) {
    disk_.reset();
    emptyCurrentFolder();  // what the last image left
    const bool flux = request.kind == static_cast<uint32_t>(ConverterKind::flux);
    // Checked before the resize, so that a request's length cannot make the helper allocate past
    // the limit of its kind.
    if (request.imageLength > (flux ? kLargestFluxBytes : kLargestDiskBytes)) return false;
    image_.resize(request.imageLength);
    if (!readImage(image_)) return false;
    // Stands when the kind is outside the table or its entry is null.
    Opening opening{DriveFault::generalFailure, {}, "no converter for it"};
    if (request.kind < converters_.size() && converters_[request.kind] != nullptr) {
        allowCpuForNextImage();
        opening = converters_[request.kind](image_);
    }
    OpenReply reply;
    if (opening.disk && validSectorLayout(opening.disk->sectorSize(), opening.disk->sectorCount())) {
        reply.fault = static_cast<uint8_t>(DriveFault::none);
        reply.sectorSize = opening.disk->sectorSize();
        reply.sectorCount = opening.disk->sectorCount();
        disk_ = std::move(opening.disk);
        opening.reason.clear();
    } else {
        // Only a converter that gave no disk and blamed the media counts as not knowing the image;
        // a disk of impossible shape is a general failure.
        const bool unknown = !opening.disk && opening.fault == DriveFault::invalidMedia;
        reply.fault = static_cast<uint8_t>(unknown ? DriveFault::invalidMedia : DriveFault::generalFailure);
        if (opening.disk) opening.reason = "the converter gave a disk of no possible shape";
    }
    reply.reasonLength = static_cast<uint16_t>(std::min(opening.reason.size(), kLongestReason));
    reply.retiring = cpuLeftForAnotherImage() ? 0 : 1;
    if (!writeAll(&reply, sizeof reply) || !writeAll(opening.reason.data(), reply.reasonLength)) return false;
    // A nonzero count asks for the first sectors along with the reply; sectorsInRun, not the
    // count, decides how many.
    if (!disk_ || request.count == 0) return true;
    RequestHeader firstRun;
    firstRun.op = HelperOp::read;
    firstRun.count = sectorsInRun(reply.sectorSize, reply.sectorCount);
    return read(firstRun);
}

bool Service::read(const RequestHeader& request) {
    if (!disk_) return false;
    const uint32_t size = disk_->sectorSize();
    // Subtracting avoids overflow in first + count, and the test before it keeps the difference
    // positive: of 1440 sectors, first 1430 allows a count of 10 and refuses 11.
    if (request.count == 0 || request.first >= disk_->sectorCount() ||
        request.count > disk_->sectorCount() - request.first || uint64_t{request.count} * size > kLargestSectorRead)
        return false;
    // One status byte per sector, then the sectors' data: 4 sectors of 512 bytes make 4 + 2048 =
    // 2052 bytes. Sectors left out stay zero, so the reply's length depends only on the request.
    sectors_.assign(request.count + size_t{request.count} * size, 0);
    uint8_t* bytes = sectors_.data() + request.count;
    const uint32_t atHand = disk_->sectorsAtHand();
    for (uint32_t i = 0; i < request.count; ++i) {
        const uint32_t sector = request.first + i;
        // The first sector is read even when not at hand, so every request makes progress. With 12
        // at hand, a request for 10 to 13 reads 10 and 11 and leaves out 12 and 13.
        if (i > 0 && sector >= atHand)
            sectors_[i] = kSectorLeftOut;
        else
            sectors_[i] = disk_->readSector(sector, bytes + size_t{i} * size) ? kSectorRead : kSectorUnreadable;
    }
    return writeAll(sectors_.data(), sectors_.size());
}

}  // namespace

void serveConversions(HelperDescriptors descriptors, const ConverterTable& converters,
                      const std::string& scratchFolder) {
    takeOwnDescriptors(descriptors, scratchFolder);
    // Image after image needs the same few megabytes: they stay with the process rather than
    // going back to the system and being faulted in again for the next.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (!sealThisProcess()) ::_exit(kHelperUnsealed);
    Service service(converters);
    for (RequestHeader request; readExactly(&request, sizeof request);)
        if (!service.answer(request)) break;
    ::_exit(0);
}
