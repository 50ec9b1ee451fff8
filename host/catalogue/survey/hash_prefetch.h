// SPDX-License-Identifier: MIT
// The image files of a batch hashed ahead by worker threads while the disks before them are
// labelled: hashing a floppy's image takes longer than labelling it. The workers only read the
// files they are given; what needs the drives or the sealed helper stays on the caller's thread.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/catalogue/record/catalogue_row.h"
#include "platform/disk_images/sealed_helper/sealed_helper.h"
#include "platform/drives/disk_ref.h"

class HashPrefetch {
public:
    // paths: the files in the order they will be asked for. No worker at all for one job.
    HashPrefetch(std::vector<std::string> paths, unsigned jobs);
    ~HashPrefetch();
    HashPrefetch(const HashPrefetch&) = delete;
    HashPrefetch& operator=(const HashPrefetch&) = delete;

    // The disk's hashes: a worker's for a file it was given, made here otherwise, or where
    // its sectors needed the helper.
    std::optional<ImageHashes> take(const DiskRef& disk, SealedHelper* helper);

private:
    void work();
    bool mayStart() const;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> paths_;
    size_t next_ = 0;   // the next path to hash
    size_t taken_ = 0;  // results taken: the workers keep a window ahead of them
    std::map<std::string, std::optional<ImageHashes>> done_;
    std::map<std::string, bool> underWay_;
    std::set<std::string> skipped_;  // hashed by the caller before a worker got to them
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
