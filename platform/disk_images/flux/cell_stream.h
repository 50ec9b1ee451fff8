// SPDX-License-Identifier: MIT
// The bit cells of a track packed 64 to a word, the first cell in a word's top bit: a track
// of a few hundred thousand cells is read 64 at a time, and a sync is looked for in a word
// at once rather than cell by cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CellStream {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        words_.clear();
        size_ = 0;
    }
    void reserve(size_t cells) { words_.reserve(cells / 64 + 2); }

    bool cell(size_t at) const { return at < size_ && (words_[at / 64] >> (63 - at % 64) & 1) != 0; }
    // The 64 cells from at on, the first in the top bit; cells past the end read as 0.
    uint64_t window(size_t at) const {
        const size_t word = at / 64, shift = at % 64;
        if (word + 1 >= words_.size()) [[unlikely]]
            return word < words_.size() ? words_[word] << shift : 0;
        // Shifted in two steps, so that a window on a word boundary takes none of the next.
        return words_[word] << shift | (words_[word + 1] >> 1) >> (63 - shift);
    }
    uint32_t cells32(size_t at) const { return static_cast<uint32_t>(window(at) >> 32); }
    uint16_t cells16(size_t at) const { return static_cast<uint16_t>(window(at) >> 48); }

    // The first count (1 to 64) cells of bits, from its top bit.
    void appendBits(uint64_t bits, unsigned count) {
        if (count < 64) bits &= ~uint64_t{0} << (64 - count);
        const size_t used = size_ % 64;
        size_ += count;
        if (used == 0) {
            words_.push_back(bits);
            return;
        }
        words_.back() |= bits >> used;
        if (used + count > 64) words_.push_back(bits << (64 - used));
    }
    // 64 cells from each word.
    void appendWords(const uint64_t* words, size_t count) {
        if (size_ % 64 == 0) {
            words_.insert(words_.end(), words, words + count);
            size_ += 64 * count;
            return;
        }
        for (size_t i = 0; i < count; ++i) appendBits(words[i], 64);
    }
    // The cells from first to first + count of another stream.
    void appendFrom(const CellStream& other, size_t first, size_t count) {
        for (size_t at = first; at < first + count; at += 64) {
            const size_t left = first + count - at;
            appendBits(other.window(at), static_cast<unsigned>(left < 64 ? left : 64));
        }
    }

    // One byte a cell (0 or 1), as the byte-wise interfaces take them.
    std::vector<uint8_t> unpacked() const {
        std::vector<uint8_t> out(size_);
        for (size_t i = 0; i < size_; ++i) out[i] = cell(i) ? 1 : 0;
        return out;
    }
    static CellStream packed(const std::vector<uint8_t>& cells) {
        CellStream stream;
        stream.reserve(cells.size());
        for (size_t at = 0; at < cells.size(); at += 64) {
            uint64_t bits = 0;
            const size_t count = cells.size() - at < 64 ? cells.size() - at : 64;
            for (size_t i = 0; i < count; ++i) bits |= uint64_t{cells[at + i] != 0} << (63 - i);
            stream.appendBits(bits, static_cast<unsigned>(count));
        }
        return stream;
    }

private:
    std::vector<uint64_t> words_;  // the cells past size_ in the last word are 0
    size_t size_ = 0;
};

// Where the next 16-cell pattern starts at or after from; the stream's size when none does.
// All 49 starts that fit in a window of 64 cells are tried at once: first for the pattern's
// 1s alone, which few starts have, then for its 0s.
template <uint16_t kPattern>
size_t findPattern(const CellStream& cells, size_t from) {
    constexpr size_t kStarts = 64 - 16 + 1;
    for (size_t at = from; at + 16 <= cells.size(); at += kStarts) {
        const uint64_t bits = cells.window(at);
        uint64_t match = ~uint64_t{0} << (64 - kStarts);
        for (unsigned k = 0; k < 16; ++k)
            if ((kPattern >> (15 - k) & 1) != 0) match &= bits << k;
        if (match == 0) continue;
        for (unsigned k = 0; k < 16; ++k)
            if ((kPattern >> (15 - k) & 1) == 0) match &= ~(bits << k);
        if (match == 0) continue;
        const size_t start = at + static_cast<size_t>(__builtin_clzll(match));
        return start + 16 <= cells.size() ? start : cells.size();
    }
    return cells.size();
}
