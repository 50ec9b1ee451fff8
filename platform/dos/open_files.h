// SPDX-License-Identifier: MIT
// DOS's table of open files as the virtual PC holds it.
#pragma once

#include <map>
#include <vector>

#include "platform/dos_files.h"
#include "platform/posix/unique_fd.h"

struct OpenFile {
    UniqueFd fd;
    bool writing = false;
    std::vector<unsigned char> buffer;
    size_t position = 0;
    bool drained = false;  // the host file has no more bytes to give
};

struct OpenFileTable {
    std::map<DosHandle, OpenFile> files;
    DosHandle nextHandle = 5;  // DOS's first free handle after the five standard ones
    // The file last looked up: a text is read a character at a time, each one by its handle.
    DosHandle lastHandle = -1;
    OpenFile* last = nullptr;
};
