// SPDX-License-Identifier: MIT
// What the way out and the status row tell a user who started the menu without a disk.
#pragma once

#include <string>
#include <vector>

#include "host/options/host_options.h"

// The sample floppy where this build installs it.
std::string installedSampleDisk();
// The sample floppy a user of this program can try: the installed one, else, for a program
// run from the build tree it was built in, the source tree's; empty when there is neither.
std::string sampleDiskFor(const std::string& programPath);
// The same for the program that runs.
std::string sampleDisk();

// For the exit notes, when neither drive was given: how to give drive A: a disk, and the
// sample disk when it is there to be tried.
std::vector<std::string> noDriveHints(const HostOptions& options, const std::string& sampleDisk);
// The same in one line of the status row; empty when a drive was given.
std::string noDriveStatus(const HostOptions& options, const std::string& sampleDisk);
