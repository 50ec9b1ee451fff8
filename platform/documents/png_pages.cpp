// SPDX-License-Identifier: MIT
#include "platform/documents/png_pages.h"

#include "platform/documents/numbered_files.h"
#include "platform/escp/page_model.h"

namespace escp {

int pngDotsOf(int32_t units) { return static_cast<int>(static_cast<int64_t>(units) * kPngDotsPerInch / kUnitsPerInch); }

std::string pngPagePath(const std::string& path, size_t index) { return numberedPath(path, index); }

}  // namespace escp
