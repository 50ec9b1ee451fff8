// SPDX-License-Identifier: MIT
// Finds where a document's whole updates end when a session was stopped while it appended one
// (killed, or the machine went down): what follows is the start of an update of this printer
// that never got its end, and is dropped by the next session.
#pragma once

#include <cstdint>
#include <optional>

namespace escp {

// The end of the last whole update, when the file's first length bytes end in an unfinished
// one; nothing when they end whole, or in anything else (which is damage, not an update cut
// short). Reads only the unfinished bytes and the end before them.
std::optional<uint64_t> endOfWholeUpdates(int fd, uint64_t length);

}  // namespace escp
