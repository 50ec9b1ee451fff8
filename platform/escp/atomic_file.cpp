/*
 * Builds the new content in a uniquely named file beside the target, because rename replaces a
 * file in one step only within a file system. Callers write through stream() and then call
 * commit() once. A non-null stream_ marks the file as uncommitted: the destructor then closes and
 * deletes it, and after commit() it does nothing.
 */
#include "platform/escp/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/posix/unique_fd.h"

namespace escp {
namespace {

std::string folderOf(const std::string& path) {
    // "out/a.pdf" gives "out", "a.pdf" gives "." and "/a.pdf" gives "/".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::runtime_error failure(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    std::string pattern = folderOf(path_) + "/.quorvex-print-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    UniqueFd fd(mkstemp(name.data()));
    if (!fd.valid()) throw failure("cannot write in the folder of", path_);
    temporary_ = name.data();
    // mkstemp makes the file private; a document gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    // With a umask of 022 this gives 0644.
    fchmod(fd.get(), 0666 & ~mask);
    stream_ = fdopen(fd.get(), "wb");
    if (stream_ == nullptr) {
        // Closing and unlinking can change errno, which failure() reads for its text.
        const int error = errno;
        fd.reset();
        unlink(temporary_.c_str());
        errno = error;
        throw failure("cannot write", temporary_);
    }
    fd.release();  // the stream closes it
}

AtomicFile::~AtomicFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        unlink(temporary_.c_str());
    }
}

void AtomicFile::commit() {
    // ferror also catches an earlier failed write that the last flush would not report.
    const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!written || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        unlink(temporary_.c_str());
        errno = error;
        throw failure("cannot write", path_);
    }
}

}  // namespace escp
