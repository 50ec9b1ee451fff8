// SPDX-License-Identifier: MIT
#include "host/options/way_out_hints.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace {

// stat follows symbolic links, so a link to an image counts as a file; a folder, a device, an
// empty path or one that cannot be looked at does not.
bool isFile(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Drive B alone is enough to silence both hints, although they speak of drive A.
bool givesADrive(const HostOptions& options) { return !options.driveA.empty() || !options.driveB.empty(); }

}  // namespace

std::string installedSampleDisk() { return QUORVEX_SAMPLE_DISK; }

std::string sampleDiskFor(const std::string& programPath) {
    if (isFile(installedSampleDisk())) return installedSampleDisk();
    // With error codes, a path that does not resolve ends in an empty answer instead of an
    // exception. Both sides are made canonical, so links cannot spoil the comparison; the program
    // must lie directly in the build tree, not in a folder below it.
    std::error_code programError, treeError;
    const auto program = std::filesystem::canonical(programPath, programError);
    const auto buildTree = std::filesystem::canonical(QUORVEX_BUILD_TREE, treeError);
    if (programError || treeError || program.parent_path() != buildTree) return {};
    const std::string inSource = std::string(QUORVEX_SOURCE_TREE) + "/samples/sample-disk.img";
    return isFile(inSource) ? inSource : std::string();
}

// Linux keeps this link to the running executable, so the answer does not hang on how argv[0] was
// spelled.
std::string sampleDisk() { return sampleDiskFor("/proc/self/exe"); }

std::vector<std::string> noDriveHints(const HostOptions& options, const std::string& sampleDisk) {
    if (givesADrive(options)) return {};
    std::vector<std::string> lines{"no disk in drive A: give one with --drive-a=IMAGE|FOLDER|DEVICE"};
    if (isFile(sampleDisk)) lines.push_back("try the sample disk: quorvex --drive-a=" + sampleDisk);
    return lines;
}

std::string noDriveStatus(const HostOptions& options, const std::string& sampleDisk) {
    if (givesADrive(options)) return {};
    if (!isFile(sampleDisk)) return "no disk: quorvex --drive-a=IMAGE|FOLDER|DEVICE";
    return "no disk: quorvex --drive-a=IMAGE (sample: " + sampleDisk + ")";
}
