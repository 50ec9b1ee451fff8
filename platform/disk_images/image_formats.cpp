#include "platform/disk_images/image_formats.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// libdsk.h uses size_t without including its header.
#include <libdsk.h>

#include "platform/posix/unique_fd.h"

namespace {

// A reader that has given nothing for this long is taken to hang on a hostile image.
constexpr int kReaderTimeoutMs = 10000;
// How the reader process ends when it has not sent sectors.
constexpr int kUnknownFormat = 10, kUnreadable = 11;
constexpr int kStreamFd = 3, kImageFd = 4;

bool writeAll(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// A copy of the image in memory that nobody can change.
UniqueFd sealedCopy(const std::vector<uint8_t>& image) {
    UniqueFd fd(::memfd_create("quorvex-image", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (fd.get() < 0 || !writeAll(fd.get(), image.data(), image.size())) return UniqueFd();
    if (::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0)
        return UniqueFd();
    return fd;
}

bool inMemory(const std::string& folder) {
    struct statfs info {};
    return !folder.empty() && ::statfs(folder.c_str(), &info) == 0 &&
           (info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC);
}

// A private folder in memory for libdsk's temporary files, removed with everything in it.
class MemoryFolder {
public:
    MemoryFolder() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        for (const std::string& base : {std::string(runtime != nullptr ? runtime : ""), std::string("/dev/shm")}) {
            if (!inMemory(base)) continue;
            std::string pattern = base + "/quorvex-dsk-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) {
                path_ = pattern;
                return;
            }
        }
    }
    ~MemoryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;
    // Where no memory file system is at hand, a place where no file can be made: a
    // compressed image then fails to open rather than being unpacked onto a disk.
    std::string path() const { return path_.empty() ? "/proc/quorvex-no-temporary-files" : path_; }

private:
    std::string path_;
};

void quietReport(const char*) {}
void quietReportEnd() {}

// Drivers that read any file at all: what is left when no format claims the file.
bool readsAnyFile(const char* driver) {
    for (const char* name : {"raw", "rawoo", "rawob", "logical", "myz80", "floppy"})
        if (std::strcmp(driver, name) == 0) return true;
    return false;
}

DSK_PDRIVER openByContent(const char* path) {
    DSK_PDRIVER disk = nullptr;
    if (dsk_open(&disk, path, nullptr, nullptr) == DSK_ERR_OK && !readsAnyFile(dsk_drvname(disk))) return disk;
    if (disk != nullptr) dsk_close(&disk);
    // CFI has no signature, so no search by content finds it; it is the last one tried.
    disk = nullptr;
    if (dsk_open(&disk, path, "cfi", nullptr) == DSK_ERR_OK) return disk;
    return nullptr;
}

int sendSectors(DSK_PDRIVER disk) {
    DSK_GEOMETRY geometry{};
    if (dsk_getgeom(disk, &geometry) != DSK_ERR_OK) return kUnreadable;
    const uint64_t count = uint64_t{geometry.dg_cylinders} * geometry.dg_heads * geometry.dg_sectors;
    if (!validSectorLayout(geometry.dg_secsize, count)) return kUnreadable;
    const auto header = sectorStreamHeader(static_cast<uint32_t>(geometry.dg_secsize), static_cast<uint32_t>(count));
    if (!writeAll(kStreamFd, header.data(), header.size())) return kUnreadable;
    std::vector<uint8_t> record(1 + geometry.dg_secsize);
    for (uint64_t s = 0; s < count; ++s) {
        const bool read = dsk_lread(disk, &geometry, record.data() + 1, static_cast<dsk_lsect_t>(s)) == DSK_ERR_OK;
        record[0] = read ? 1 : 0;
        if (!writeAll(kStreamFd, record.data(), read ? record.size() : 1)) return kUnreadable;
    }
    return 0;
}

[[noreturn]] void runReader(int image, int stream, const std::string& temporaryFolder) {
    ::setpgid(0, 0);  // the terminal's signals are for the program, not for its helper
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE}) ::signal(s, SIG_DFL);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing < 0 || ::dup2(stream, kStreamFd) < 0 || ::dup2(image, kImageFd) < 0) ::_exit(kUnreadable);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(nothing, fd);
    ::close_range(kImageFd + 1, ~0U, 0);
    ::setenv("TMPDIR", temporaryFolder.c_str(), 1);
    dsk_reportfunc_set(quietReport, quietReportEnd);
    const std::string path = "/proc/self/fd/" + std::to_string(kImageFd);
    DSK_PDRIVER disk = openByContent(path.c_str());
    if (disk == nullptr) ::_exit(kUnknownFormat);
    dsk_set_retry(disk, 1);
    const int result = sendSectors(disk);
    dsk_close(&disk);
    ::_exit(result);
}

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Everything the reader sends, at most limit bytes; false when it overran or went silent.
bool receive(int fd, std::vector<uint8_t>& out, uint64_t limit) {
    uint8_t buffer[65536];
    for (int64_t deadline = nowMs() + kReaderTimeoutMs;;) {
        pollfd input{fd, POLLIN, 0};
        const int64_t left = deadline - nowMs();
        const int ready = left > 0 ? ::poll(&input, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.size() + static_cast<size_t>(n) > limit) return false;
        out.insert(out.end(), buffer, buffer + n);
        deadline = nowMs() + kReaderTimeoutMs;
    }
}

int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

FormattedImage readFormattedImage(const std::vector<uint8_t>& image) {
    FormattedImage result;
    result.fault = DriveFault::generalFailure;
    const UniqueFd copy = sealedCopy(image);
    int ends[2];
    if (copy.get() < 0 || ::pipe2(ends, O_CLOEXEC) != 0) return result;
    UniqueFd from(ends[0]), to(ends[1]);
    const MemoryFolder temporary;
    const pid_t pid = ::fork();
    if (pid < 0) return result;
    if (pid == 0) runReader(copy.get(), to.get(), temporary.path());
    to = UniqueFd();
    std::vector<uint8_t> stream;
    const bool complete = receive(from.get(), stream, kLargestSectorStream);
    if (!complete) ::kill(pid, SIGKILL);
    const int exitCode = waitForExit(pid);
    if (exitCode == kUnknownFormat) {
        result.fault = DriveFault::invalidMedia;
    } else if (complete && exitCode == 0) {
        result.sectors = parseSectorStream(stream.data(), stream.size());
        if (result.sectors) result.fault = DriveFault::none;
    }
    return result;
}
