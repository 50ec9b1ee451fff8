// SPDX-License-Identifier: MIT
// The helper's scratch folder (its temporary files) with a cap on all it may hold: a tmpfs of
// the helper's own, mounted over the folder in mount and user namespaces of its own, which
// nobody else sees and which goes with the helper. Where the system allows no user namespaces
// the folder stays as it is, each file still capped by the helper's RLIMIT_FSIZE.
#pragma once

#include <cstdint>
#include <string>

constexpr uint64_t kScratchBytes = uint64_t{192} << 20;

// In the helper, before it is sealed; true when the cap is on.
bool capScratchFolder(const std::string& folder);
// Removes the files in the current folder (the scratch folder), as each image begins.
void emptyCurrentFolder();
