// SPDX-License-Identifier: MIT
// A gzip'd image unpacked whole, and every gzip that cannot be unpacked refused with its
// reason: a length field past the limit, a stream cut short, data that fails its checks, a bomb.
#include "platform/disk_images/packed_image.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/unique_fd.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

// The file with its last four bytes, the length field, set to value.
void forgeLengthField(const std::string& path, uint32_t value) {
    // Gzip stores the length low byte first, so 1000 = 3E8h is written as E8 03 00 00. The file
    // must hold at least four bytes, or the index wraps below zero.
    std::string bytes = readFile(path);
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    writeFile(path, bytes);
}

// The byte at offset from the end flipped.
void damageFromEnd(const std::string& path, size_t offset) {
    // Offset 1 is the last byte. The gzip trailer is four bytes of checksum and then four of
    // length, so offset 8 is the checksum's first byte. XOR with a value other than zero is bound
    // to change the byte.
    std::string bytes = readFile(path);
    bytes[bytes.size() - offset] = static_cast<char>(bytes[bytes.size() - offset] ^ 0x55);
    writeFile(path, bytes);
}

Unpacked unpack(const std::string& path) {
    // The descriptor is held in a named object so that it stays open until unpackGzip has
    // returned.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return unpackGzip(fd.get());
}

TEST(UnpackGzip, AnImageUnpacksWholeAndEveryRefusalSaysWhy) {
    ScratchFolder scratch;
    makeImage(scratch / "disk.img", 720, "WHOLE");
    const std::string disk = readFile(scratch / "disk.img");
    const std::string gz = scratch / "disk.gz";
    // The spoilers capture nothing, so they convert to plain function pointers. An empty reason
    // marks the one case that must unpack. A field of 64 MiB and one byte is reported as 65 MiB,
    // so the size in the message is rounded up.
    const struct {
        const char* what;
        void (*spoil)(const std::string& path);
        std::string reason;
    } cases[] = {
        {"whole", [](const std::string&) {}, ""},
        {"length field of 4 GiB", [](const std::string& path) { forgeLengthField(path, 0xFFFFFFFF); },
         "gzip length field 4 GiB is past the 64 MiB limit"},
        {"length field just past the limit", [](const std::string& path) { forgeLengthField(path, (64 << 20) + 1); },
         "gzip length field 65 MiB is past the 64 MiB limit"},
        {"length field that lies small", [](const std::string& path) { forgeLengthField(path, 1000); },
         "gzip data damaged: incorrect length check"},
        {"checksum wrong", [](const std::string& path) { damageFromEnd(path, 8); },
         "gzip data damaged: incorrect data check"},
        {"cut short", [](const std::string& path) { shell("truncate -s 600 " + shellQuoted(path)); },
         "gzip data cut short"},
    };
    for (const auto& c : cases) {
        // The archive is made afresh in each round, so one case's damage does not carry over into
        // the next.
        shell("gzip -c " + shellQuoted(scratch / "disk.img") + " > " + shellQuoted(gz));
        c.spoil(gz);
        const Unpacked unpacked = unpack(gz);
        EXPECT_EQ(unpacked.reason, c.reason) << c.what;
        EXPECT_EQ(unpacked.fault, c.reason.empty() ? DriveFault::none : DriveFault::generalFailure) << c.what;
        EXPECT_EQ(unpacked.bytes.size(), c.reason.empty() ? disk.size() : 0u) << c.what;
    }
    // The archive still on disk is the last case's, the one cut to 600 bytes, so this check
    // depends on the order of the table.
    EXPECT_EQ(unpack(gz).bytes, std::vector<uint8_t>()) << "nothing kept of a refused file";

    // Here the data really does exceed the limit, 70 MiB of zeros, and the reason expected differs
    // from the one for a small archive with a forged length.
    shell("head -c 70M /dev/zero | gzip -c > " + shellQuoted(gz));
    EXPECT_EQ(unpack(gz).reason, "more than 64 MiB unpacked, not a floppy image");
    // With the field claiming 1000 bytes the answer must stay the same, so the limit has to hold
    // for the bytes as they are unpacked and cannot rest on the field.
    forgeLengthField(gz, 1000);
    EXPECT_EQ(unpack(gz).reason, "more than 64 MiB unpacked, not a floppy image") << "a bomb that hides its size";
}

}  // namespace
