// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/clock_recovery.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the clock may wander from where it started: beyond this it is no longer the
// same disk's clock but a run of noise pulling it away.
constexpr double kLargestSkew = 0.15;
// How much of a transition's distance from where the clock expected it is taken into the
// clock's phase at once, and how much into its rate.
constexpr double kPhaseGain = 0.6;
constexpr double kRateGain = 0.05;
// A gap longer than this many cells is no MFM at all (a blank stretch): it does not steer.
constexpr long kLongestSteeringGap = 5;
// Longer gaps are written shorter: any run of zeros this long already breaks every sync, and
// a hostile file of long gaps cannot make a track of billions of cells.
constexpr long kLongestGap = 16;
constexpr size_t kEstimateSample = 20000;
// How far from its centre an interval may lie and still count as that many cells: short of
// halfway to the next (three cells are 1.5 times two).
constexpr double kClusterShare = 0.15;

// How many of the sorted intervals lie within a share of around.
size_t countNear(const std::vector<uint32_t>& sorted, double around, double share) {
    const auto low = std::lower_bound(sorted.begin(), sorted.end(), around * (1 - share));
    const auto high = std::upper_bound(sorted.begin(), sorted.end(), around * (1 + share));
    return static_cast<size_t>(high - low);
}

// The interval most others lie close to.
double commonestInterval(const std::vector<uint32_t>& sorted) {
    double best = 0;
    size_t bestCount = 0;
    for (auto at = sorted.begin(); at != sorted.end(); at = std::upper_bound(at, sorted.end(), *at)) {
        const size_t count = countNear(sorted, *at, kClusterShare);
        if (count > bestCount) {
            best = *at;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace

double estimateCellLength(const uint32_t* intervals, size_t count) {
    std::vector<uint32_t> sorted(intervals, intervals + std::min(count, kEstimateSample));
    sorted.erase(std::remove(sorted.begin(), sorted.end(), 0u), sorted.end());
    if (sorted.size() < 64) return 0;
    std::sort(sorted.begin(), sorted.end());
    // Two cells apart is the commonest interval of MFM, unless the data is of a pattern that
    // makes three or four commoner; the gaps and syncs between sectors still give some of two.
    double twoCells = commonestInterval(sorted);
    for (double ratio : {0.5, 2.0 / 3}) {
        if (countNear(sorted, twoCells * ratio, kClusterShare) >= sorted.size() / 20) {
            twoCells *= ratio;
            break;
        }
    }
    const auto low = std::lower_bound(sorted.begin(), sorted.end(), twoCells * (1 - kClusterShare));
    const auto high = std::upper_bound(sorted.begin(), sorted.end(), twoCells * (1 + kClusterShare));
    double sum = 0;
    for (auto at = low; at != high; ++at) sum += *at;
    return sum / static_cast<double>(high - low) / 2;
}

std::vector<uint8_t> recoverCells(const uint32_t* intervals, size_t count, double cellLength) {
    std::vector<uint8_t> cells;
    if (!(cellLength > 0)) return cells;
    cells.reserve(count * 3);
    const double slowest = cellLength * (1 + kLargestSkew), fastest = cellLength * (1 - kLargestSkew);
    double period = cellLength;
    double lateBy = 0;   // how far after its cell's centre the last transition fell
    double pending = 0;  // a transition too close to the last one is noise, added to the next
    for (size_t i = 0; i < count; ++i) {
        pending += intervals[i];
        const double sinceCentre = pending + lateBy;
        const long cellsApart = std::lround(sinceCentre / period);
        if (cellsApart < 1) continue;
        pending = 0;
        const long zeros = std::min(cellsApart, kLongestGap) - 1;
        cells.insert(cells.end(), static_cast<size_t>(zeros), 0);
        cells.push_back(1);
        const double error = sinceCentre - static_cast<double>(cellsApart) * period;
        if (cellsApart <= kLongestSteeringGap)
            period = std::clamp(period + kRateGain * error / static_cast<double>(cellsApart), fastest, slowest);
        lateBy = error * (1 - kPhaseGain);
    }
    return cells;
}
