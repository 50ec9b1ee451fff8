// SPDX-License-Identifier: MIT
// What the way out tells a user who started the menu without a disk.
#pragma once

#include <string>
#include <vector>

#include "host/options/host_options.h"

// The sample floppy where this build installs it.
std::string installedSampleDisk();

// For the exit notes, when neither drive was given: how to give drive A: a disk, and the
// sample disk when it is there to be tried.
std::vector<std::string> noDriveHints(const HostOptions& options, const std::string& sampleDisk);
