// SPDX-License-Identifier: MIT
// Typing in the locale's character set reaches the key decoder as UTF-8.
#include "platform/terminal/locale_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LocaleInput, TheLocalesBytesBecomeUtf8AndACharacterCutBetweenReadsWaits) {
    struct Case {
        const char* charset;
        std::vector<std::string> reads;
        std::string utf8;  // all the reads together
    };
    const Case cases[] = {
        {"UTF-8", {"\xC3", "\xA4q"}, "\xC3\xA4q"},  // the decoder joins UTF-8 itself
        {"ISO-8859-1", {"a\xE4\xFC"}, "a\xC3\xA4\xC3\xBC"},
        {"ISO-8859-1", {"\x1b[A\xE9\r"}, "\x1b[A\xC3\xA9\r"},
        {"ISO-8859-15", {"\xA4"}, "\xE2\x82\xAC"},  // the euro sign
        {"EUC-JP", {"x\xA4", "\xA2y"}, "x\xE3\x81\x82y"},
        {"ANSI_X3.4-1968",
         {"a\xE4"
          "b"},
         "ab"},  // no such character in ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        LocaleInput input(c.charset);
        std::string all;
        for (const std::string& bytes : c.reads) all += input.toUtf8(bytes);
        EXPECT_EQ(all, c.utf8);
    }
}

}  // namespace
