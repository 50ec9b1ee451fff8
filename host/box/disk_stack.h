// SPDX-License-Identifier: MIT
// The disks one drive holds one after another, as a collector's box: the paths given for the
// drive in their order, an archive giving one disk per image in it, in the archive's order.
// An archive is read once from its start to its end while its disks go by (one image held at
// a time), so how many disks it holds is known ahead only where its headers tell it cheaply.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk_images/archive_stream.h"
#include "platform/drives/drive_map.h"

struct StackedDisk {
    std::string displayName;  // "box1/0042.img", or "box.zip:0042.img" for an archive's image
    DiskRef disk;
    // Why the disk cannot be read, as the archive said it ("ZIP bad CRC"); empty when it can.
    std::string reason;
};

class DiskStack {
public:
    DiskStack() = default;
    // Each path is one disk, except an archive: one disk for each image in it.
    static DiskStack fromPaths(const std::vector<std::string>& paths);

    // The disks taken out, the one in and the ones known to follow. An archive whose files are
    // not known ahead counts as one disk more until it has been read through.
    size_t count() const;
    // False while such an archive is still to be read through.
    bool countIsFinal() const;
    // 0-based; count() once the last disk has been taken out.
    size_t currentIndex() const { return index_; }
    // The disk in the drive; nullptr when the drive is empty.
    const StackedDisk* current() const { return current_ ? &*current_ : nullptr; }
    // Takes the disk out and puts the next one in; after the last the drive stays empty. A
    // stack that turns out to have held one disk keeps it.
    void takeNext();

private:
    struct Source {
        std::string path;
        bool archive = false;
        std::optional<size_t> files;  // an archive's files, where known ahead
    };

    bool nextFromArchive();
    void loadFromNextSource();
    void putIn(StackedDisk disk);
    size_t stillToCome(const Source& source, size_t filesSeen) const;

    std::vector<Source> sources_;
    size_t source_ = 0;  // of the disk in
    std::unique_ptr<ArchiveStream> stream_;
    size_t foundInSource_ = 0;
    std::optional<StackedDisk> current_;
    size_t index_ = 0;
};
