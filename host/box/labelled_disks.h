// SPDX-License-Identifier: MIT
// How far a run of disks got: every disk taken, in order, with the print job that holds its
// labels, counted against what the printer's target is known to hold.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class LabelledDisks {
public:
    // A disk taken for labelling; its labels are in no job until labelsEnded.
    void take(const std::string& name);
    // The labels of the disk taken last ended whole as this print job.
    void labelsEnded(size_t job);
    bool empty() const { return taken_.empty(); }

    // The disks whose labels the target holds, and the first it does not (next: the first
    // disk not taken, when every disk taken is labelled).
    size_t labelled() const;
    std::string firstNotLabelled(const std::string& next) const;
    // "N of M disks labelled; first not labelled: SOURCE"; empty when all M are labelled.
    std::string countLine(size_t total, const std::string& next) const;

private:
    std::vector<std::pair<std::string, size_t>> taken_;
};
