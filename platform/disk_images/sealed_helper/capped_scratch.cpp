// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/capped_scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A short write counts as failure: the kernel takes an ID map in one write and refuses a
    // second.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// The helper keeps its own user and group inside the new user namespace.
bool mapOwnIds(uid_t uid, gid_t gid) {
    // Denying setgroups comes first, since without privilege the kernel refuses the gid_map until
    // then. For uid 1000 the map reads "1000 1000 1": one ID, mapped to itself.
    return writeFile("/proc/self/setgroups", "deny") &&
           writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

}  // namespace

bool capScratchFolder(const std::string& folder) {
    // Read before unshare: in the new user namespace both would show the overflow ID until the
    // maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!mapOwnIds(uid, gid)) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string options = "size=" + std::to_string(kScratchBytes) + ",mode=0700";
    return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) == 0;
}

void emptyCurrentFolder() {
    // Most images leave nothing: a folder not changed since it was last emptied is left alone.
    static timespec emptied{};
    struct stat status {};
    if (::stat(".", &status) == 0 && status.st_mtim.tv_sec == emptied.tv_sec &&
        status.st_mtim.tv_nsec == emptied.tv_nsec)
        return;
    DIR* folder = ::opendir(".");
    if (folder == nullptr) return;
    // Flag 0 removes files only; a subfolder stays.
    while (const dirent* entry = ::readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    ::closedir(folder);
    // The time is taken after the removals, which change it themselves; an earlier one would not
    // match at the next call.
    if (::stat(".", &status) == 0) emptied = status.st_mtim;
}
