#include "platform/drives/folder_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>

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

uint64_t freeBytesOf(int dirFd) {
    struct statvfs fs {};
    if (::fstatvfs(dirFd, &fs) != 0) return 0;
    return std::min<uint64_t>(uint64_t{fs.f_bavail} * fs.f_frsize, kLargestDosFreeBytes);
}

}  // namespace

DriveReading readFolderDrive(const std::string& folder, const std::vector<std::string>& directoryPath) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return driveFault(errno == ENOENT ? DriveFault::notReady : DriveFault::generalFailure);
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
    for (size_t i = 0; i < entries.size(); ++i) listing.entries.push_back(dosEntry(names[i], entries[i].info));
    listing.freeBytes = freeBytesOf(dir.get());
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
