// SPDX-License-Identifier: MIT
#include "host/catalogue/survey/hash_prefetch.h"

#include <signal.h>

#include "host/catalogue/survey/disk_hashes.h"
#include "host/catalogue/survey/image_hashes.h"

namespace {

// How far ahead of the disk being labelled a worker may hash, a few disks each.
constexpr size_t kWindowPerWorker = 4;

}  // namespace

HashPrefetch::HashPrefetch(std::vector<std::string> paths, unsigned jobs) : paths_(std::move(paths)) {
    if (jobs < 2) return;
    prepareHashing();
    // The batch's signals are the main thread's to take: the workers start with them blocked.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    for (unsigned i = 0; i < jobs; ++i)
        workers_.emplace_back([this] {
            work();
            endHashingOnThisThread();
        });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

HashPrefetch::~HashPrefetch() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

bool HashPrefetch::mayStart() const {
    return next_ < paths_.size() && next_ < taken_ + kWindowPerWorker * workers_.size();
}

void HashPrefetch::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || mayStart(); });
        if (stopping_) return;
        const std::string path = paths_[next_++];
        if (done_.contains(path) || underWay_.contains(path) || skipped_.erase(path) > 0) continue;
        underWay_[path] = true;
        lock.unlock();
        std::optional<ImageHashes> hashes = hashDisk(DiskRef{path, {}, nullptr}, nullptr);
        lock.lock();
        underWay_.erase(path);
        done_[path] = std::move(hashes);
        changed_.notify_all();
    }
}

std::optional<ImageHashes> HashPrefetch::take(const DiskRef& disk, SealedHelper* helper) {
    std::optional<ImageHashes> hashes;
    bool found = false;
    if (!disk.unpacked && !workers_.empty()) {
        std::unique_lock lock(mutex_);
        ++taken_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !underWay_.contains(disk.hostPath); });
        if (const auto at = done_.find(disk.hostPath); at != done_.end()) {
            hashes = std::move(at->second);
            done_.erase(at);
            found = true;
        } else {
            // Not reached by a worker yet: hashed here, and no worker does it again.
            done_.erase(disk.hostPath);
            underWay_[disk.hostPath] = true;
        }
    }
    // A worker has no helper: the sectors of an image in libdsk's formats or a flux image
    // are asked for here.
    if (found && !(hashes && hashes->contentSha1.empty())) return hashes;
    hashes = hashDisk(disk, helper);
    if (!found && !workers_.empty()) {
        const std::lock_guard lock(mutex_);
        underWay_.erase(disk.hostPath);
        skipped_.insert(disk.hostPath);
    }
    return hashes;
}
