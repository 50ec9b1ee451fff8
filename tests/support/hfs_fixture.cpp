// SPDX-License-Identifier: MIT
#include "tests/support/hfs_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/file_and_shell_text.h"

namespace hfs_fixture {

namespace {

// One hfsutils command on the image's volume, its output in UTF-8; a failure fails the test.
std::string hfsutils(const std::string& image, const std::string& command) {
    const std::string home = std::filesystem::path(image).parent_path().string();
    const std::string full = "cd " + shellQuoted(home) + " && export HOME=" + shellQuoted(home) + " TZ=UTC && hmount " +
                             shellQuoted(image) + " >/dev/null && { " + command +
                             "; } | iconv -f MACINTOSH -t UTF-8; status=$?; humount >/dev/null; exit $status";
    int status = -1;
    const std::string output = commandOutput("bash -o pipefail -c " + shellQuoted(full) + " 2>&1", &status);
    if (status != 0) ADD_FAILURE() << command << " failed:\n" << output;
    return output;
}

}  // namespace

void makeHfsImage(const std::string& image, size_t bytes, const std::string& name,
                  const std::vector<std::string>& folders, const std::vector<HfsFile>& files) {
    std::ofstream(image, std::ios::binary) << std::string(bytes, '\0');
    const std::string home = std::filesystem::path(image).parent_path().string();
    int status = -1;
    const std::string formatted =
        commandOutput("cd " + shellQuoted(home) + " && HOME=" + shellQuoted(home) + " hformat -l " + shellQuoted(name) +
                          " " + shellQuoted(image) + " 2>&1 && HOME=" + shellQuoted(home) + " humount",
                      &status);
    if (status != 0) ADD_FAILURE() << "hformat failed:\n" << formatted;
    std::string commands = "true";
    for (const std::string& folder : folders) commands += " && hmkdir " + shellQuoted(folder);
    const std::string source = home + "/hfs-source.bin";
    for (const HfsFile& file : files) {
        commands += " && head -c " + std::to_string(file.size) + " /dev/urandom > " + shellQuoted(source) +
                    " && hcopy -r " + shellQuoted(source) + " " + shellQuoted(file.path);
    }
    hfsutils(image, commands + " && rm -f " + shellQuoted(source));
}

std::vector<HlsEntry> hls(const std::string& image, const std::string& folder) {
    // "f  ????/UNIX         0      1234 Jan  2 03:52 Read Me", "d   1 item   Jan  2 03:52 Docs"
    static const std::string date = R"((\w{3} [ \d]\d (?:\d\d:\d\d| \d{4})))";
    static const std::regex file("^f .* (\\d+) " + date + " (.*)$"), folderLine("^d .* " + date + " (.*)$");
    std::istringstream lines(hfsutils(image, "hls -l " + shellQuoted(folder)));
    std::vector<HlsEntry> entries;
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_match(text, m, file))
            entries.push_back({false, std::stoull(m[1].str()), m[2].str(), m[3].str()});
        else if (std::regex_match(text, m, folderLine))
            entries.push_back({true, 0, m[1].str(), m[2].str()});
    }
    return entries;
}

HfsVolumeFacts hmount(const std::string& image) {
    const std::string said = hfsutils(image, "hvol");
    HfsVolumeFacts facts;
    std::smatch m;
    if (std::regex_search(said, m, std::regex("Volume name is \"(.*)\""))) facts.name = m[1].str();
    if (std::regex_search(said, m, std::regex("Volume has (\\d+) bytes free"))) facts.freeBytes = std::stoull(m[1]);
    return facts;
}

}  // namespace hfs_fixture
