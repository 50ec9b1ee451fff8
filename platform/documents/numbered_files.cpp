// SPDX-License-Identifier: MIT
#include "platform/documents/numbered_files.h"

#include <sys/stat.h>

namespace escp {

// Maps a document's index to its file name and tries those names in order until one is unused.
std::string numberedPath(const std::string& path, size_t index) {
    if (index == 0) return path;
    const size_t dot = path.rfind('.');
    // Index 1 turns page.png into page-2.png; path must contain a dot.
    return path.substr(0, dot) + "-" + std::to_string(index + 1) + path.substr(dot);
}

size_t firstFreeIndex(const std::string& path, size_t from) {
    struct stat status {};
    size_t index = from;
    while (lstat(numberedPath(path, index).c_str(), &status) == 0) ++index;
    return index;
}

}  // namespace escp
