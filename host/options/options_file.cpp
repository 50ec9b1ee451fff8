// SPDX-License-Identifier: MIT
#include "host/options/options_file.h"

#include <sys/stat.h>

#include <algorithm>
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

constexpr size_t kShownOfALine = 80;
// A message still longer than this quotes the line in some other way: it is cut there.
constexpr size_t kLongestMessage = 4 * kShownOfALine;

// The text's first characters (of UTF-8), and "..." when it had more.
std::string shortened(const std::string& text, size_t characters) {
    size_t at = 0;
    for (size_t counted = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && counted++ == characters) break;
    return at == text.size() ? text : text.substr(0, at) + "...";
}

// The pieces of the line a message may quote: the line, its words, a word's name and value.
std::vector<std::string> quotablePieces(const std::string& line) {
    std::vector<std::string> pieces = {line};
    for (const std::string& word : optionWords(line)) {
        pieces.push_back(word);
        if (const size_t equals = word.find('='); equals != std::string::npos) {
            pieces.push_back(word.substr(0, equals));
            pieces.push_back(word.substr(equals + 1));
        }
    }
    std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return pieces;
}

// The message with at most kShownOfALine characters of each piece of the line it quotes: a line
// of megabytes is no message for a terminal.
std::string withLineShortened(std::string message, const std::string& line) {
    if (line.size() <= kShownOfALine) return message;
    for (const std::string& piece : quotablePieces(line)) {
        if (piece.size() <= kShownOfALine) break;
        const std::string shown = shortened(piece, kShownOfALine);
        for (size_t at = message.find(piece); at != std::string::npos; at = message.find(piece, at + shown.size()))
            message.replace(at, piece.size(), shown);
    }
    return shortened(message, kLongestMessage);
}

// Why the line is no option; nullopt when it is one.
std::optional<std::string> lineError(const std::string& line, HostOptions& options) {
    if (line.starts_with("-") && !line.starts_with("--")) return "one long option a line, not " + line;
    if (auto error = parseHostOptions(optionWords(line), options)) return error;
    if (!options.commandTail.empty()) return "'" + options.commandTail + "' is not one option";
    return std::nullopt;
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
        if (auto error = lineError(line, options))
            return path + ":" + std::to_string(number) + ": " + withLineShortened(*error, line);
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
