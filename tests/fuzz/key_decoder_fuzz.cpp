// SPDX-License-Identifier: MIT
// Any byte stream from a terminal gives only well-formed PC keys, and how the stream is cut
// into reads does not change them.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

bool wellFormed(const std::string& key) {
    // 97 is Ctrl-F4, the disk changer's key.
    static const std::set<int> scanCodes = {3,  15, 59, 60, 61, 62, 63, 64, 65, 66, 67,  68, 71,
                                            72, 73, 75, 77, 79, 80, 81, 82, 83, 97, 133, 134};
    if (key.size() == 1) return key[0] != '\0';
    return key.size() == 2 && key[0] == '\0' && scanCodes.count(static_cast<uint8_t>(key[1])) == 1;
}

std::vector<BufferedKey> decode(const std::string& bytes, size_t cutEvery) {
    KeyDecoder decoder(40);
    for (size_t at = 0; at < bytes.size(); at += cutEvery)
        decoder.feed(std::string_view(bytes).substr(at, cutEvery), static_cast<int64_t>(at));
    decoder.expire(1'000'000);
    return decoder.takeKeys();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t cutEvery = 1 + data[0] % 7;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<BufferedKey> whole = decode(bytes, bytes.size() + 1);
    for (const auto& key : whole)
        if (!wellFormed(key.key) || key.paste < 0) std::abort();
    if (decode(bytes, cutEvery) != whole) std::abort();
    return 0;
}
