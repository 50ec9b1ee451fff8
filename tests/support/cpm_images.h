// SPDX-License-Identifier: MIT
// CP/M disk images for the tests, made by cpmtools (mkfs.cpm, cpmcp) as raw images and turned
// into CPCEMU images by libdsk's dsktrans, as an emulator's user would keep them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cpm_images {

// Whether mkfs.cpm, cpmcp and dsktrans are on the PATH.
bool installed();

struct CpmFile {
    std::string name;  // as user 0 keeps it: "HELLO.TXT"
    std::string contents;
};

// A raw image of cpmtools' format (cpcdata, pcw, ibm-3740...) holding the files, then cut or
// padded to diskBytes; the files' contents are staged beside the image.
void makeRawCpmImage(const std::string& image, const std::string& format, const std::vector<CpmFile>& files,
                     uint64_t diskBytes);

// dsktrans' copy of a raw image of libdsk's format as a CPCEMU image: type "dsk" or "edsk".
void makeCpcemuImage(const std::string& raw, const std::string& libdskFormat, const std::string& type,
                     const std::string& image);

}  // namespace cpm_images
