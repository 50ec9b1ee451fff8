// SPDX-License-Identifier: MIT
// What the user types, in the locale's character set, as the UTF-8 the key decoder reads.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

class LocaleInput {
public:
    // charset: as nl_langinfo(CODESET) names it; UTF-8 (or a set iconv does not know) passes
    // the bytes through as they are.
    explicit LocaleInput(const std::string& charset);
    ~LocaleInput();
    LocaleInput(const LocaleInput&) = delete;
    LocaleInput& operator=(const LocaleInput&) = delete;

    // The bytes read so far as UTF-8; a character cut between two reads waits for its rest. A
    // byte the set does not define is dropped.
    std::string toUtf8(std::string_view bytes);

private:
    iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
    std::string pending_;
};
