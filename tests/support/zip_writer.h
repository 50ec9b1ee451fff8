// SPDX-License-Identifier: MIT
// Zip archives for tests, written from the format's published layout: each member stored as a
// local header and its bytes, then the central directory and its end record. A name goes in
// byte for byte, with or without the flag that says it is UTF-8 (general purpose bit 11);
// without it, a reader takes the name for code page 437, as DOS wrote it.
#pragma once

#include <string>
#include <vector>

namespace zip_writer {

struct ZipMember {
    std::string name;  // the bytes the headers hold
    bool utf8 = false;
    std::string bytes;
};

std::string zipArchive(const std::vector<ZipMember>& members);

}  // namespace zip_writer
