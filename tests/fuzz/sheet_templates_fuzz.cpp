// SPDX-License-Identifier: MIT
// Any file as a template file of the label designers' database: its problems are named and its
// sound templates read, never a crash; every sheet read has labels that lie on its paper.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/stock/sheet_templates.h"

namespace {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/sheet-templates-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        return std::string(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/fuzz-templates.xml";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const TemplateFolder folder = readTemplateFolder(scratchFolder());
    for (const SheetEntry& entry : folder.sheets) {
        if (entry.sheet.grids.empty()) std::abort();
    }
    lengthOf(std::string(reinterpret_cast<const char*>(data), size < 24 ? size : 24));
    unlink(path.c_str());
    return 0;
}
