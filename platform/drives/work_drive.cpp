#include "platform/drives/work_drive.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/drives/drive_map.h"

namespace {

// Plain fixed buffers: a signal handler reads them, so nothing here may allocate.
constexpr size_t kPathBytes = 4096;
constexpr int kFileSlots = 16;
constexpr size_t kNameBytes = 16;

char folderPath[kPathBytes];
volatile sig_atomic_t folderIsPrivate = 0;
volatile sig_atomic_t folderSet = 0;
char fileNames[kFileSlots][kNameBytes];
volatile sig_atomic_t fileInUse[kFileSlots];

std::string privateFolderBase() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        struct stat info {};
        if (value != nullptr && *value == '/' && ::stat(value, &info) == 0 && S_ISDIR(info.st_mode) &&
            ::access(value, W_OK | X_OK) == 0)
            return value;
    }
    return "/tmp";
}

}  // namespace

std::string setUpWorkDrive(const std::string& folder) {
    removeWorkDrive();
    std::string path = folder;
    bool isPrivate = false;
    if (path.empty()) {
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
    if (path.size() >= kPathBytes) return "--drive-c: the path is too long";
    std::memcpy(folderPath, path.c_str(), path.size() + 1);
    folderIsPrivate = isPrivate;
    folderSet = 1;
    mapDrive('C', path);
    // An end through exit() that bypasses the take-down still removes the folder.
    static const bool registered = std::atexit(removeWorkDrive) == 0;
    (void)registered;
    return {};
}

void rememberWorkDriveFile(const std::string& hostName) {
    if (hostName.size() >= kNameBytes) return;
    int freeSlot = -1;
    for (int i = 0; i < kFileSlots; ++i) {
        if (fileInUse[i] && std::strcmp(fileNames[i], hostName.c_str()) == 0) return;
        if (!fileInUse[i] && freeSlot < 0) freeSlot = i;
    }
    if (freeSlot < 0) return;
    std::memcpy(fileNames[freeSlot], hostName.c_str(), hostName.size() + 1);
    fileInUse[freeSlot] = 1;
}

void forgetWorkDriveFile(const std::string& hostName) {
    for (int i = 0; i < kFileSlots; ++i)
        if (fileInUse[i] && std::strcmp(fileNames[i], hostName.c_str()) == 0) fileInUse[i] = 0;
}

void removeWorkDrive() {
    if (!folderSet) return;
    folderSet = 0;
    const int dir = ::open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        for (int i = 0; i < kFileSlots; ++i) {
            if (!fileInUse[i]) continue;
            ::unlinkat(dir, fileNames[i], 0);
            fileInUse[i] = 0;
        }
        ::close(dir);
    }
    if (folderIsPrivate) ::rmdir(folderPath);
}
