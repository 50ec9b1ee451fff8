// SPDX-License-Identifier: MIT
// Packed cells against the same cells one byte each: what a window of 64 shows at every
// place, a stream grown a few cells at a time, and the 16-cell pattern found wherever it
// lies across the words.
#include "platform/disk_images/flux/cell_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> randomCells(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> cells(count);
    for (uint8_t& cell : cells) cell = random() % 3 == 0 ? 1 : 0;
    return cells;
}

uint64_t windowOf(const std::vector<uint8_t>& cells, size_t at) {
    uint64_t bits = 0;
    for (size_t i = 0; i < 64; ++i) bits = bits << 1 | (at + i < cells.size() ? cells[at + i] : 0);
    return bits;
}

TEST(CellStreamTest, AWindowShowsTheCellsFromAnyPlaceOnAndZerosPastTheEnd) {
    const std::vector<uint8_t> cells = randomCells(300, 1);
    const CellStream stream = CellStream::packed(cells);
    ASSERT_EQ(stream.size(), cells.size());
    for (size_t at = 0; at < cells.size() + 70; ++at) ASSERT_EQ(stream.window(at), windowOf(cells, at)) << at;
    EXPECT_EQ(stream.unpacked(), cells);
}

// Pieces of 1 to 64 cells, at every alignment, and copies from another stream.
TEST(CellStreamTest, AStreamGrownPieceByPieceHoldsThePiecesInOrder) {
    const std::vector<uint8_t> cells = randomCells(2000, 2);
    const CellStream source = CellStream::packed(cells);
    CellStream grown;
    std::mt19937 random(3);
    for (size_t at = 0; at < cells.size();) {
        const size_t count = std::min<size_t>(1 + random() % 64, cells.size() - at);
        if (random() % 2 == 0)
            grown.appendBits(source.window(at), static_cast<unsigned>(count));
        else
            grown.appendFrom(source, at, count);
        at += count;
    }
    EXPECT_EQ(grown.unpacked(), cells);
    CellStream words;
    words.appendBits(~uint64_t{0}, 3);
    const uint64_t pair[2] = {0x8000000000000001, 0xF0F0F0F0F0F0F0F0};
    words.appendWords(pair, 2);
    EXPECT_EQ(words.size(), 131u);
    EXPECT_EQ(words.window(0), 0xF000000000000000 | pair[0] >> 3);
    EXPECT_EQ(words.window(67), pair[1]);
}

TEST(CellStreamTest, APatternIsFoundWhereverItLies) {
    constexpr uint16_t kPattern = 0x4489;
    for (size_t place : {0u, 1u, 40u, 48u, 49u, 50u, 63u, 64u, 100u, 190u}) {
        std::vector<uint8_t> cells(206, 0);  // no 1 at all: nothing like the pattern
        for (size_t i = 0; i < 16; ++i) cells[place + i] = kPattern >> (15 - i) & 1;
        const CellStream stream = CellStream::packed(cells);
        EXPECT_EQ(findPattern<kPattern>(stream, 0), place);
        EXPECT_EQ(findPattern<kPattern>(stream, place), place);
        EXPECT_EQ(findPattern<kPattern>(stream, place + 1), stream.size()) << "none after it";
    }
    // Cut short by the stream's end: the pattern's last 1 is past it.
    std::vector<uint8_t> cut(20, 0);
    for (size_t i = 0; i < 15; ++i) cut[5 + i] = kPattern >> (15 - i) & 1;
    EXPECT_EQ(findPattern<kPattern>(CellStream::packed(cut), 0), cut.size());
}

}  // namespace
