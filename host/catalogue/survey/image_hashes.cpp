// SPDX-License-Identifier: MIT
#include "host/catalogue/survey/image_hashes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <stdexcept>

namespace {

// Lets unique_ptr free the context on each way out, also when startDigest throws.
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

Context startDigest(const EVP_MD* kind) {
    Context context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1)
        throw std::runtime_error("no message digest from libcrypto");
    return context;
}

// The high half of each byte comes first: 0xA7 gives "a7".
std::string hexOf(const unsigned char* bytes, size_t length) {
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// The digest's kind sets the length: 16 bytes for MD5 and 20 for SHA-1, so 32 and 40 digits. The
// context takes no more data after this.
std::string finishDigest(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    return hexOf(digest, length);
}

}  // namespace

struct ImageHasher::Contexts {
    Context md5 = startDigest(EVP_md5());
    Context sha1 = startDigest(EVP_sha1());
};

// Called with a null buffer, zlib's crc32 returns the value a new checksum starts from.
ImageHasher::ImageHasher() : contexts_(std::make_unique<Contexts>()), crc_(crc32(0, nullptr, 0)) {}
// Defined here, where Contexts is complete, because the unique_ptr has to know how to delete it.
ImageHasher::~ImageHasher() = default;

// May be called many times: the pieces in order give the same digests as one call with all the
// bytes.
void ImageHasher::add(const uint8_t* data, size_t length) {
    EVP_DigestUpdate(contexts_->md5.get(), data, length);
    EVP_DigestUpdate(contexts_->sha1.get(), data, length);
    // zlib takes lengths in unsigned int.
    for (size_t at = 0; at < length; at += UINT_MAX / 2)
        crc_ = crc32(crc_, data + at, static_cast<unsigned int>(std::min<size_t>(length - at, UINT_MAX / 2)));
}

Digests ImageHasher::finish() {
    char crc[16];
    // Padded to eight digits, so 0x1a2b is written "00001a2b" and compares equal to a DAT's text.
    std::snprintf(crc, sizeof crc, "%08lx", crc_ & 0xFFFFFFFFUL);
    return Digests{crc, finishDigest(contexts_->md5.get()), finishDigest(contexts_->sha1.get())};
}

Digests digestsOf(const uint8_t* data, size_t length) {
    ImageHasher hasher;
    hasher.add(data, length);
    return hasher.finish();
}

void prepareHashing() { OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr); }

// Works on the calling thread's state alone, so each worker has to call it itself.
void endHashingOnThisThread() { OPENSSL_thread_stop(); }

std::string sha1Of(const uint8_t* data, size_t length) {
    Context context = startDigest(EVP_sha1());
    EVP_DigestUpdate(context.get(), data, length);
    return finishDigest(context.get());
}
