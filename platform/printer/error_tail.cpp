// SPDX-License-Identifier: MIT
#include "platform/printer/error_tail.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace {

// The shell names itself and the command's line before "lp: not found"; the user's words
// are the part that matters. (A hand-written match: std::regex trips GCC 12's
// maybe-uninitialized warning under the sanitizers.)
std::string withoutShellPrefix(const std::string& line) {
    std::string_view rest = line;
    auto take = [&rest](std::string_view word) {
        if (!rest.starts_with(word)) return false;
        rest.remove_prefix(word.size());
        return true;
    };
    take("/bin/");
    if (!take("sh: ")) return line;
    take("line ");
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos) return line;
    rest.remove_prefix(digits);
    if (!take(": ")) return line;
    return std::string(rest);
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
