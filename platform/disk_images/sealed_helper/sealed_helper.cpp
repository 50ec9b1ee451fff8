// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/sealed_helper.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/disk_images/sealed_helper/helper_seal.h"
#include "platform/disk_images/sealed_helper/helper_service.h"
#include "platform/disk_images/sealed_helper/helper_wire.h"
#include "platform/disk_images/sealed_helper/memory_folder.h"
#include "platform/posix/rewritten_file.h"
#include "platform/posix/unique_fd.h"

struct SealedHelper::Process {
    pid_t pid = -1;
    UniqueFd socket;
    UniqueFd images;  // the file each image is handed over in (or the one image's own), shared with the helper
    MemoryFolder scratch;
    bool retiring = false;
};

namespace {

// A helper that takes or gives nothing for this long is taken to hang on a hostile image.
constexpr int kHelperSilenceMs = 10000;

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// How a transfer to or from the helper ended.
enum class Io { done, broken, silent };

// Waits until fd is ready for events; false after kHelperSilenceMs.
bool waitFor(int fd, short events) {
    for (const int64_t deadline = nowMs() + kHelperSilenceMs;;) {
        pollfd ready{fd, events, 0};
        const int64_t left = deadline - nowMs();
        const int n = left > 0 ? ::poll(&ready, 1, static_cast<int>(left)) : 0;
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

Io sendAll(int fd, const void* data, size_t length) {
    const auto* at = static_cast<const uint8_t*>(data);
    while (length > 0) {
        const ssize_t n = ::send(fd, at, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT)) return Io::silent;
            continue;
        }
        if (n <= 0) return Io::broken;
        at += n;
        length -= static_cast<size_t>(n);
    }
    return Io::done;
}

// How many sectors of a run the answer brings bytes for: those before the first one left
// out, which must be all the rest. 0 for an answer that breaks that rule, or leaves out the
// first sector (every request has to make progress).
uint32_t sectorsGiven(const uint8_t* flags, uint32_t count) {
    uint32_t given = 0;
    while (given < count && flags[given] != kSectorLeftOut) {
        if (flags[given] > kSectorLeftOut) return 0;
        ++given;
    }
    for (uint32_t i = given; i < count; ++i)
        if (flags[i] != kSectorLeftOut) return 0;
    return given;
}

// How long a wait for an answer first looks again and again rather than sleeping: the helper
// answers for a floppy in a fraction of a millisecond, and being put to sleep and woken for it
// costs about as much again (far more on a virtual machine).
constexpr auto kAnswerSpin = std::chrono::microseconds(250);

Io receiveExactly(int fd, void* out, size_t length) {
    auto* at = static_cast<uint8_t*>(out);
    const auto spinUntil = std::chrono::steady_clock::now() + kAnswerSpin;
    while (length > 0) {
        const ssize_t n = ::recv(fd, at, length, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (std::chrono::steady_clock::now() < spinUntil) {
                ::sched_yield();  // the helper first, where both share a processor
                continue;
            }
            if (!waitFor(fd, POLLIN)) return Io::silent;
            continue;
        }
        if (n <= 0) return Io::broken;
        at += n;
        length -= static_cast<size_t>(n);
    }
    return Io::done;
}

// Why a transfer failed, when the helper's end does not say it: empty for a broken socket.
std::string transferReason(Io io) {
    return io == Io::silent ? "the image reader gave no answer for " + std::to_string(kHelperSilenceMs / 1000) + " s"
                            : "";
}

int endProcess(pid_t pid) {
    if (pid <= 0) return -1;  // kill(0) or kill(-1) would reach far more than the helper
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

std::string deathReason(int status) {
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == kHelperUnsealed)
        return "the image reader could not be sealed, so it did not read the image";
    if (status < 0 || !WIFSIGNALED(status)) return "the image reader ended without an answer";
    switch (WTERMSIG(status)) {
        case SIGSYS: return "the image reader was killed: it made a system call outside its allow-list";
        case SIGXCPU:
            return "the image reader was stopped after " + std::to_string(kImageCpuSeconds) + " s of CPU time";
        case SIGXFSZ:
            return "the image reader was stopped: a temporary file grew past " +
                   std::to_string(kHelperFileBytes >> 20) + " MiB";
        case SIGKILL: return "the image reader was killed";
        default:
            const char* name = ::sigabbrev_np(WTERMSIG(status));
            return std::string("the image reader crashed (SIG") + (name != nullptr ? name : "?") + ")";
    }
}

// What the helper says is printed on the user's terminal: printable ASCII only.
std::string printable(std::string text) {
    for (char& c : text)
        if (c < ' ' || c > '~') c = '?';
    return text;
}

bool validReply(const OpenReply& reply) {
    const auto fault = static_cast<DriveFault>(reply.fault);
    if (reply.retiring > 1 || reply.reasonLength > kLongestReason) return false;
    if (fault == DriveFault::none) return validSectorLayout(reply.sectorSize, reply.sectorCount);
    return fault == DriveFault::generalFailure || fault == DriveFault::invalidMedia;
}

}  // namespace

SealedHelper::SealedHelper(ConverterTable converters) : converters_(converters) {}

SealedHelper::~SealedHelper() { stop(); }

SealedHelper::SealedHelper(SealedHelper&& other) noexcept
    : converters_(other.converters_),
      process_(std::move(other.process_)),
      pid_(other.pid_.exchange(-1)),
      openings_(other.openings_) {}

SealedHelper& SealedHelper::operator=(SealedHelper&& other) noexcept {
    if (this != &other) {
        stop();
        converters_ = other.converters_;
        process_ = std::move(other.process_);
        pid_ = other.pid_.exchange(-1);
        openings_ = other.openings_;
    }
    return *this;
}

bool SealedHelper::start(UniqueFd images) {
    auto process = std::make_unique<Process>();
    int ends[2];
    if (!images.valid() || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    UniqueFd mine(ends[0]), theirs(ends[1]);
    process->images = std::move(images);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) serveConversions({theirs.get(), process->images.get()}, converters_, process->scratch.path());
    ::fcntl(mine.get(), F_SETFL, ::fcntl(mine.get(), F_GETFL) | O_NONBLOCK);
    process->pid = pid;
    process->socket = std::move(mine);
    process_ = std::move(process);
    pid_ = pid;
    return true;
}

void SealedHelper::stop() {
    if (!process_) return;
    endProcess(process_->pid);
    process_.reset();
    pid_ = -1;
}

// The helper is put down; its death (or its silence, or its lie) is the image's reason.
std::string SealedHelper::failed(const std::string& why) {
    const int status = endProcess(process_->pid);
    process_.reset();
    pid_ = -1;
    return why.empty() ? deathReason(status) : why;
}

OpenedImage SealedHelper::open(ConverterKind kind, const std::vector<uint8_t>& image) {
    ++openings_;
    int status = 0;
    if (process_ && (process_->retiring || ::waitpid(process_->pid, &status, WNOHANG) != 0)) stop();
    if (!process_ && !start(UniqueFd(::memfd_create("quorvex-images", MFD_CLOEXEC))))
        return OpenedImage{DriveFault::generalFailure, {}, "the image reader could not be started"};
    // The file keeps only what this image needs: a large image's pages are not held for the
    // small ones after it.
    if (!rewriteFromStart(process_->images.get(), image))
        return OpenedImage{DriveFault::generalFailure, {}, failed("the image could not be handed to the image reader")};
    return askToOpen(kind, image.size());
}

OpenedImage SealedHelper::open(ConverterKind kind, int fd, uint64_t length) {
    ++openings_;
    stop();
    if (!start(UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0))))
        return OpenedImage{DriveFault::generalFailure, {}, "the image reader could not be started"};
    OpenedImage opened = askToOpen(kind, length);
    if (process_) process_->retiring = true;  // the next image needs a helper with a file to hand over in
    return opened;
}

OpenedImage SealedHelper::askToOpen(ConverterKind kind, uint64_t length) {
    const int fd = process_->socket.get();
    RequestHeader request;
    request.op = HelperOp::open;
    request.kind = static_cast<uint32_t>(kind);
    request.imageLength = length;
    request.count = 1;  // the first run with the answer: every reader starts at the boot sector
    OpenReply reply;
    Io io = sendAll(fd, &request, sizeof request);
    if (io == Io::done) io = receiveExactly(fd, &reply, sizeof reply);
    if (io != Io::done) return OpenedImage{DriveFault::generalFailure, {}, failed(transferReason(io))};
    if (!validReply(reply))
        return OpenedImage{DriveFault::generalFailure, {}, failed("the image reader gave a malformed answer")};
    std::string reason(reply.reasonLength, '\0');
    io = receiveExactly(fd, reason.data(), reason.size());
    if (io != Io::done) return OpenedImage{DriveFault::generalFailure, {}, failed(transferReason(io))};
    process_->retiring = reply.retiring == 1;
    OpenedImage opened{static_cast<DriveFault>(reply.fault), {}, printable(reason)};
    if (opened.fault != DriveFault::none) return opened;
    opened.disk.emplace(*this, openings_, reply.sectorSize, reply.sectorCount);
    if (!opened.disk->fetchFrom(0, HelperDisk::Ask::alreadyAsked))
        return OpenedImage{DriveFault::generalFailure, {}, opened.disk->failure()};
    return opened;
}

std::string SealedHelper::readSectors(uint64_t opening, uint32_t first, uint32_t count, uint32_t sectorSize,
                                      uint8_t* flags, uint8_t* bytes, bool ask) {
    if (opening != openings_ || !process_) return "the image reader has gone on to another image";
    const int fd = process_->socket.get();
    RequestHeader request;
    request.op = HelperOp::read;
    request.first = first;
    request.count = count;
    Io io = ask ? sendAll(fd, &request, sizeof request) : Io::done;
    if (io == Io::done) io = receiveExactly(fd, flags, count);
    if (io != Io::done) return failed(transferReason(io));
    const uint32_t given = sectorsGiven(flags, count);
    if (given == 0) return failed("the image reader gave a malformed answer");
    io = receiveExactly(fd, bytes, size_t{given} * sectorSize);
    if (io != Io::done) return failed(transferReason(io));
    return {};
}

Conversion SealedHelper::convert(ConverterKind kind, const std::vector<uint8_t>& image) {
    OpenedImage opened = open(kind, image);
    if (!opened.disk) return Conversion{opened.fault, {}, opened.reason};
    HelperDisk& disk = *opened.disk;
    const uint32_t sectorSize = static_cast<uint32_t>(disk.size() / disk.sectorCount());
    Conversion whole{DriveFault::none, SectorImage(sectorSize, disk.sectorCount()), {}};
    for (uint32_t s = 0; s < disk.sectorCount(); ++s) {
        if (disk.read(uint64_t{s} * sectorSize, sectorSize, whole.sectors->sector(s))) whole.sectors->markReadable(s);
        if (!disk.failure().empty()) return Conversion{DriveFault::generalFailure, {}, disk.failure()};
    }
    return whole;
}

HelperDisk::HelperDisk(SealedHelper& helper, uint64_t opening, uint32_t sectorSize, uint32_t sectorCount)
    : helper_(&helper),
      opening_(opening),
      sectorSize_(sectorSize),
      sectorCount_(sectorCount),
      runSectors_(sectorsInRun(sectorSize, sectorCount)),
      bytes_(new uint8_t[size_t{sectorSize} * sectorCount]),
      sectorState_(sectorCount, SectorState::notAsked) {}

// A run from sector first on, up to the first sector already known: what is known is never
// overwritten by an answer that left it out.
bool HelperDisk::fetchFrom(uint32_t first, Ask ask) {
    if (!failure_.empty()) return false;
    uint32_t count = 1;
    while (count < runSectors_ && first + count < sectorCount_ && sectorState_[first + count] == SectorState::notAsked)
        ++count;
    std::vector<uint8_t> flags(count);
    failure_ = helper_->readSectors(opening_, first, count, sectorSize_, flags.data(),
                                    &bytes_[size_t{first} * sectorSize_], ask == Ask::ask);
    if (!failure_.empty()) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (flags[i] == kSectorRead) sectorState_[first + i] = SectorState::read;
        if (flags[i] == kSectorUnreadable) sectorState_[first + i] = SectorState::unreadable;
    }
    return true;
}

bool HelperDisk::read(uint64_t offset, size_t length, uint8_t* out) {
    if (offset > size() || length > size() - offset) return false;
    if (length == 0) return true;
    const uint64_t firstSector = offset / sectorSize_, lastSector = (offset + length - 1) / sectorSize_;
    for (uint64_t s = firstSector; s <= lastSector; ++s) {
        if (sectorState_[s] == SectorState::notAsked && !fetchFrom(static_cast<uint32_t>(s), Ask::ask)) return false;
        if (sectorState_[s] != SectorState::read) return false;
    }
    std::memcpy(out, &bytes_[offset], length);
    return true;
}
