// SPDX-License-Identifier: MIT
// An archive member's bytes unpacked no further than its readers ask. A directory listing of
// a floppy needs its boot sector, FATs and root directory, a few kilobytes at its start; the
// rest of the member is then passed over by its stored size, never unpacked.
//
// Only what is unpacked is checked: a member's CRC, which covers it whole, is checked when it
// is read to its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk_images/byte_source.h"

// What unpacks a member, from its start on.
class MemberReader {
public:
    virtual ~MemberReader() = default;
    // Unpacks on into bytes (which holds what it unpacked so far) until bytes holds upTo or the
    // member ends; false, with failure saying why, when it cannot.
    virtual bool readOn(size_t upTo, std::vector<uint8_t>& bytes, std::string& failure) = 0;
};

class MemberBytes : public ByteSource {
public:
    // head: its first bytes, which reader unpacked; size: as the archive states it.
    MemberBytes(std::vector<uint8_t> head, uint64_t size, std::unique_ptr<MemberReader> reader);

    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, size_t length, uint8_t* out) override;
    // The first bytes, which tell what kind of image the member is.
    const std::vector<uint8_t>& head() const { return head_; }
    // The member unpacked whole; nullptr when it cannot be (failure() says why).
    const std::vector<uint8_t>* whole();
    // Why the member could not be unpacked as far as it was asked; empty while it could.
    const std::string& failure() const { return failure_; }

private:
    std::vector<uint8_t> head_;
    std::vector<uint8_t> bytes_;  // unpacked so far, from the start
    uint64_t size_;
    std::unique_ptr<MemberReader> reader_;
    std::string failure_;
    bool ended_ = false;
};
