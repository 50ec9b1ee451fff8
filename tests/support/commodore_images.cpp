// SPDX-License-Identifier: MIT
#include "tests/support/commodore_images.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/file_and_shell_text.h"

namespace commodore_test {

namespace {

// One file's part of the cc1541 command line. It starts with a space so that it can be appended as
// it is, and -w comes last because cc1541 applies -f and -T to the next file written.
std::string fileOptions(const CommodoreFile& file, const std::string& content) {
    return " -f " + shellQuoted(file.name) + " -T " + file.type + " " + file.options + " -w " + shellQuoted(content);
}

// An all-space text becomes empty; spaces at the front or inside are kept.
std::string trimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A 256-byte sector less the two-byte link to the next one.
constexpr uint64_t kBlockDataBytes = 254;

}  // namespace

bool installed(const std::string& program) {
    // Starts as a failure, so only a stored exit status of 0 counts as installed.
    int status = -1;
    commandOutput("command -v " + shellQuoted(program) + " >/dev/null 2>&1", &status);
    return status == 0;
}

bool makeCommodoreImage(const std::string& image, const std::string& diskName, const std::vector<CommodoreFile>& files,
                        const std::string& options) {
    std::string command = "cc1541 -q -n " + shellQuoted(diskName) + " " + options;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string content = image + ".file" + std::to_string(i);
        // Each file is one repeated letter: "a" for the first, "b" for the second, and "a" again
        // for the 27th. The unnamed stream closes at the end of the statement, so the bytes are on
        // disk before cc1541 reads them.
        std::ofstream(content, std::ios::binary) << std::string(files[i].bytes, static_cast<char>('a' + i % 26));
        command += fileOptions(files[i], content);
    }
    int status = -1;
    commandOutput(command + " " + shellQuoted(image) + " >/dev/null 2>&1", &status);
    // The staged files go whether or not cc1541 succeeded; their names must be built just as in
    // the loop above.
    for (size_t i = 0; i < files.size(); ++i) std::remove((image + ".file" + std::to_string(i)).c_str());
    return status == 0;
}

// 0 <reverse>"DISK NAME       " 00 2A<normal>, then 3    "NAME"            PRG (or *PRG for a
// file left open), then 652 BLOCKS FREE.
CommodoreListing cc1541Listing(const std::string& image) {
    int status = -1;
    std::istringstream lines(commandOutput("cc1541 -U 1 " + shellQuoted(image) + " 2>&1", &status));
    CommodoreListing listing;
    // Only the exit status decides ok. Lines that match no pattern are skipped, so an empty name
    // or file list does not clear it.
    listing.ok = status == 0;
    const std::regex header("^0 \x1b\\[7m\"(.*)\" .*");
    // The star has a group of its own, so that it marks a file left open without becoming part of
    // the type. The greedy name group runs to the last fitting quote.
    const std::regex file("^([0-9]+) +\"(.*)\" +(\\*?)([A-Z]+) *$");
    const std::regex free("^([0-9]+) BLOCKS FREE\\.$");
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, header)) {
            listing.diskName = trimmedRight(match[1]);
        } else if (std::regex_match(line, match, file)) {
            if (match[3].length() == 0) listing.files.push_back({match[2], match[4], std::stoull(match[1])});
        } else if (std::regex_match(line, match, free)) {
            listing.blocksFree = std::stoull(match[1]);
        }
    }
    return listing;
}

// Volume: name=DISK NAME, a heading, then file NAME PRG 0x3e8 (a file left open has a type
// such as $0x02X).
CommodoreListing floptoolListing(const std::string& image, const std::string& format) {
    int status = -1;
    std::istringstream lines(
        commandOutput("floptool flopdir " + format + " cbmdos " + shellQuoted(image) + " 2>&1", &status));
    CommodoreListing listing;
    listing.ok = status == 0;
    const std::regex volume("^Volume: name=(.*)$");
    // The type must be capitals alone, which leaves out files left open, and the name group stops
    // at a space.
    const std::regex file("^file +([^ ]+) +([A-Z]+) +0x([0-9a-fA-F]+) *$");
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, volume)) {
            listing.diskName = trimmedRight(match[1]);
        } else if (std::regex_match(line, match, file)) {
            const uint64_t bytes = std::stoull(match[3], nullptr, 16);
            // Rounded up to whole blocks, with at least one even for no bytes: 0x3e8 is 1000
            // bytes, and (1000 + 253) / 254 gives 4.
            listing.files.push_back(
                {match[1], match[2], std::max<uint64_t>(1, (bytes + kBlockDataBytes - 1) / kBlockDataBytes)});
        }
    }
    return listing;
}

}  // namespace commodore_test
