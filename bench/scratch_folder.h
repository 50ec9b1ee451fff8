// SPDX-License-Identifier: MIT
// The folder of a benchmark program's own files.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench_files {

// Made on first use under the temporary directory, named from name, and removed with what it
// holds when the program ends.
inline const std::string& scratchFolder(const char* name) {
    static const std::string folder = [name] {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(folder, ignored);
                                      }) == 0;
    (void)removedAtExit;
    return folder;
}

}  // namespace bench_files
