// The disks one drive holds one after another, as a collector's box: the paths given for the
// drive in their order, an archive of several images giving one disk per image, by name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/drives/drive_map.h"

struct StackedDisk {
    std::string displayName;  // "box1/0042.img", or "box.zip:0042.img" for an archive's image
    DiskRef disk;
};

class DiskStack {
public:
    DiskStack() = default;
    explicit DiskStack(std::vector<StackedDisk> disks) : disks_(std::move(disks)) {}
    // Each path is one disk, except an archive of several images: one disk for each.
    static DiskStack fromPaths(const std::vector<std::string>& paths);

    size_t count() const { return disks_.size(); }
    // 0-based; count() once the last disk has been taken out.
    size_t currentIndex() const { return current_; }
    // The disk in the drive; nullptr when the drive is empty.
    const StackedDisk* current() const { return current_ < disks_.size() ? &disks_[current_] : nullptr; }
    // Takes the disk out and puts the next one in; after the last the drive stays empty.
    void takeNext() {
        if (current_ < disks_.size()) ++current_;
    }

private:
    std::vector<StackedDisk> disks_;
    size_t current_ = 0;
};
