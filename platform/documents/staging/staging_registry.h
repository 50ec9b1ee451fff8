// SPDX-License-Identifier: MIT
// The staging folders of document writes under way, kept where a signal handler can reach them:
// a signal that ends the program mid-write removes them instead of leaving them beside the
// document.
#pragma once

#include <cstddef>

namespace escp {

// A slot for one staging folder; -1 when every slot is taken (the folder is then only removed
// by its owner).
int registerStagingFolder(const char* folder);
// The files of the folder are named 0, 1, 2, ...: count is how many there may be.
void setStagedFileCount(int slot, size_t count);
void unregisterStagingFolder(int slot);

// Async-signal-safe: removes the files and folders of every write under way.
void removeStagingFoldersFromSignal();

}  // namespace escp
