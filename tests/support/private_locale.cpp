// SPDX-License-Identifier: MIT
#include "tests/support/private_locale.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/file_and_shell_text.h"

bool buildPrivateLocale(const std::string& folder, const std::string& name, const std::string& source,
                        const std::string& charmap) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(folder) / name;
    // localedef makes the folder before it finds out it has nothing to build from.
    const auto built = [&] { return fs::exists(target / "LC_CTYPE") && fs::exists(target / "LC_PAPER"); };
    if (built()) return true;
    fs::create_directories(folder);
    fs::remove_all(target);
    const std::string command = "localedef -i " + shellQuoted(source) + " -f " + shellQuoted(charmap) + " " +
                                shellQuoted(target.string()) + " >/dev/null 2>&1";
    // Exit status 1 is warnings only, the locale written all the same.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 && built();
}
