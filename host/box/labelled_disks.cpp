// SPDX-License-Identifier: MIT
#include "host/box/labelled_disks.h"

#include "platform/printer_port.h"

namespace {

// Tells which disks have their labels delivered by comparing job numbers. take adds a disk with
// job 0, which stands for no job yet, and labelsEnded numbers the newest entry. With 3 jobs
// delivered, job 3 is held, while 4 and 0 are not.
bool held(size_t job) { return job != 0 && job <= printJobsDelivered(); }

}  // namespace

void LabelledDisks::take(const std::string& name) { taken_.emplace_back(name, 0); }

void LabelledDisks::labelsEnded(size_t job) {
    if (!taken_.empty()) taken_.back().second = job;
}

size_t LabelledDisks::labelled() const {
    size_t n = 0;
    for (const auto& [name, job] : taken_) n += held(job);
    return n;
}

std::string LabelledDisks::firstNotLabelled(const std::string& next) const {
    for (const auto& [name, job] : taken_)
        if (!held(job)) return name;
    return next;
}

std::string LabelledDisks::countLine(size_t total, const std::string& next) const {
    const size_t n = labelled();
    // An empty stack, 0 of 0, gives no line either.
    if (n >= total) return {};
    return std::to_string(n) + " of " + std::to_string(total) +
           " disks labelled; first not labelled: " + firstNotLabelled(next);
}
