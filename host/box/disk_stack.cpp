// SPDX-License-Identifier: MIT
#include "host/box/disk_stack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/disk_images/packed_image.h"
#include "platform/drives/disk_image.h"
#include "platform/posix/unique_fd.h"

namespace {

UniqueFd openFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return UniqueFd();
    return fd;
}

bool isArchive(int fd) {
    uint8_t head[512];
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    return n > 0 && packingOfFile(fd, head, static_cast<size_t>(n)) == Packing::archive;
}

// A disk that is no more than its reason: an archive that ended before its end.
StackedDisk unreadable(const std::string& path, const std::string& reason) {
    auto member = std::make_shared<PackedMember>();
    member->fault = DriveFault::generalFailure;
    member->reason = reason;
    return {path, {path, {}, std::move(member)}, reason};
}

}  // namespace

DiskStack DiskStack::fromPaths(const std::vector<std::string>& paths) {
    DiskStack stack;
    for (const std::string& path : paths) {
        Source source{path, false, std::nullopt};
        if (const UniqueFd fd = openFile(path); fd.valid() && isArchive(fd.get())) {
            source.archive = true;
            source.files = countArchiveFiles(fd.get());
        }
        stack.sources_.push_back(std::move(source));
    }
    stack.loadFromNextSource();
    return stack;
}

// The disks after the current one that source may still give; filesSeen: of the archive
// being read, its files passed so far.
size_t DiskStack::stillToCome(const Source& source, size_t filesSeen) const {
    if (!source.files) return 1;
    return *source.files > filesSeen ? *source.files - filesSeen : 0;
}

size_t DiskStack::count() const {
    size_t total = index_ + (current_ ? 1 : 0);
    if (source_ < sources_.size() && stream_) total += stillToCome(sources_[source_], stream_->filesSeen());
    for (size_t i = source_ + 1; i < sources_.size(); ++i)
        total += sources_[i].archive ? std::max<size_t>(1, stillToCome(sources_[i], 0)) : 1;
    return total;
}

bool DiskStack::countIsFinal() const {
    for (size_t i = source_; i < sources_.size(); ++i)
        if (sources_[i].archive && !sources_[i].files && (i > source_ || stream_)) return false;
    return true;
}

void DiskStack::putIn(StackedDisk disk) {
    current_ = std::move(disk);
    ++foundInSource_;
}

// The next disk of the archive being read; false once it has none.
bool DiskStack::nextFromArchive() {
    if (!stream_) return false;
    const std::string& path = sources_[source_].path;
    if (stream_->findNextDisk()) {
        current_.reset();  // one image at a time
        auto member = std::make_shared<const PackedMember>(stream_->openFound());
        const std::string reason = member->reason;
        putIn({packedSourceName(path, member->name), {path, member->name, std::move(member)}, reason});
        return true;
    }
    const std::string stopped = stream_->stopReason();
    // A stop at the last file its headers named lost nothing.
    const std::optional<size_t> files = sources_[source_].files;
    const bool lostSome = !files || stream_->filesSeen() < *files;
    stream_.reset();
    // What an archive lost is a disk of its own, so that it is named and counted as failed.
    if (!stopped.empty() && lostSome) {
        current_.reset();
        putIn(unreadable(path, stopped));
        return true;
    }
    return false;
}

// The first disk of the current source on.
void DiskStack::loadFromNextSource() {
    for (; source_ < sources_.size(); ++source_) {
        const Source& source = sources_[source_];
        foundInSource_ = 0;
        if (source.archive) {
            if (const UniqueFd fd = openFile(source.path); fd.valid()) stream_ = ArchiveStream::open(fd.get());
            if (nextFromArchive()) return;
        }
        // An archive that is unreadable from its start, or holds nothing, is the drive's to refuse.
        putIn({source.path, {source.path, {}}, {}});
        return;
    }
    current_.reset();
}

void DiskStack::takeNext() {
    if (!current_) return;
    if (nextFromArchive()) {
        ++index_;
        return;
    }
    // A stack of one disk keeps it: it is known to be one only now that its archive is read.
    if (index_ == 0 && source_ + 1 == sources_.size()) {
        sources_[source_].files = foundInSource_;
        return;
    }
    current_.reset();
    ++index_;
    ++source_;
    loadFromNextSource();
}
