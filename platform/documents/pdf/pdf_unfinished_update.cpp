// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_unfinished_update.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/documents/pdf/pdf_file.h"

namespace escp {
namespace {

// An update is a few pages' drawing; anything longer after the last end is not one cut short.
constexpr uint64_t kMostUnfinishedBytes = uint64_t{64} << 20;
constexpr uint64_t kChunk = 65536;
constexpr std::string_view kEnd = "%%EOF";

// Every update of this printer starts "\n<number> 0 obj" after the end of line of the one
// before; rest is what follows an end, cut off wherever the file ends.
bool startsAnUpdate(std::string_view rest) {
    if (rest.substr(0, 1) == "\r") rest.remove_prefix(1);
    if (rest.size() < 2) return rest.empty() || rest == "\n";
    if (rest.substr(0, 2) != "\n\n") return false;
    rest.remove_prefix(2);
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0) return rest.empty();
    const std::string_view header = " 0 obj";
    const std::string_view after = rest.substr(digits, header.size());
    return header.substr(0, after.size()) == after;
}

}  // namespace

std::optional<uint64_t> endOfWholeUpdates(int fd, uint64_t length) {
    if (startxrefOf(fd, length)) return std::nullopt;
    const uint64_t lowest = length > kMostUnfinishedBytes ? length - kMostUnfinishedBytes : 0;
    std::string tail;  // the file from start on: a chunk and the first bytes after it
    for (uint64_t start = length; start > lowest;) {
        const uint64_t from = std::max(lowest, start > kChunk ? start - kChunk : 0);
        std::string chunk(static_cast<size_t>(start - from), '\0');
        if (pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(from)) != static_cast<ssize_t>(chunk.size()))
            return std::nullopt;
        const size_t searched = chunk.size();
        tail = chunk + tail.substr(0, 64);
        start = from;
        // Ends that start in this chunk, the last first: the last whole one decides. Others
        // are bytes of the unfinished update that happen to read so.
        for (size_t at = tail.rfind(kEnd, searched - 1); at != std::string::npos;
             at = at == 0 ? std::string::npos : tail.rfind(kEnd, at - 1)) {
            std::string_view rest = std::string_view(tail).substr(at + kEnd.size());
            uint64_t end = start + at + kEnd.size();
            if (rest.substr(0, 1) == "\r") ++end, rest.remove_prefix(1);
            if (rest.substr(0, 1) == "\n") ++end;
            if (end >= length || !startxrefOf(fd, end)) continue;
            if (!startsAnUpdate(std::string_view(tail).substr(at + kEnd.size(), 32))) return std::nullopt;
            return end;
        }
    }
    return std::nullopt;
}

}  // namespace escp
