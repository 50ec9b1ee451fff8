// SPDX-License-Identifier: MIT
// The listing reader on arbitrary listing files: the state stays within its tables and the
// file is always deleted afterwards.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/drives/drive_map.h"
#include "platform/machine.h"
#include "program/capture/listing_capture.h"
#include "program/state/app_state.h"

namespace {
const std::string& driveC() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/listing-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] { ::rmdir(driveC().c_str()); });
        return pattern;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The drives are the machine's: each input gets a fresh one.
    resetVirtualPc();
    mapDrive('C', driveC());
    initAppState();
    const std::string path = driveC() + "/QUORVEX.TMP";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    readListingFile();
    if (::access(path.c_str(), F_OK) == 0) std::abort();
    if (AppState.fileCount < 0) std::abort();
    return 0;
}
