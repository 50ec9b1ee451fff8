// SPDX-License-Identifier: MIT
#include "platform/documents/png_pages.h"

#include "platform/escp/page_model.h"

namespace escp {

int pngDotsOf(int32_t units) { return static_cast<int>(static_cast<int64_t>(units) * kPngDotsPerInch / kUnitsPerInch); }

std::string pngPagePath(const std::string& path, size_t index) {
    if (index == 0) return path;
    const size_t dot = path.rfind('.');
    return path.substr(0, dot) + "-" + std::to_string(index + 1) + path.substr(dot);
}

}  // namespace escp
