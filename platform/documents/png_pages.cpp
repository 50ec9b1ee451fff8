// SPDX-License-Identifier: MIT
#include "platform/documents/png_pages.h"

#include <sys/stat.h>

#include "platform/documents/numbered_files.h"
#include "platform/escp/page_model.h"

namespace escp {

int pngDotsOf(int32_t units) { return static_cast<int>(static_cast<int64_t>(units) * kPngDotsPerInch / kUnitsPerInch); }

std::string pngPagePath(const std::string& path, size_t index) { return numberedPath(path, index); }

}  // namespace escp

namespace escp {
namespace {

bool pageExists(const std::string& path, size_t index) {
    struct stat status {};
    return lstat(pngPagePath(path, index).c_str(), &status) == 0;
}

}  // namespace

// Doubling steps to the first missing page, then halving between the last two steps.
size_t pngPageCount(const std::string& path) {
    if (!pageExists(path, 0)) return 0;
    size_t present = 0, missing = 1;
    while (pageExists(path, missing)) {
        present = missing;
        missing *= 2;
    }
    while (missing - present > 1) {
        const size_t middle = present + (missing - present) / 2;
        (pageExists(path, middle) ? present : missing) = middle;
    }
    return missing;
}

}  // namespace escp
