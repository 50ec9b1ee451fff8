// SPDX-License-Identifier: MIT
// A disk a drive can hold: the host path of an image file, a block device or a folder, and
// for an archive of several images the name of one of them inside it.
#pragma once

#include <memory>
#include <string>

#include "platform/disk_images/archive_stream.h"

struct DiskRef {
    std::string hostPath;
    std::string member;  // empty: the file itself (an archive's first image)
    // The member already unpacked by the stack's pass over its archive; read instead of the file.
    std::shared_ptr<const PackedMember> unpacked = nullptr;
    bool operator==(const DiskRef&) const = default;
};
