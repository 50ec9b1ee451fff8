// SPDX-License-Identifier: MIT
// A document kept as numbered files beside each other: FILE.ext, FILE-2.ext, FILE-3.ext, ...
#pragma once

#include <cstddef>
#include <string>

namespace escp {

// The file of index (0-based) of the document that path names.
std::string numberedPath(const std::string& path, size_t index);

// The first index from `from` on whose file is not there. Anything of that name counts as
// there, a link to nothing or a folder too, so that no file but a new one is ever written.
size_t firstFreeIndex(const std::string& path, size_t from);

}  // namespace escp
