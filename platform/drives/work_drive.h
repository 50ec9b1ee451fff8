// SPDX-License-Identifier: MIT
// Drive C:, where the temporary listing file is written: a private folder made for this run
// (mode 0700, under $XDG_RUNTIME_DIR or the temporary directory) or a folder the user names.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

// Drive C: as the virtual PC holds it. Plain fixed buffers: a signal handler reads them, so
// nothing here may allocate.
struct WorkDrive {
    static constexpr size_t kPathBytes = 4096;
    static constexpr int kFileSlots = 16;
    static constexpr size_t kNameBytes = 16;

    char folderPath[kPathBytes] = {};
    volatile sig_atomic_t folderIsPrivate = 0;
    volatile sig_atomic_t folderSet = 0;
    char fileNames[kFileSlots][kNameBytes] = {};
    volatile sig_atomic_t fileInUse[kFileSlots] = {};
};

// The machine plugs its drive C: in when it is built.
void plugWorkDrive(WorkDrive& workDrive);

// folder empty: make the private one. Maps C: to it. Returns an error text, empty on success.
std::string setUpWorkDrive(const std::string& folder);

// Deletes the files this run created on C: and, for the private folder, the folder itself.
// Safe to call more than once and from a signal handler (it only unlinks and removes).
void removeWorkDrive();

// The files DOS services create on C: are remembered here, so that every end removes them.
void rememberWorkDriveFile(const std::string& hostName);
void forgetWorkDriveFile(const std::string& hostName);
