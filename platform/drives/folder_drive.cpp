// SPDX-License-Identifier: MIT
#include "platform/drives/folder_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/drives/floppy_space.h"
#include "platform/drives/short_names.h"
#include "platform/posix/unique_fd.h"

namespace {

struct HostEntry {
    std::string name;
    struct stat info;
};

// Regular files and folders only; dot files are the host's hidden files and stay hidden,
// symbolic links and devices are no DOS files.
std::vector<HostEntry> readHostEntries(int dirFd, bool& ok) {
    std::vector<HostEntry> entries;
    ok = false;
    UniqueFd listFd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listFd.valid()) return entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listFd.get()), ::closedir);
    if (dir == nullptr) return entries;
    listFd.release();  // the directory stream closes it
    while (const dirent* d = ::readdir(dir.get())) {
        if (d->d_name[0] == '.') continue;
        HostEntry entry{d->d_name, {}};
        if (::fstatat(dirFd, d->d_name, &entry.info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(entry.info.st_mode) && !S_ISDIR(entry.info.st_mode)) continue;
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    ok = true;
    return entries;
}

std::vector<std::string> shortNamesOf(const std::vector<HostEntry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const HostEntry& e : entries) names.push_back(e.name);
    return assignShortNames(names);
}

void setDosStamp(DirectoryEntry& entry, time_t modified) {
    std::tm local{};
    localtime_r(&modified, &local);
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    entry.date = packDosDate(year, local.tm_mon + 1, local.tm_mday);
    entry.time = packDosTime(local.tm_hour, local.tm_min, local.tm_sec);
}

DirectoryEntry dosEntry(const std::string& name11, const struct stat& info) {
    DirectoryEntry entry;
    entry.name = name11.substr(0, 8);
    entry.extension = name11.substr(8, 3);
    entry.directory = S_ISDIR(info.st_mode);
    entry.size = entry.directory ? 0 : static_cast<uint32_t>(std::min<uint64_t>(info.st_size, UINT32_MAX));
    setDosStamp(entry, info.st_mtime);
    return entry;
}

// Opens the subdirectory whose DOS name is name11, without following a symbolic link.
int openSubdirectory(int dirFd, const std::string& name11) {
    bool ok = false;
    const std::vector<HostEntry> entries = readHostEntries(dirFd, ok);
    if (!ok) return -1;
    const std::vector<std::string> names = shortNamesOf(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (names[i] != name11 || !S_ISDIR(entries[i].info.st_mode)) continue;
        return ::openat(dirFd, entries[i].name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    errno = ENOENT;
    return -1;
}

// Deeper than a DOS path can reach; a tree deeper still is not counted on.
constexpr int kDeepestFolder = 32;

// Counts what a folder takes up, until it is more than any floppy holds.
void addUsage(int dirFd, int depth, FolderUsage& usage, uint64_t& bytes) {
    bool ok = false;
    const std::vector<HostEntry> entries = readHostEntries(dirFd, ok);
    if (!ok) return;
    if (depth == 0)
        usage.rootEntries = static_cast<uint32_t>(std::min<size_t>(entries.size(), UINT32_MAX));
    else
        usage.subfolderEntries.push_back(static_cast<uint32_t>(std::min<size_t>(entries.size(), UINT32_MAX)));
    bytes += (entries.size() + 2) * 32;
    for (const HostEntry& e : entries) {
        if (bytes > largestFloppyDataBytes() || depth >= kDeepestFolder) {
            usage.tooLarge = true;
            return;
        }
        if (S_ISDIR(e.info.st_mode)) {
            UniqueFd sub(::openat(dirFd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() >= 0) addUsage(sub.get(), depth + 1, usage, bytes);
        } else {
            usage.fileSizes.push_back(static_cast<uint64_t>(e.info.st_size));
            bytes += static_cast<uint64_t>(e.info.st_size);
        }
    }
}

uint64_t freeBytesOf(int folderFd) {
    FolderUsage usage;
    uint64_t bytes = 0;
    addUsage(folderFd, 0, usage, bytes);
    return smallestFloppyFreeBytes(usage);
}

// The folder's own name, as the disk's label.
std::string labelFromFolderName(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    return error ? std::string() : dosLabelOf(real.filename().string());
}

}  // namespace

DriveReading readFolderDrive(const std::string& folder, const std::vector<std::string>& directoryPath,
                             const std::string& label) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return driveFault(errno == ENOENT ? DriveFault::notReady : DriveFault::generalFailure);
    // The whole folder is the disk, whichever of its folders is listed.
    const uint64_t freeBytes = freeBytesOf(dir.get());
    for (const std::string& name11 : directoryPath) {
        if (name11 == ".          ") continue;
        UniqueFd sub(openSubdirectory(dir.get(), name11));
        if (sub.get() < 0) return driveFault(errno == ENOENT ? DriveFault::pathNotFound : DriveFault::generalFailure);
        dir = std::move(sub);
    }
    bool ok = false;
    const std::vector<HostEntry> entries = readHostEntries(dir.get(), ok);
    if (!ok) return driveFault(DriveFault::generalFailure);

    DriveReading reading;
    DiskListing& listing = reading.listing;
    if (!directoryPath.empty()) {
        // A subdirectory begins with its own two entries, as on a DOS disk.
        struct stat self {};
        ::fstat(dir.get(), &self);
        listing.entries.push_back(dosEntry(".          ", self));
        listing.entries.push_back(dosEntry("..         ", self));
    }
    const std::vector<std::string> names = shortNamesOf(entries);
    listing.entries.reserve(listing.entries.size() + entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        listing.entries.push_back(dosEntry(names[i], entries[i].info));
        listing.entries.back().originalName = entries[i].name;
    }
    listing.freeBytes = freeBytes;
    listing.label = label.empty() ? labelFromFolderName(folder) : dosLabelOf(label);
    listing.hasLabel = !listing.label.empty();
    return reading;
}

std::string findHostName(int dirFd, const std::string& name11) {
    bool ok = false;
    const std::vector<HostEntry> entries = readHostEntries(dirFd, ok);
    const std::vector<std::string> names = shortNamesOf(entries);
    for (size_t i = 0; i < entries.size(); ++i)
        if (names[i] == name11) return entries[i].name;
    return {};
}
