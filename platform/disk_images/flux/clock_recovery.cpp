// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/clock_recovery.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The loop's fixed point: sixteen bits of fraction. It runs on integers, whose steps take a
// cycle where a double's take several.
constexpr int kFractionBits = 16;
// A fraction (not below 0) in the fixed point, to the nearest.
constexpr int64_t share(double fraction) { return (static_cast<int64_t>(fraction * (2 << kFractionBits)) + 1) / 2; }
// How far the clock may wander from where it started: beyond this it is no longer the
// same disk's clock but a run of noise pulling it away.
constexpr int64_t kLargestSkewShare = share(0.15);
// How much of a transition's distance from where the clock expected it is taken into the
// clock's phase at once (the rest stays with the next), and how much into its rate, shared
// out over the cells it spans.
constexpr double kPhaseGain = 0.6;
constexpr int64_t kLateShare = share(1 - kPhaseGain);
constexpr double kRateGain = 0.05;
// A gap longer than this many cells is no MFM at all (a blank stretch): it does not steer.
constexpr int64_t kLongestSteeringGap = 5;
constexpr std::array<int64_t, kLongestSteeringGap + 1> kRateGainPerCells = {
    0, share(kRateGain), share(kRateGain / 2), share(kRateGain / 3), share(kRateGain / 4), share(kRateGain / 5)};
// Longer gaps are written shorter: any run of zeros this long already breaks every sync, and
// a hostile file of long gaps cannot make a track of billions of cells.
constexpr int64_t kLongestGap = 16;
// Cells longer than this (a second and more of any container's ticks) are no disk's: the
// loop's numbers stay far from overflowing.
constexpr double kLongestCell = 1 << 24;

// Cells written a run at a time into words made room for beforehand (a run is 16 cells at
// most), so that the loop makes no call. The words are kept from track to track.
class RunWriter {
public:
    RunWriter(std::vector<uint64_t>& words, size_t runs) : words_(words) {
        words_.resize(runs * kLongestGap / 64 + 1);
        at_ = words_.data();
    }
    // length - 1 zeros and a 1, length from 1 to 16.
    void run(unsigned length) {
        used_ += length;
        if (used_ <= 64) {
            word_ |= uint64_t{1} << (64 - used_);
            return;
        }
        *at_++ = word_;
        used_ -= 64;
        word_ = uint64_t{1} << (64 - used_);
    }
    void appendTo(CellStream& cells) const {
        cells.appendWords(words_.data(), static_cast<size_t>(at_ - words_.data()));
        if (used_ > 0) cells.appendBits(word_, used_);
    }

private:
    std::vector<uint64_t>& words_;
    uint64_t* at_;
    uint64_t word_ = 0;
    unsigned used_ = 0;
};

// A writer for cells that are not wanted.
struct NoCells {
    void run(unsigned) {}
};

// The loop's state: the clock's period and phase.
class Clock {
public:
    explicit Clock(int64_t cell)
        : period_(cell),
          fastest_(cell - (cell * kLargestSkewShare >> kFractionBits)),
          slowest_(cell + (cell * kLargestSkewShare >> kFractionBits)) {}
    bool operator==(const Clock& other) const {
        return period_ == other.period_ && lateBy_ == other.lateBy_ && pending_ == other.pending_;
    }

    template <class Writer>
    void step(uint32_t interval, Writer& cells) {
        pending_ += int64_t{interval} << kFractionBits;
        const int64_t sinceCentre = pending_ + lateBy_;
        const int64_t half = period_ >> 1;
        if (sinceCentre < half) return;
        pending_ = 0;
        // The nearest whole number of cells, each of MFM's few counted without a branch (the
        // data decides them, so no guess could); a longer gap the slow way.
        int64_t cellsApart = 0, rateGain = 0;
        if (sinceCentre >= 5 * period_ + half) [[unlikely]] {
            cellsApart = (sinceCentre + half) / period_;
            cells.run(static_cast<unsigned>(std::min(cellsApart, kLongestGap)));
        } else {
            const int64_t past = sinceCentre - half, twice = 2 * period_;
            cellsApart = 1 + ((past >= period_) + (past >= twice)) + ((past >= twice + period_) + (past >= 2 * twice));
            rateGain = kRateGainPerCells[size_t(cellsApart)];
            cells.run(static_cast<unsigned>(cellsApart));
        }
        const int64_t error = sinceCentre - cellsApart * period_;
        period_ += error * rateGain >> kFractionBits;
        if (period_ < fastest_) [[unlikely]]
            period_ = fastest_;
        if (period_ > slowest_) [[unlikely]]
            period_ = slowest_;
        lateBy_ = error * kLateShare >> kFractionBits;
    }

private:
    int64_t period_;
    int64_t lateBy_ = 0;   // how far after its cell's centre the last transition fell
    int64_t pending_ = 0;  // a transition too close to the last one is noise, added to the next
    int64_t fastest_, slowest_;
};

// The loop carries each interval's result into the next, so one stream keeps the processor
// waiting; two halves of it run side by side keep it busy. The second half's clock starts
// this many intervals early, its cells not kept: by where its cells count it has locked on to
// the first half's clock exactly (the loop forgets where it started), which is checked.
constexpr size_t kLockingIntervals = 2048;

}  // namespace

void recoverCells(const uint32_t* intervals, size_t count, double cellLength, CellStream& out) {
    if (!(cellLength > 0) || cellLength > kLongestCell) return;
    const int64_t cell = std::llround(std::ldexp(cellLength, kFractionBits));
    static thread_local std::vector<uint64_t> firstWords, secondWords;
    Clock first(cell);
    RunWriter firstCells(firstWords, count);
    if (count < 4 * kLockingIntervals) {
        for (size_t i = 0; i < count; ++i) first.step(intervals[i], firstCells);
        firstCells.appendTo(out);
        return;
    }
    // The first half [0, middle), the second [middle, count), each as long with its locking.
    const size_t middle = (count + kLockingIntervals) / 2, secondLocks = middle - kLockingIntervals;
    Clock second(cell);
    NoCells unwanted;
    for (size_t i = 0; i < kLockingIntervals; ++i) {
        first.step(intervals[i], firstCells);
        second.step(intervals[secondLocks + i], unwanted);
    }
    const Clock secondAtMiddle = second;
    RunWriter secondCells(secondWords, count - middle);
    for (size_t i = 0; i < middle - kLockingIntervals; ++i) {
        first.step(intervals[kLockingIntervals + i], firstCells);
        second.step(intervals[middle + i], secondCells);
    }
    for (size_t i = 2 * middle - kLockingIntervals; i < count; ++i) second.step(intervals[i], secondCells);
    if (first == secondAtMiddle) {
        firstCells.appendTo(out);
        secondCells.appendTo(out);
        return;
    }
    // Not locked yet (a stream of noise): the first clock goes on alone.
    for (size_t i = middle; i < count; ++i) first.step(intervals[i], firstCells);
    firstCells.appendTo(out);
}

std::vector<uint8_t> recoverCells(const uint32_t* intervals, size_t count, double cellLength) {
    CellStream cells;
    recoverCells(intervals, count, cellLength, cells);
    return cells.unpacked();
}
