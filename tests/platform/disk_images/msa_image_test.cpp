// SPDX-License-Identifier: MIT
// MSA images unpacked to the very bytes of the disk they were made from (a disk mtools wrote),
// and every way an image can break its own layout told in MSA's words.
#include "platform/disk_images/msa_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/disk_images/sector_containers.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/msa_writer.h"

namespace {

using msa_writer::msaImage;
using msa_writer::MsaLayout;
using msa_writer::Packing;

UnwrappedSectors unwrap(const std::string& bytes) {
    return unwrapMsaImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A 720 KB disk from mformat with a file of every byte value, E5h among them, so that some
// tracks pack and some stay raw.
std::string mtoolsDisk(const drive_test::ScratchFolder& scratch) {
    // The folder belongs to the caller's ScratchFolder, so the disk, the file copied onto it and
    // the commands' output all stay inside that folder.
    const std::string image = scratch / "disk.img";
    std::string every;
    // Seven is odd, so 256 steps in a row pass through all 256 byte values, and i / 256 shifts the
    // next block by one: block 0 starts 0, 7, 14 and block 1 starts at 1. Neighbouring bytes
    // differ, so the file offers no runs to pack.
    for (int i = 0; i < 40000; ++i) every += static_cast<char>((i * 7 + i / 256) & 0xFF);
    drive_test::writeFile(scratch / "every.bin", every);
    // mformat has to come first: -C creates the image file that mcopy then writes into.
    drive_test::shell("mformat -C -i " + shellQuoted(image) + " -f 720 ::");
    drive_test::shell("mcopy -i " + shellQuoted(image) + " " + shellQuoted(scratch / "every.bin") + " ::EVERY.BIN");
    return readFile(image);
}

// How many of the image's tracks are stored raw and how many packed.
std::pair<int, int> rawAndPackedTracks(const std::string& msa, size_t trackBytes) {
    int raw = 0, packed = 0;
    // The walk starts past the ten header bytes, five words of two bytes, and ends when no whole
    // length word is left.
    for (size_t at = 10; at + 2 <= msa.size();) {
        // The casts to uint8_t keep bytes of 80h and above from being sign-extended where char is
        // signed. The high byte comes first: 12h 00h gives 4608, which is the raw size of a track
        // of nine sectors.
        const size_t length = static_cast<uint8_t>(msa[at]) << 8 | static_cast<uint8_t>(msa[at + 1]);
        (length == trackBytes ? raw : packed) += 1;
        // A length that reaches past the end is still counted as a track, and then ends the loop.
        at += 2 + length;
    }
    return {raw, packed};
}

TEST(MsaImage, UnpacksToTheDiskItWasMadeFrom) {
    drive_test::ScratchFolder scratch;
    const std::string disk = mtoolsDisk(scratch);
    // 80 cylinders of 2 sides, 9 sectors a track and 512 bytes a sector make 737280 bytes. The
    // track counts below rest on this size, so a different one ends the test here.
    ASSERT_EQ(disk.size(), 737280u);
    for (const Packing packing : {Packing::smaller, Packing::raw}) {
        const std::string msa = msaImage(disk, {}, packing);
        // The same geometry must be used here as on the disk, since a stored length of 9 * 512 =
        // 4608 is what marks a track as raw.
        const auto [raw, packed] = rawAndPackedTracks(msa, 9 * 512);
        EXPECT_EQ(raw + packed, 160);
        // Raw tracks are wanted in both rounds: under Packing::smaller this shows that the disk
        // exercises both ways of storing a track, and not packed ones alone.
        EXPECT_GT(raw, 0);
        EXPECT_EQ(packed > 0, packing == Packing::smaller) << packed << " packed";
        const UnwrappedSectors out = unwrap(msa);
        ASSERT_EQ(out.verdict, ContainerVerdict::unwrapped) << out.reason;
        // The comparison sits inside EXPECT_TRUE so that a mismatch does not print two strings of
        // 737280 bytes.
        EXPECT_TRUE(asText(out.sectors) == disk);
    }
    // The hook every image goes through finds it too.
    const std::string msa = msaImage(disk, {});
    const UnwrappedSectors hooked = unwrapSectorContainer(reinterpret_cast<const uint8_t*>(msa.data()), msa.size());
    EXPECT_EQ(hooked.verdict, ContainerVerdict::unwrapped);
}

TEST(MsaImage, SingleSidedDiskIsItsTracksInOrder) {
    std::string disk;
    // A letter of its own fills each 1024-byte track, 'a', 'b' and 'c', so a track swapped,
    // skipped or repeated changes the result.
    for (int track = 0; track < 3; ++track) disk += std::string(2 * 512, static_cast<char>('a' + track));
    // lastTrack is the number of the last track and not a count: 2 stands for the three tracks 0,
    // 1 and 2.
    const UnwrappedSectors out = unwrap(msaImage(disk, {.sectorsPerTrack = 2, .sides = 1, .lastTrack = 2}));
    ASSERT_EQ(out.verdict, ContainerVerdict::unwrapped) << out.reason;
    EXPECT_TRUE(asText(out.sectors) == disk);
}

// High byte first, as the image's words are stored: 512 becomes 02h 00h. Bits above the low
// sixteen are lost, so v must stay within FFFFh.
std::string word(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }

// A one-sided disk of one sector a track, tracks 0 and 1; track0 is what is stored of track 0.
std::string tinyMsa(const std::string& track0, unsigned firstTrack = 0) {
    const std::string header = word(0x0E0F) + word(1) + word(0) + word(firstTrack) + word(1);
    // Track 1 is one run of 0200h = 512 zero bytes. The explicit length of 4 keeps the zeros
    // inside the literal from ending the string early.
    return header + word(track0.size()) + track0 + word(4) + std::string("\xE5\x00\x02\x00", 4);
}

// The filler must not be E5h, which would be taken for the start of a run.
std::string literals(size_t n) { return std::string(n, 'x'); }
// A run is four bytes: the marker E5h, the byte to repeat and the count as a word. The byte may
// itself be E5h, and a count of 0 yields nothing.
std::string run(char byte, unsigned count) { return std::string("\xE5", 1) + byte + word(count); }

struct BrokenMsa {
    const char* name;
    std::string bytes;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// contents.
void PrintTo(const BrokenMsa& b, std::ostream* out) { *out << b.name; }

class BrokenMsaTest : public ::testing::TestWithParam<BrokenMsa> {};

TEST_P(BrokenMsaTest, IsDamagedWithItsReason) {
    const UnwrappedSectors out = unwrap(GetParam().bytes);
    EXPECT_EQ(out.verdict, ContainerVerdict::damaged);
    EXPECT_EQ(out.reason, GetParam().reason);
}

// The sizes sit right at the edges of a 512-byte track: 500 + 13 and 513 literals are one byte too
// many, 510 is two short. The cuts follow the 22-byte layout: at 20, track 1 claims 4 bytes and
// has 2; at 17, half of its length word is left; at 300, raw track 0 claims 512 bytes and has 288.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenMsaTest,
                         ::testing::Values(BrokenMsa{"RunPastTheTrack", tinyMsa(run('a', 500) + run('b', 13)),
                                                     "MSA track 0 side 0 unpacks to more than a track"},
                                           BrokenMsa{"RunOfTheWholeWordPastTheTrack", tinyMsa(run('a', 0xFFFF)),
                                                     "MSA track 0 side 0 unpacks to more than a track"},
                                           BrokenMsa{"LiteralsPastTheTrack", tinyMsa(literals(513)),
                                                     "MSA track 0 side 0 unpacks to more than a track"},
                                           BrokenMsa{"ShortOfTheTrack", tinyMsa(run('a', 510)),
                                                     "MSA track 0 side 0 unpacks to less than a track"},
                                           BrokenMsa{"EndsInsideARun",
                                                     tinyMsa(run('a', 510) + std::string("\xE5z\x00", 3)),
                                                     "MSA track 0 side 0 ends inside a run"},
                                           BrokenMsa{"LengthPastTheFile", tinyMsa(run('a', 512)).substr(0, 20),
                                                     "MSA track 1 side 0 runs past the end of the file"},
                                           BrokenMsa{"NoLengthWord", tinyMsa(run('a', 512)).substr(0, 17),
                                                     "MSA track 1 side 0 runs past the end of the file"},
                                           BrokenMsa{"RawTrackCut", tinyMsa(literals(512)).substr(0, 300),
                                                     "MSA track 0 side 0 runs past the end of the file"},
                                           BrokenMsa{"StartsPastTrack0", tinyMsa(run('a', 512), 1),
                                                     "MSA image begins at track 1, without the disk's first tracks"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Packed tracks of runs and literals together, the length word saying neither the raw size.
TEST(MsaImage, RunsAndLiteralsFillATrack) {
    // The pieces give 2 + 3 + 0 + 507 = 512 bytes, but take 2 + 4 + 4 + 507 = 517 as stored. A
    // packed track may therefore be longer than a raw one, and its length word must not be held to
    // the track's size.
    const UnwrappedSectors out = unwrap(tinyMsa("ab" + run('\xE5', 3) + run('c', 0) + literals(507)));
    ASSERT_EQ(out.verdict, ContainerVerdict::unwrapped) << out.reason;
    ASSERT_EQ(out.sectors.size(), 1024u);
    // The x right after the three E5h bytes shows that the run of no 'c' left nothing behind.
    EXPECT_EQ(asText(out.sectors).substr(0, 6), "ab\xE5\xE5\xE5x");
    EXPECT_EQ(asText(out.sectors).substr(512), std::string(512, '\0'));
}

TEST(MsaImage, BytesWithoutAFloppysHeaderAreNoMsaImage) {
    const std::string good = tinyMsa(run('a', 512));
    // Patches a copy, so each variant differs from the good image in a single header word.
    const auto withWord = [&](size_t at, unsigned v) { return std::string(good).replace(at, 2, word(v)); };
    // One field is out of bounds at a time: the magic, sectors a track (0 and 65), the sides word,
    // a first track of 2 after the last track 1, and a last track of 256. Nine bytes are one short
    // of a header. A first track of 1 still passes as a header, which is why StartsPastTrack0
    // above is damaged and not none.
    for (const std::string& bytes : {withWord(0, 0x0E10), withWord(2, 0), withWord(2, 65), withWord(4, 2),
                                     withWord(6, 2), withWord(8, 256), good.substr(0, 9), std::string(4096, '\0')}) {
        EXPECT_EQ(unwrap(bytes).verdict, ContainerVerdict::none);
        EXPECT_FALSE(looksLikeMsaImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    // The unpatched image passes, so the refusals above come from the changes made to it.
    EXPECT_TRUE(looksLikeMsaImage(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
}

}  // namespace
