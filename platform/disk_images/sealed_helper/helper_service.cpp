// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/helper_service.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/disk_images/flux_signature.h"
#include "platform/disk_images/sealed_helper/capped_scratch.h"
#include "platform/disk_images/sealed_helper/helper_seal.h"
#include "platform/disk_images/sealed_helper/helper_wire.h"

namespace {

constexpr int kSocketFd = 3;
constexpr int kImagesFd = 4;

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

// The image the program put in the shared file (or the image's own file), read where it lies.
// The mapping stays from image to image and grows only for a larger one, so a stack of like
// images is read with no copy, and no page fault after the first.
class MappedImage {
public:
    MappedImage() = default;
    ~MappedImage() {
        if (at_ != nullptr) ::munmap(const_cast<uint8_t*>(at_), mapped_);
    }
    MappedImage(const MappedImage&) = delete;
    MappedImage& operator=(const MappedImage&) = delete;
    bool map(size_t length) {
        length_ = 0;
        if (length > mapped_) {
            if (at_ != nullptr) ::munmap(const_cast<uint8_t*>(at_), mapped_);
            at_ = nullptr;
            mapped_ = 0;
            void* at = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, kImagesFd, 0);
            if (at == MAP_FAILED) return false;
            at_ = static_cast<const uint8_t*>(at);
            mapped_ = length;
        }
        length_ = length;
        return true;
    }
    ImageBytes bytes() const { return {at_, length_}; }

private:
    const uint8_t* at_ = nullptr;
    size_t mapped_ = 0;
    size_t length_ = 0;
};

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
    const int images = ::fcntl(descriptors.images, F_DUPFD_CLOEXEC, kImagesFd + 1);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (socket < 0 || images < 0 || nothing < 0) ::_exit(kHelperUnsealed);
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
    bool answer(const RequestHeader& request);

private:
    bool open(const RequestHeader& request);
    bool read(const RequestHeader& request);

    void put(const void* data, size_t length) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        answer_.insert(answer_.end(), bytes, bytes + length);
    }

    const ConverterTable& converters_;
    MappedImage image_;
    std::vector<uint8_t> answer_;       // written at once: a piece at a time wakes the program for each
    std::unique_ptr<OpenedDisk> disk_;  // reads the image: closed before it is unmapped
};

bool Service::answer(const RequestHeader& request) {
    answer_.clear();
    const bool answered = request.op == HelperOp::open ? open(request) : request.op == HelperOp::read && read(request);
    return answered && writeAll(answer_.data(), answer_.size());
}

bool Service::open(const RequestHeader& request) {
    disk_.reset();
    emptyCurrentFolder();  // what the last image left
    const bool flux = request.kind == static_cast<uint32_t>(ConverterKind::flux);
    if (request.imageLength > (flux ? kLargestFluxBytes : kLargestDiskBytes)) return false;
    if (!image_.map(request.imageLength)) return false;
    Opening opening{DriveFault::generalFailure, {}, "no converter for it"};
    if (request.kind < converters_.size() && converters_[request.kind] != nullptr) {
        allowCpuForNextImage();
        opening = converters_[request.kind](image_.bytes());
    }
    OpenReply reply;
    if (opening.disk && validSectorLayout(opening.disk->sectorSize(), opening.disk->sectorCount())) {
        reply.fault = static_cast<uint8_t>(DriveFault::none);
        reply.sectorSize = opening.disk->sectorSize();
        reply.sectorCount = opening.disk->sectorCount();
        disk_ = std::move(opening.disk);
        opening.reason.clear();
    } else {
        const bool unknown = !opening.disk && opening.fault == DriveFault::invalidMedia;
        reply.fault = static_cast<uint8_t>(unknown ? DriveFault::invalidMedia : DriveFault::generalFailure);
        if (opening.disk) opening.reason = "the converter gave a disk of no possible shape";
    }
    reply.reasonLength = static_cast<uint16_t>(std::min(opening.reason.size(), kLongestReason));
    reply.retiring = cpuLeftForAnotherImage() ? 0 : 1;
    put(&reply, sizeof reply);
    put(opening.reason.data(), reply.reasonLength);
    if (!disk_ || request.count == 0) return true;
    RequestHeader firstRun;
    firstRun.op = HelperOp::read;
    firstRun.count = sectorsInRun(reply.sectorSize, reply.sectorCount);
    return read(firstRun);
}

bool Service::read(const RequestHeader& request) {
    if (!disk_) return false;
    const uint32_t size = disk_->sectorSize();
    if (request.count == 0 || request.first >= disk_->sectorCount() ||
        request.count > disk_->sectorCount() - request.first || uint64_t{request.count} * size > kLargestSectorRead)
        return false;
    const size_t flagsAt = answer_.size(), bytesAt = flagsAt + request.count;
    answer_.resize(bytesAt + size_t{request.count} * size, 0);
    // Sectors past those at hand are left out at the run's end, and their bytes with them; the
    // first is always read, which may bring the rest to hand.
    uint32_t given = 0;
    for (; given < request.count; ++given) {
        const uint32_t sector = request.first + given;
        if (given > 0 && !disk_->atHand(sector)) break;
        answer_[flagsAt + given] =
            disk_->readSector(sector, &answer_[bytesAt + size_t{given} * size]) ? kSectorRead : kSectorUnreadable;
    }
    std::fill(answer_.begin() + static_cast<long>(flagsAt + given), answer_.begin() + static_cast<long>(bytesAt),
              kSectorLeftOut);
    answer_.resize(bytesAt + size_t{given} * size);
    return true;
}

}  // namespace

void serveConversions(HelperDescriptors descriptors, const ConverterTable& converters,
                      const std::string& scratchFolder) {
    takeOwnDescriptors(descriptors, scratchFolder);
    // Image after image needs the same few megabytes: they stay with the process rather than
    // going back to the system and being faulted in again for the next.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (!sealThisProcess(scratchFolder)) ::_exit(kHelperUnsealed);
    Service service(converters);
    for (RequestHeader request; readExactly(&request, sizeof request);)
        if (!service.answer(request)) break;
    ::_exit(0);
}
