// SPDX-License-Identifier: MIT
// A zip file's deflated members inflated from the file itself, a piece at a time. libarchive's
// zip reader inflates a quarter of a megabyte at each read however little is asked for, so the
// few kilobytes a listing of a floppy needs would cost most of the image; here a read costs
// what it asks. Each member is found from the zip's central directory by where its data begins
// (where libarchive's reader stands after the member's header), so that the directory and the
// archive stream agree on every member before one is read this way.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk_images/archive_member.h"
#include "platform/posix/unique_fd.h"

struct ZipEntry {
    uint64_t dataAt = 0;  // where its compressed data begins in the file
    uint64_t compressedSize = 0, size = 0;
    uint32_t crc = 0;
};

// The deflated members the central directory lists (stored ones, encrypted ones and those of a
// zip64 archive left out), by where their data begins.
class ZipDirectory {
public:
    static ZipDirectory of(int fd);
    // The deflated member whose data begins there and is that large; nullptr when none is.
    const ZipEntry* deflatedAt(uint64_t dataAt, uint64_t size) const;

private:
    std::vector<ZipEntry> entries_;  // in the order of dataAt
};

class ZipMember : public MemberReader {
public:
    // The member of the zip file fd (whose descriptor it keeps a copy of); nullptr when no
    // inflater can be had.
    static std::unique_ptr<ZipMember> open(int fd, const ZipEntry& entry);
    ~ZipMember() override;
    ZipMember(const ZipMember&) = delete;
    ZipMember& operator=(const ZipMember&) = delete;
    bool readOn(size_t upTo, std::vector<uint8_t>& bytes, std::string& failure) override;
    // After a failure: whether it was the data itself that could not be inflated (which ends
    // libarchive's reading of the archive too), not just a wrong checksum or size.
    bool dataBroken() const { return dataBroken_; }

private:
    ZipMember(UniqueFd fd, const ZipEntry& entry);
    bool refill(std::string& failure);
    bool checkEnd(const std::vector<uint8_t>& bytes, std::string& failure) const;

    UniqueFd fd_;
    ZipEntry entry_;
    z_stream stream_{};
    std::vector<uint8_t> input_;
    uint64_t read_ = 0;  // compressed bytes taken from the file
    bool ended_ = false;
    bool dataBroken_ = false;
};
