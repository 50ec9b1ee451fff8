// SPDX-License-Identifier: MIT
#include "platform/terminal/locale_input.h"

#include <strings.h>

#include <cerrno>

LocaleInput::LocaleInput(const std::string& charset) {
    const bool utf8 = strcasecmp(charset.c_str(), "UTF-8") == 0 || strcasecmp(charset.c_str(), "UTF8") == 0;
    // A charset iconv does not know yields the -1 handle, which makes toUtf8 pass bytes through
    // unchanged.
    if (!utf8) converter_ = iconv_open("UTF-8", charset.c_str());
}

LocaleInput::~LocaleInput() {
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
}

std::string LocaleInput::toUtf8(std::string_view bytes) {
    if (converter_ == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
    // Bytes kept from the last call go first, so a character split between two reads is converted
    // whole.
    pending_.append(bytes);
    std::string out;
    char* in = pending_.data();
    size_t inLeft = pending_.size();
    while (inLeft > 0) {
        char buffer[256];
        char* outAt = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter_, &in, &inLeft, &outAt, &outLeft);
        out.append(buffer, static_cast<size_t>(outAt - buffer));
        // E2BIG only means the buffer filled up; its contents are already in out, so the next
        // round carries on from there.
        if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
        if (errno == EINVAL) break;  // the rest of a character is still to come
        ++in;                        // EILSEQ: a byte that is no character of the set
        --inLeft;
    }
    // Keeps just the unconverted tail: with 3 bytes pending and 1 left, the first 2 go.
    pending_.erase(0, pending_.size() - inLeft);
    return out;
}
