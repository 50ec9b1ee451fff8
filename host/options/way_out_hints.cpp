// SPDX-License-Identifier: MIT
#include "host/options/way_out_hints.h"

#include <sys/stat.h>

std::string installedSampleDisk() { return QUORVEX_SAMPLE_DISK; }

std::vector<std::string> noDriveHints(const HostOptions& options, const std::string& sampleDisk) {
    if (!options.driveA.empty() || !options.driveB.empty()) return {};
    std::vector<std::string> lines{"no disk in drive A: give one with --drive-a=IMAGE|FOLDER|DEVICE"};
    struct stat status {};
    if (::stat(sampleDisk.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        lines.push_back("try the sample disk: quorvex --drive-a=" + sampleDisk);
    return lines;
}
