// SPDX-License-Identifier: MIT
#include "tests/support/unadf_listing.h"

#include <cstdlib>
#include <regex>
#include <sstream>

#include "tests/support/file_and_shell_text.h"

// Runs the unadf command through the shell and turns its text output into a listing, or hands back
// one file's bytes as printed. Image and path are shell-quoted, and standard error is dropped so
// that only the listing itself reaches the patterns.
bool haveUnadf() { return std::system("command -v unadf >/dev/null 2>&1") == 0; }

// Its banner goes to standard error; the listing ends without a newline.
UnadfListing unadfListing(const std::string& image) {
    static const std::regex volume(R"re(^Volume : .*"(.*)" between sectors \[.*\]\. (.*) \. Filled at ([0-9.]+)%\.)re");
    static const std::regex entry(R"(^ *([0-9]*)  (\d{4}/\d\d/\d\d) +(\d+:\d\d:\d\d)  (.*)$)");
    UnadfListing listing;
    std::istringstream lines(commandOutput("unadf -lr " + shellQuoted(image) + " 2>/dev/null"));
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        // Lines that fit neither pattern are skipped; without a volume line, filledPercent keeps
        // its -1.
        if (std::regex_search(line, match, volume)) {
            listing.volumeName = match[1];
            listing.fileSystem = match[2];
            listing.filledPercent = std::stod(match[3]);
        } else if (std::regex_match(line, match, entry)) {
            // The stamp is rejoined with one blank, however wide the gap before the hour.
            listing.entries.push_back({match[4], match[1], std::string(match[2]) + " " + std::string(match[3])});
        }
    }
    return listing;
}

std::string unadfFileBytes(const std::string& image, const std::string& path) {
    return commandOutput("unadf -p " + shellQuoted(image) + " " + shellQuoted(path) + " 2>/dev/null");
}
