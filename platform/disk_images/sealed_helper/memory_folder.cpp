// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/memory_folder.h"

#include <linux/magic.h>
#include <stdlib.h>
#include <sys/statfs.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Asks the kernel which file system holds the folder, because its name proves nothing; an empty or
// missing path counts as not in memory.
bool inMemory(const std::string& folder) {
    struct statfs info {};
    return !folder.empty() && ::statfs(folder.c_str(), &info) == 0 &&
           (info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC);
}

}  // namespace

MemoryFolder::MemoryFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const std::string& base : {std::string(runtime != nullptr ? runtime : ""), std::string("/dev/shm")}) {
        if (!inMemory(base)) continue;
        std::string pattern = base + "/quorvex-dsk-XXXXXX";
        // Replaces the X's in place, so pattern then holds the real name; on failure the next base
        // is tried.
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            return;
        }
    }
}

MemoryFolder::~MemoryFolder() {
    std::error_code ignored;
    // With the error_code a failed removal does not throw out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
