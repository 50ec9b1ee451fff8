#include "platform/printer/error_tail.h"

#include <unistd.h>

#include <cerrno>
#include <regex>
#include <vector>

namespace {

// The shell names itself and the command's line before "lp: not found"; the user's words
// are the part that matters.
std::string withoutShellPrefix(const std::string& line) {
    static const std::regex shellPrefix("^(/bin/)?sh: (line )?[0-9]+: ");
    return std::regex_replace(line, shellPrefix, "", std::regex_constants::format_first_only);
}

// The lines go to the user's terminal: no escape sequence of the spooler's reaches it.
std::string printable(std::string line) {
    for (char& c : line) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127) c = code == '\t' ? ' ' : '?';
    }
    return line;
}

}  // namespace

void ErrorTail::readFrom(int fd) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text_.append(buffer, static_cast<size_t>(n));
        if (text_.size() > kKeptBytes) text_.erase(0, text_.size() - kKeptBytes);
    }
}

std::string ErrorTail::lastLines(int count) const {
    std::vector<std::string> lines;
    size_t end = text_.size();
    while (end > 0 && static_cast<int>(lines.size()) < count) {
        const size_t start = text_.rfind('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        std::string line = text_.substr(from, end - from);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.insert(lines.begin(), printable(withoutShellPrefix(line)));
        if (start == std::string::npos) break;
        end = start;
    }
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
    return joined;
}
