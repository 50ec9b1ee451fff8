// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/cell_length.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr size_t kEstimateSample = 20000;
// How far from its centre an interval may lie and still count as that many cells: short of
// halfway to the next (three cells are 1.5 times two).
constexpr double kClusterShare = 0.15;

// The sample's intervals counted by length, for lengths below kLongest (every MFM interval
// of a real disk, in any container's unit); prefix sums make a count over a range one step.
class IntervalCounts {
public:
    static constexpr uint32_t kLongest = 4096;
    // False when some interval is too long to be counted here.
    bool count(const uint32_t* intervals, size_t count) {
        counts_.fill(0);
        for (size_t i = 0; i < count; ++i) {
            if (intervals[i] >= kLongest) return false;
            ++counts_[intervals[i]];
        }
        counts_[0] = 0;
        below_[0] = 0;
        for (uint32_t i = 0; i < kLongest; ++i) below_[i + 1] = below_[i] + counts_[i];
        return true;
    }
    size_t total() const { return below_[kLongest]; }
    // How many lie within a share of around.
    size_t near(double around, double share) const {
        const auto [first, last] = range(around, share);
        return first < last ? below_[last] - below_[first] : 0;
    }
    double sumNear(double around, double share) const {
        const auto [first, last] = range(around, share);
        double sum = 0;
        for (uint32_t i = first; i < last; ++i) sum += double(i) * counts_[i];
        return sum;
    }
    // The interval most others lie close to (the shortest of several as common).
    double commonest(double share) const {
        double best = 0;
        size_t bestCount = 0;
        for (uint32_t i = 1; i < kLongest; ++i) {
            if (counts_[i] == 0) continue;
            const size_t n = near(i, share);
            if (n > bestCount) {
                best = i;
                bestCount = n;
            }
        }
        return best;
    }

private:
    // The lengths within the share, as [first, last).
    std::pair<uint32_t, uint32_t> range(double around, double share) const {
        const double low = std::ceil(around * (1 - share)), high = std::floor(around * (1 + share)) + 1;
        const auto clamp = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, double(kLongest))); };
        return {clamp(low), clamp(high)};
    }

    std::array<uint32_t, kLongest> counts_;
    std::array<size_t, kLongest + 1> below_;
};

// The same counts of a sample with intervals too long to count by length: sorted.
class SortedIntervals {
public:
    explicit SortedIntervals(const uint32_t* intervals, size_t count) : sorted_(intervals, intervals + count) {
        sorted_.erase(std::remove(sorted_.begin(), sorted_.end(), 0u), sorted_.end());
        std::sort(sorted_.begin(), sorted_.end());
    }
    size_t total() const { return sorted_.size(); }
    size_t near(double around, double share) const {
        const auto [low, high] = range(around, share);
        return static_cast<size_t>(high - low);
    }
    double sumNear(double around, double share) const {
        const auto [low, high] = range(around, share);
        double sum = 0;
        for (auto at = low; at != high; ++at) sum += *at;
        return sum;
    }
    double commonest(double share) const {
        double best = 0;
        size_t bestCount = 0;
        for (auto at = sorted_.begin(); at != sorted_.end(); at = std::upper_bound(at, sorted_.end(), *at)) {
            const size_t n = near(*at, share);
            if (n > bestCount) {
                best = *at;
                bestCount = n;
            }
        }
        return best;
    }

private:
    using Iterator = std::vector<uint32_t>::const_iterator;
    std::pair<Iterator, Iterator> range(double around, double share) const {
        return {std::lower_bound(sorted_.begin(), sorted_.end(), around * (1 - share)),
                std::upper_bound(sorted_.begin(), sorted_.end(), around * (1 + share))};
    }

    std::vector<uint32_t> sorted_;
};

template <class Counts>
double estimateFrom(const Counts& counts) {
    if (counts.total() < 64) return 0;
    // Two cells apart is the commonest interval of MFM, unless the data is of a pattern that
    // makes three or four commoner; the gaps and syncs between sectors still give some of two.
    double twoCells = counts.commonest(kClusterShare);
    for (double ratio : {0.5, 2.0 / 3}) {
        if (counts.near(twoCells * ratio, kClusterShare) >= counts.total() / 20) {
            twoCells *= ratio;
            break;
        }
    }
    return counts.sumNear(twoCells, kClusterShare) / static_cast<double>(counts.near(twoCells, kClusterShare)) / 2;
}

}  // namespace

double estimateCellLength(const uint32_t* intervals, size_t count) {
    count = std::min(count, kEstimateSample);
    static thread_local IntervalCounts counts;
    if (counts.count(intervals, count)) return estimateFrom(counts);
    return estimateFrom(SortedIntervals(intervals, count));
}
