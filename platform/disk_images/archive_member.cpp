// SPDX-License-Identifier: MIT
#include "platform/disk_images/archive_member.h"

#include <algorithm>
#include <cstring>

namespace {

// How far past what is asked each unpacking goes: a FAT reader asks a few sectors at a time.
constexpr uint64_t kReadAhead = 16 << 10;

}  // namespace

// head_ is declared before bytes_, so bytes_ can copy it; head_ then stays fixed while bytes_
// grows.
MemberBytes::MemberBytes(std::vector<uint8_t> head, uint64_t size, std::unique_ptr<MemberReader> reader)
    : head_(std::move(head)), bytes_(head_), size_(size), reader_(std::move(reader)) {}

bool MemberBytes::read(uint64_t offset, size_t length, uint8_t* out) {
    if (offset > size_ || length > size_ - offset) return false;
    const uint64_t upTo = offset + length;
    if (bytes_.size() < upTo && failure_.empty() && !ended_) {
        // Rounded up to 16 KiB steps: a read ending at 16385 unpacks to 32768, or to size_ if that
        // is less.
        const uint64_t target = std::min(size_, (upTo + kReadAhead - 1) / kReadAhead * kReadAhead);
        // Success short of target means the member ended before its stated size, so the reader is
        // not asked again.
        if (reader_->readOn(static_cast<size_t>(target), bytes_, failure_)) ended_ = bytes_.size() < target;
    }
    // One failure fails all later reads, even of bytes already unpacked.
    if (!failure_.empty() || bytes_.size() < upTo) return false;
    std::memcpy(out, bytes_.data() + offset, length);
    return true;
}

const std::vector<uint8_t>* MemberBytes::whole() {
    if (failure_.empty() && !ended_ && reader_->readOn(SIZE_MAX, bytes_, failure_)) ended_ = true;
    return failure_.empty() ? &bytes_ : nullptr;
}
