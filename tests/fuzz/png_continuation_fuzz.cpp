// SPDX-License-Identifier: MIT
// Reading any file as the page of a PNG document, as a session does before it goes on with the
// series: refused or read, never a crash; a page it takes as the printer's also passes the
// printer's own test of one.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "platform/documents/png_document.h"

namespace {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/png-continuation-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        return std::string(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/labels.png";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        const escp::PngDocument document = escp::readPngDocument(path);
        if (document.pages != 1 || !escp::isPrinterPng(path)) std::abort();
    } catch (const escp::DocumentRefused&) {
    }
    // The size of a letter page at 300 dpi, and of the seeds' tiny page.
    for (const auto& [width, height] : {std::pair{2550, 3300}, std::pair{4, 4}}) {
        const std::optional<escp::GreyPixels> pixels = escp::readPngPixels(path, width, height);
        if (pixels && (pixels->width != width || pixels->height != height ||
                       pixels->pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)))
            std::abort();
    }
    unlink(path.c_str());
    return 0;
}
