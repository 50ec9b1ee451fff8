// SPDX-License-Identifier: MIT
// CRC-32 (zlib's), MD5 and SHA-1 of a run of bytes at once, as the DAT files of preservation
// groups list images, in lower-case hex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct Digests {
    std::string crc32, md5, sha1;
};

class ImageHasher {
public:
    ImageHasher();
    ~ImageHasher();
    ImageHasher(const ImageHasher&) = delete;
    ImageHasher& operator=(const ImageHasher&) = delete;
    void add(const uint8_t* data, size_t length);
    Digests finish();

private:
    struct Contexts;
    std::unique_ptr<Contexts> contexts_;
    unsigned long crc_;
};

Digests digestsOf(const uint8_t* data, size_t length);
// libcrypto sets itself up on the first thread that hashes and keeps what it made there for
// the process's life: the thread that starts workers does this first, then each worker ends
// with the second.
void prepareHashing();
void endHashingOnThisThread();
std::string sha1Of(const uint8_t* data, size_t length);
