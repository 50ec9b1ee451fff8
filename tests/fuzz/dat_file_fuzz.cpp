// SPDX-License-Identifier: MIT
// The DAT reader on arbitrary text: an error with its line is fine, a crash is not, and
// neither is a fetch of anything the text names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/dat/dat_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    DatIndex index;
    index.add(readDatText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.dat", error));
    index.gameOf(ImageHashes{4, "00000000", {}, {}, {}, {}, {}, {}, {}});
    return 0;
}
