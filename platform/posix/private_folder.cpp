// SPDX-License-Identifier: MIT
#include "platform/posix/private_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

// Picks a usable base folder and ties a new folder's life to an object.
std::string privateFolderBase() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        struct stat info {};
        // An unset, relative, missing or unwritable value falls through to the next candidate.
        if (value != nullptr && *value == '/' && ::stat(value, &info) == 0 && S_ISDIR(info.st_mode) &&
            ::access(value, W_OK | X_OK) == 0)
            return value;
    }
    return "/tmp";
}

PrivateFolder::PrivateFolder(const std::string& prefix) {
    const std::string base = privateFolderBase();
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder under " + base + ": " + std::strerror(errno));
    path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal there instead of throwing from the
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}
