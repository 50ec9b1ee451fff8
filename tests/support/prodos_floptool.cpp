// SPDX-License-Identifier: MIT
#include "tests/support/prodos_floptool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/file_and_shell_text.h"

namespace {

// Runs floptool through the shell and turns its indented listing into flat path lines, the same
// form treeLines gives to a reader's own tree, so that a test can compare the two directly. A
// command that fails is recorded as a test failure with its output, and the caller still gets that
// output to parse.
std::string run(const std::string& command) {
    int status = -1;
    const std::string output = commandOutput(command + " 2>&1", &status);
    if (status != 0) ADD_FAILURE() << command << " failed:\n" << output;
    return output;
}

// "Volume: name=MYDISK os_version=..."
std::string volumeNameOf(const std::string& line) {
    // The name runs from after "name=" to the next blank, or to the end of the line if there is
    // none.
    const size_t start = line.find("name=") + 5;
    return line.substr(start, line.find(' ', start) - start);
}

}  // namespace

bool floptoolPresent() { return std::system("command -v floptool >/dev/null 2>&1") == 0; }

// Each row is indented two blanks a level, then "file NAME 0xLENGTH ..." or "dir NAME"; the
// rows with no name are a directory's unused entries.
ProdosTreeLines floptoolProdosListing(const std::string& format, const std::string& imagePath) {
    std::istringstream rows(run("floptool flopdir " + format + " prodos " + shellQuoted(imagePath)));
    ProdosTreeLines listing;
    std::vector<std::string> folders;
    bool volumeSeen = false;
    for (std::string row; std::getline(rows, row);) {
        if (row.rfind("Volume:", 0) == 0) {
            listing.volumeName = volumeNameOf(row);
            volumeSeen = true;
            continue;
        }
        // A row indented by two blanks has depth 1. An empty row gives a meaningless depth, but it
        // is skipped below before the depth is used.
        const size_t depth = row.find_first_not_of(' ') / 2;
        std::istringstream fields(row);
        std::string kind, name, length;
        fields >> kind >> name >> length;
        if ((kind != "file" && kind != "dir") || name.empty()) continue;
        // Keeps only the folders above this row, which drops those already left: at depth 1 just
        // the outermost name remains, at depth 0 none.
        folders.resize(depth);
        std::string path;
        for (const std::string& folder : folders) path += folder + "/";
        if (kind == "dir") {
            listing.lines.push_back(path + name + "/");
            // Rows one level deeper that follow will find this name on their path.
            folders.push_back(name);
        } else {
            // The listing gives the length in hexadecimal with its 0x, which base 16 accepts:
            // 0x200 becomes 512, the decimal form treeLines writes.
            listing.lines.push_back(path + name + " " + std::to_string(std::stoul(length, nullptr, 16)));
        }
    }
    if (!volumeSeen) ADD_FAILURE() << "floptool found no ProDOS volume on " << imagePath;
    return listing;
}

ProdosTreeLines floptoolListingOf140K(const std::string& blockOrderPath, const std::string& scratchPath) {
    // Only the scratch copy is lengthened, with zeros, to 1600 blocks of 512 bytes; the original
    // image stays as it was.
    run("cp " + shellQuoted(blockOrderPath) + " " + shellQuoted(scratchPath) + " && truncate -s 819200 " +
        shellQuoted(scratchPath));
    return floptoolProdosListing("apple_gcr", scratchPath);
}

void floptoolToProdosOrder(const std::string& dosOrderPath, const std::string& out) {
    run("floptool flopconvert a2_16sect_dos a2_16sect_prodos " + shellQuoted(dosOrderPath) + " " + shellQuoted(out));
}

// Walks depth first, so a folder's line comes just before those of its contents. The folder
// argument is a prefix that is empty at the top and otherwise ends in a slash, which lets names be
// appended directly.
std::vector<std::string> treeLines(const std::vector<ForeignEntry>& entries, const std::string& folder) {
    std::vector<std::string> lines;
    for (const ForeignEntry& entry : entries) {
        if (!entry.folder) {
            lines.push_back(folder + entry.name + " " + std::to_string(entry.size));
            continue;
        }
        lines.push_back(folder + entry.name + "/");
        const std::vector<std::string> inner = treeLines(entry.children, folder + entry.name + "/");
        lines.insert(lines.end(), inner.begin(), inner.end());
    }
    return lines;
}
