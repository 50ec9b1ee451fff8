// SPDX-License-Identifier: MIT
#include "tests/support/cpm_images.h"

#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"

namespace cpm_images {

bool installed() { return !commandOutput("command -v mkfs.cpm && command -v cpmcp && command -v dsktrans").empty(); }

void makeRawCpmImage(const std::string& image, const std::string& format, const std::vector<CpmFile>& files,
                     uint64_t diskBytes) {
    // The spaces at both ends let the commands below be joined without adding their own.
    const std::string formatOption = " -f " + format + " ";
    drive_test::shell("mkfs.cpm" + formatOption + shellQuoted(image));
    const std::string staged = image + ".file";
    for (const CpmFile& file : files) {
        // One staging file serves every entry in turn, so each copy must finish before the next
        // contents are written.
        drive_test::writeFile(staged, file.contents);
        drive_test::shell("cpmcp" + formatOption + shellQuoted(image) + " " + shellQuoted(staged) + " " +
                          shellQuoted("0:" + file.name));
    }
    // Resizing waits until the last copy is done. A smaller diskBytes cuts off the image's tail, a
    // larger one adds zero bytes.
    drive_test::shell("rm -f " + shellQuoted(staged) + " && truncate -s " + std::to_string(diskBytes) + " " +
                      shellQuoted(image));
}

void makeCpcemuImage(const std::string& raw, const std::string& libdskFormat, const std::string& type,
                     const std::string& image) {
    // The format and type go in unquoted, so each must be a single shell word. Only standard
    // output is discarded.
    drive_test::shell("dsktrans -itype raw -format " + libdskFormat + " " + shellQuoted(raw) + " -otype " + type + " " +
                      shellQuoted(image) + " >/dev/null");
}

}  // namespace cpm_images
