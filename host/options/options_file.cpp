// SPDX-License-Identifier: MIT
#include "host/options/options_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The line as the words of a command line: "--name=value", or "--name" and "value".
std::vector<std::string> optionWords(const std::string& line) {
    const std::string option = line.starts_with("--") ? line : "--" + line;
    const size_t equals = option.find('='), blank = option.find_first_of(" \t");
    if (blank == std::string::npos || (equals != std::string::npos && equals < blank)) return {option};
    return {option.substr(0, blank), trimmed(option.substr(blank))};
}

}  // namespace

std::string optionsFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/quorvex/options";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/quorvex/options";
    return {};
}

std::optional<std::string> readOptionsFile(const std::string& path, HostOptions& options) {
    // A file that cannot even be looked at (another user's home, as under setpriv) is none.
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return std::nullopt;
    if (S_ISDIR(status.st_mode)) return path + ": is a folder, not a file of options";
    std::FILE* probe = std::fopen(path.c_str(), "r");
    if (probe == nullptr) return path + ": " + std::strerror(errno);
    std::fclose(probe);
    std::ifstream in(path);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const std::string line = trimmed(text);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.starts_with("-") && !line.starts_with("--")) return where + "one long option a line, not " + line;
        if (auto error = parseHostOptions(optionWords(line), options)) return where + *error;
        if (!options.commandTail.empty()) return where + "'" + options.commandTail + "' is not one option";
    }
    if (in.bad()) return path + ": cannot be read";
    return std::nullopt;
}

std::optional<std::string> parseHostOptionsOver(const std::vector<std::string>& args, HostOptions& options) {
    // A list from the file gives way to the command line's, rather than growing by it.
    std::vector<std::pair<std::vector<std::string> HostOptions::*, std::vector<std::string>>> lists;
    for (const HostOption& option : hostOptionTable()) {
        if (option.moreValues == nullptr) continue;
        lists.emplace_back(option.moreValues, std::move(options.*option.moreValues));
        (options.*option.moreValues).clear();
    }
    auto error = parseHostOptions(args, options);
    for (auto& [field, fromFile] : lists)
        if ((options.*field).empty()) options.*field = std::move(fromFile);
    return error;
}
