// SPDX-License-Identifier: MIT
#include "platform/drives/work_drive.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/drives/drive_map.h"
#include "platform/posix/private_folder.h"
#include "platform/posix/unique_fd.h"

namespace {

constexpr size_t kPathBytes = WorkDrive::kPathBytes;
constexpr int kFileSlots = WorkDrive::kFileSlots;
constexpr size_t kNameBytes = WorkDrive::kNameBytes;

// Stays null until plugWorkDrive runs; removeWorkDrive alone checks for that, so the machine must
// plug its drive before any other function here is called.
constinit WorkDrive* plugged = nullptr;

WorkDrive& drive() { return *plugged; }

}  // namespace

void plugWorkDrive(WorkDrive& workDrive) { plugged = &workDrive; }

std::string setUpWorkDrive(const std::string& folder) {
    // Clears away an earlier set-up while folderPath and the flags still describe it; they are
    // overwritten below.
    removeWorkDrive();
    std::string path = folder;
    bool isPrivate = false;
    if (path.empty()) {
        // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
        std::string pattern = privateFolderBase() + "/quorvex-c-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return "cannot make a folder for drive C: under " + privateFolderBase();
        path = pattern;
        isPrivate = true;
    } else {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return "--drive-c: " + path + " is not a folder";
    }
    // The ending NUL needs a byte too, so 4095 bytes is the longest path that fits.
    if (path.size() >= kPathBytes) return "--drive-c: the path is too long";
    WorkDrive& c = drive();
    std::memcpy(c.folderPath, path.c_str(), path.size() + 1);
    c.folderIsPrivate = isPrivate;
    // Set after the path and the private flag, because removeWorkDrive takes this flag to mean
    // both are filled in.
    c.folderSet = 1;
    mapDrive('C', path);
    // An end through exit() that bypasses the take-down still removes the folder.
    static const bool registered = std::atexit(removeWorkDrive) == 0;
    (void)registered;
    return {};
}

void rememberWorkDriveFile(const std::string& hostName) {
    if (hostName.size() >= kNameBytes) return;
    WorkDrive& c = drive();
    int freeSlot = -1;
    // Forgetting leaves holes, so the scan goes on past the first free slot: the same name may sit
    // in a later one.
    for (int i = 0; i < kFileSlots; ++i) {
        if (c.fileInUse[i] && std::strcmp(c.fileNames[i], hostName.c_str()) == 0) return;
        if (!c.fileInUse[i] && freeSlot < 0) freeSlot = i;
    }
    if (freeSlot < 0) return;
    std::memcpy(c.fileNames[freeSlot], hostName.c_str(), hostName.size() + 1);
    c.fileInUse[freeSlot] = 1;
}

void forgetWorkDriveFile(const std::string& hostName) {
    WorkDrive& c = drive();
    for (int i = 0; i < kFileSlots; ++i)
        if (c.fileInUse[i] && std::strcmp(c.fileNames[i], hostName.c_str()) == 0) c.fileInUse[i] = 0;
}

void removeWorkDrive() {
    if (plugged == nullptr) return;  // a signal before the machine was built
    WorkDrive& c = drive();
    if (!c.folderSet) return;
    // Cleared before the work starts, so a repeated call, such as the exit handler after an
    // explicit removal, returns at once.
    c.folderSet = 0;
    const UniqueFd dir(::open(c.folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        for (int i = 0; i < kFileSlots; ++i) {
            if (!c.fileInUse[i]) continue;
            ::unlinkat(dir.get(), c.fileNames[i], 0);
            c.fileInUse[i] = 0;
        }
    }
    // rmdir takes only an empty folder, so one that still holds an unremembered file stays.
    if (c.folderIsPrivate) ::rmdir(c.folderPath);
}
