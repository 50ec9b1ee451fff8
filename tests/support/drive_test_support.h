// SPDX-License-Identifier: MIT
// Helpers for the drive tests: a fresh scratch folder, FAT images made by mkfs.fat and mcopy,
// and what mdir (an independent FAT reader) says about an image.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/file_and_shell_text.h"

namespace drive_test {

class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("QUORVEX_TEST_TMP");
        std::string root = base != nullptr && *base != '\0' ? base : "/tmp";
        std::filesystem::create_directories(root);
        std::string pattern = root + "/drives-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp in " + root);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs a shell command of the test's own (mkfs.fat, mcopy, mdir) and returns its output.
inline std::string shell(const std::string& command) {
    const std::string full = "MTOOLS_SKIP_CHECK=1 TZ=UTC " + command + " 2>&1";
    int status = -1;
    const std::string output = commandOutput(full, &status);
    if (status != 0) ADD_FAILURE() << command << " failed:\n" << output;
    return output;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A blank floppy image of the given size in KB; label empty for none.
inline void makeImage(const std::string& image, int kilobytes, const std::string& label = {},
                      const std::string& options = {}) {
    shell("mkfs.fat -C " + options + (label.empty() ? "" : " -n " + shellQuoted(label)) + " " + shellQuoted(image) +
          " " + std::to_string(kilobytes));
}

// Copies a file of size bytes onto the image under dosName (any name mcopy accepts).
inline void addFile(const ScratchFolder& scratch, const std::string& image, const std::string& dosName, size_t size,
                    const std::string& stamp = "1992-10-07 14:30") {
    const std::string source = scratch / "source.bin";
    writeFile(source, std::string(size, 'x'));
    shell("touch -d " + shellQuoted(stamp) + " " + shellQuoted(source));
    shell("mcopy -m -i " + shellQuoted(image) + " " + shellQuoted(source) + " " + shellQuoted("::" + dosName));
}

// Offset of the root directory entry whose 11-byte name is name11 in a 1.44 MB image's bytes.
inline size_t rootEntryOffset(const std::string& content, const std::string& name11) {
    const size_t root = size_t{19} * 512;
    for (size_t at = root; at + 32 <= content.size() && at < root + size_t{224} * 32; at += 32)
        if (content.compare(at, 11, name11) == 0) return at;
    ADD_FAILURE() << "no entry " << name11;
    return 0;
}

// Overwrites the start of that entry of the image with bytes: a name FAT forbids, say.
inline void patchRootEntry(const std::string& image, const std::string& name11, const std::string& bytes) {
    std::string content = readFile(image);
    content.replace(rootEntryOffset(content, name11), bytes.size(), bytes);
    writeFile(image, content);
}

// One entry as mdir lists it.
struct MdirEntry {
    std::string name;       // 8 bytes
    std::string extension;  // 3 bytes
    std::string size;       // digits, or "<DIR>"
    bool operator==(const MdirEntry&) const = default;
};

struct MdirListing {
    std::string labelLine;  // " Volume in drive : is X" or " Volume in drive : has no label"
    std::vector<MdirEntry> entries;
    std::string freeBytes;  // digits only
};

inline MdirListing mdir(const std::string& image, const std::string& folder = "::") {
    std::istringstream lines(shell("mdir -i " + shellQuoted(image) + " " + shellQuoted(folder)));
    MdirListing listing;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(" Volume in drive", 0) == 0) {
            listing.labelLine = line;
        } else if (line.find("bytes free") != std::string::npos) {
            for (char c : line)
                if (c >= '0' && c <= '9') listing.freeBytes += c;
        } else if (line.size() > 13 && line[0] != ' ' && line.rfind("Directory for", 0) != 0) {
            std::istringstream fields(line.substr(13));
            MdirEntry entry{line.substr(0, 8), line.substr(9, 3), {}};
            fields >> entry.size;
            listing.entries.push_back(entry);
        }
    }
    return listing;
}

}  // namespace drive_test
