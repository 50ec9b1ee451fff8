// SPDX-License-Identifier: MIT
// What MAME's floptool, a ProDOS reader independent of ours, lists on an image, and a
// reader's tree put in the same form: each file as "FOLDER/NAME size", each folder as
// "FOLDER/", in directory order.
#pragma once

#include <string>
#include <vector>

#include "platform/file_systems/foreign_disk.h"

struct ProdosTreeLines {
    std::string volumeName;
    std::vector<std::string> lines;
};

bool floptoolPresent();

// floptool's listing of the image, read as its floppy format ("apple_gcr" for a raw 800K
// image, "apple_2mg"); a failure is added when floptool cannot read it.
ProdosTreeLines floptoolProdosListing(const std::string& format, const std::string& imagePath);

// floptool 0.251 reads a block of zeros for the volume directory of any 5.25" ProDOS image,
// in either order, and lists a nameless, empty volume; so a 140K volume's blocks are padded
// to 800K and read as a 3.5" raw image instead (its directories name blocks, not tracks).
ProdosTreeLines floptoolListingOf140K(const std::string& blockOrderPath, const std::string& scratchPath);

// floptool's own conversion of a DOS-ordered 140K image to ProDOS order, written to out.
void floptoolToProdosOrder(const std::string& dosOrderPath, const std::string& out);

std::vector<std::string> treeLines(const std::vector<ForeignEntry>& entries, const std::string& folder = {});
