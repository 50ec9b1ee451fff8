/*
 * Turns the paths given for a drive into its stack of disks, asking for each path which images an
 * archive there holds.
 */
#include "host/disk_stack.h"

#include "platform/disk_images/packed_image.h"

DiskStack DiskStack::fromPaths(const std::vector<std::string>& paths) {
    std::vector<StackedDisk> disks;
    for (const std::string& path : paths) {
        const std::vector<std::string> images = imagesInArchiveAt(path);
        // With fewer than two images the path stands for the disk, no member named.
        if (images.size() < 2) {
            disks.push_back({path, {path, {}}});
            continue;
        }
        for (const std::string& member : images) disks.push_back({path + ":" + member, {path, member}});
    }
    return DiskStack(std::move(disks));
}
