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
#include <thread>

#include "platform/drives/floppy_space.h"
#include "platform/drives/short_names.h"
#include "platform/posix/unique_fd.h"

namespace {

// What a listing and the free space need of a host entry.
struct HostEntry {
    std::string name;
    bool folder;
    uint64_t size;
    time_t modified;
};

// A large folder's entries are looked up by a few threads at once, each taking a share: the
// lookups are the most of such a folder's reading. Fewer entries than this are not shared.
constexpr size_t kEntriesPerThread = 8192;
constexpr unsigned kMostLookupThreads = 4;

// Looks up entries first to last of the folder, each named already, keeping (by setting keep)
// the regular files and folders among them.
void lookUp(int dirFd, std::vector<HostEntry>& entries, std::vector<char>& keep, size_t first, size_t last) {
    // A descriptor of its own for each thread: one shared would have its count bounce between them.
    const UniqueFd own(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (own.valid()) dirFd = own.get();
    for (size_t i = first; i < last; ++i) {
        struct stat info {};
        HostEntry& entry = entries[i];
        keep[i] = ::fstatat(dirFd, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                  (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
        entry.folder = S_ISDIR(info.st_mode);
        entry.size = static_cast<uint64_t>(info.st_size);
        entry.modified = info.st_mtime;
    }
}

void lookUpAll(int dirFd, std::vector<HostEntry>& entries, std::vector<char>& keep) {
    const size_t threads = std::clamp<size_t>(entries.size() / kEntriesPerThread, 1,
                                              std::clamp(std::thread::hardware_concurrency(), 1u, kMostLookupThreads));
    const size_t share = (entries.size() + threads - 1) / threads;
    std::vector<std::jthread> helpers;
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(lookUp, dirFd, std::ref(entries), std::ref(keep), t * share,
                             std::min(entries.size(), (t + 1) * share));
    lookUp(dirFd, entries, keep, 0, std::min(entries.size(), share));
}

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
        // A link or a device says so in its directory entry: no need to look it up.
        if (d->d_type != DT_UNKNOWN && d->d_type != DT_REG && d->d_type != DT_DIR) continue;
        entries.push_back(HostEntry{d->d_name, false, 0, 0});
    }
    std::vector<char> keep(entries.size(), 0);
    lookUpAll(dirFd, entries, keep);
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!keep[i]) continue;
        if (kept != i) entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.resize(kept);
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    ok = true;
    return entries;
}

// Result i belongs to entry i. Pass the full listing, since an alias depends on its siblings:
// longname1.txt and longname2.txt become LONGNA~1.TXT and LONGNA~2.TXT, but the second alone would
// be LONGNA~1.TXT.
std::vector<std::string> shortNamesOf(const std::vector<HostEntry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const HostEntry& e : entries) names.push_back(e.name);
    return assignShortNames(names);
}

void setDosStamp(DirectoryEntry& entry, time_t modified) {
    std::tm local{};
    localtime_r(&modified, &local);
    // A DOS date holds the year as seven bits counted from 1980. Month and day are kept, so 3 June
    // 1975 shows as 3 June 1980.
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    entry.date = packDosDate(year, local.tm_mon + 1, local.tm_mday);
    entry.time = packDosTime(local.tm_hour, local.tm_min, local.tm_sec);
}

DirectoryEntry dosEntry(const std::string& name11, bool folder, uint64_t size, time_t modified) {
    DirectoryEntry entry;
    entry.name = name11.substr(0, 8);
    entry.extension = name11.substr(8, 3);
    entry.directory = folder;
    entry.size = folder ? 0 : static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX));
    setDosStamp(entry, modified);
    return entry;
}

// Opens the subdirectory whose DOS name is name11, without following a symbolic link.
int openSubdirectory(int dirFd, const std::string& name11) {
    bool ok = false;
    const std::vector<HostEntry> entries = readHostEntries(dirFd, ok);
    if (!ok) return -1;
    const std::vector<std::string> names = shortNamesOf(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (names[i] != name11 || !entries[i].folder) continue;
        return ::openat(dirFd, entries[i].name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    errno = ENOENT;
    return -1;
}

// Deeper than a DOS path can reach; a tree deeper still is not counted on.
constexpr int kDeepestFolder = 32;

// Counts what a folder whose entries are read takes up, until it is more than any floppy
// holds: a root with more entries than any floppy's root directory holds is so at once.
void addUsage(int dirFd, const std::vector<HostEntry>& entries, int depth, FolderUsage& usage, uint64_t& bytes) {
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(entries.size(), UINT32_MAX));
    if (depth == 0) {
        usage.rootEntries = count;
        if (count > largestFloppyRootEntries()) usage.tooLarge = true;
    } else {
        usage.subfolderEntries.push_back(count);
    }
    bytes += (entries.size() + 2) * 32;
    for (const HostEntry& e : entries) {
        if (usage.tooLarge || bytes > largestFloppyDataBytes() || depth >= kDeepestFolder) {
            usage.tooLarge = true;
            return;
        }
        if (e.folder) {
            UniqueFd sub(::openat(dirFd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            bool ok = false;
            if (sub.get() < 0) continue;
            const std::vector<HostEntry> subEntries = readHostEntries(sub.get(), ok);
            if (ok) addUsage(sub.get(), subEntries, depth + 1, usage, bytes);
        } else {
            usage.fileSizes.push_back(e.size);
            bytes += e.size;
        }
    }
}

// The free space of the whole folder, whose top folder's entries are read.
uint64_t freeBytesOf(int folderFd, const std::vector<HostEntry>& entries) {
    FolderUsage usage;
    uint64_t bytes = 0;
    addUsage(folderFd, entries, 0, usage, bytes);
    return smallestFloppyFreeBytes(usage);
}

// The folder's own name, as the disk's label.
std::string labelFromFolderName(const std::string& folder) {
    std::error_code error;
    // The resolved path ends in the folder's real name even when given as a link or as "."; the
    // root directory has no name and so gives no label.
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    return error ? std::string() : dosLabelOf(real.filename().string());
}

}  // namespace

DriveReading readFolderDrive(const std::string& folder, const std::vector<std::string>& directoryPath,
                             const std::string& label) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return driveFault(errno == ENOENT ? DriveFault::notReady : DriveFault::generalFailure);
    // The whole folder is the disk, whichever of its folders is listed; its top folder's
    // entries serve both the free space and, for the root, the listing.
    bool ok = false;
    std::vector<HostEntry> entries = readHostEntries(dir.get(), ok);
    const uint64_t freeBytes = ok ? freeBytesOf(dir.get(), entries) : 0;
    bool listed = true;
    for (const std::string& name11 : directoryPath) {
        if (name11 == ".          ") continue;
        UniqueFd sub(openSubdirectory(dir.get(), name11));
        if (sub.get() < 0) return driveFault(errno == ENOENT ? DriveFault::pathNotFound : DriveFault::generalFailure);
        dir = std::move(sub);
        listed = false;
    }
    if (!listed) entries = readHostEntries(dir.get(), ok);
    if (!ok) return driveFault(DriveFault::generalFailure);

    DriveReading reading;
    DiskListing& listing = reading.listing;
    if (!directoryPath.empty()) {
        // A subdirectory begins with its own two entries, as on a DOS disk.
        struct stat self {};
        ::fstat(dir.get(), &self);
        listing.entries.push_back(dosEntry(".          ", true, 0, self.st_mtime));
        listing.entries.push_back(dosEntry("..         ", true, 0, self.st_mtime));
    }
    const std::vector<std::string> names = shortNamesOf(entries);
    listing.entries.reserve(listing.entries.size() + entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const HostEntry& e = entries[i];
        listing.entries.push_back(dosEntry(names[i], e.folder, e.size, e.modified));
        listing.entries.back().originalName = e.name;
    }
    listing.freeBytes = freeBytes;
    listing.label = label.empty() ? labelFromFolderName(folder) : dosLabelOf(label);
    listing.hasLabel = !listing.label.empty();
    return reading;
}

// Works the names out just as the listing does, so an alias shown there leads back to its file
// while the folder is unchanged. An unreadable folder gives an empty result, like a missing name.
std::string findHostName(int dirFd, const std::string& name11) {
    bool ok = false;
    const std::vector<HostEntry> entries = readHostEntries(dirFd, ok);
    const std::vector<std::string> names = shortNamesOf(entries);
    for (size_t i = 0; i < entries.size(); ++i)
        if (names[i] == name11) return entries[i].name;
    return {};
}
