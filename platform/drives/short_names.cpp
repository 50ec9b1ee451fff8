// SPDX-License-Identifier: MIT
#include "platform/drives/short_names.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp437/cp437_unicode.h"

namespace {

// Code page 437's letters above 127 are DOS name characters too, as on a VFAT disk.
bool isDosNameCharacter(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    if (c >= 0x80) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isDosPart(std::string_view part, size_t longest) {
    return !part.empty() && part.size() <= longest && std::all_of(part.begin(), part.end(), [](char c) {
        return isDosNameCharacter(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
    });
}

std::string padded(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Malformed UTF-8 comes out as U+FFFD, which no DOS name holds.
std::u32string decodedUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool whole = length > 0 && i + length <= text.size();
        for (int k = 1; whole && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out += whole ? code : U'\uFFFD';
        i += whole ? length : 1;
    }
    return out;
}

// Upper case first, then the code page, as the VFAT rule has it (é becomes É, which code page
// 437 has; à becomes À, which it has not).
char32_t upperCase(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1's small letters
    return c;
}

// The host name in DOS characters: each one upper case in code page 437, or "_" where DOS has
// none (lossy). Blanks and dots stay; what they mean is decided by the caller.
struct DosText {
    std::string bytes;
    bool lossy = false;
};

DosText dosText(std::string_view hostName) {
    DosText text;
    for (char32_t code : decodedUtf8(hostName)) {
        if (code == U' ' || code == U'.') {
            text.bytes += static_cast<char>(code);
            continue;
        }
        const char32_t upper = upperCase(code);
        std::optional<uint8_t> byte;
        if (upper < 0x80)
            byte = static_cast<uint8_t>(upper);
        else if (auto mapped = cp437::fromUnicode(upper); mapped && *mapped >= 0x80)
            byte = mapped;
        const bool fits = byte && isDosNameCharacter(*byte);
        text.bytes += fits ? static_cast<char>(*byte) : '_';
        text.lossy = text.lossy || !fits;
    }
    return text;
}

// The 11-byte form of a text that is an 8.3 name as it stands; empty when it is not one.
std::string asDosName(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    const auto allDos = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(),
                           [](char c) { return isDosNameCharacter(static_cast<unsigned char>(c)); });
    };
    if (base.empty() || base.size() > 8 || extension.size() > 3) return {};
    if (dot != std::string_view::npos && extension.empty()) return {};
    if (!allDos(base) || !allDos(extension)) return {};
    return padded(base, 8) + padded(extension, 3);
}

// The name a host name keeps when its upper-case form is a DOS name; empty otherwise.
std::string upperCaseDosNameOf(const std::string& hostName) {
    const DosText text = dosText(hostName);
    return text.lossy ? std::string() : asDosName(text.bytes);
}

struct AliasStem {
    std::string base;       // uncut
    std::string extension;  // cut to 3
};

// Blanks go, leading dots go, the last dot splits base from extension, other dots go.
AliasStem stemOf(const std::string& hostName) {
    std::string name = dosText(hostName).bytes;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    name.erase(0, name.find_first_not_of('.'));
    const size_t dot = name.rfind('.');
    AliasStem stem;
    stem.base = name.substr(0, dot);
    stem.base.erase(std::remove(stem.base.begin(), stem.base.end(), '.'), stem.base.end());
    stem.extension = dot == std::string::npos ? std::string() : name.substr(dot + 1, 3);
    if (stem.base.empty()) stem.base = "_";
    return stem;
}

std::string aliasFor(const AliasStem& stem, unsigned number) {
    const std::string tail = "~" + std::to_string(number);
    const size_t room = tail.size() < 8 ? 8 - tail.size() : 0;
    return padded(stem.base.substr(0, room) + tail, 8) + padded(stem.extension, 3);
}

std::vector<size_t> inNameOrder(std::vector<size_t> indices, const std::vector<std::string>& hostNames) {
    std::sort(indices.begin(), indices.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
    return indices;
}

}  // namespace

std::string dosNameOf(const std::string& hostName) {
    const size_t dot = hostName.find('.');
    const std::string_view name(hostName);
    if (dot == std::string::npos) return isDosPart(name, 8) ? padded(name, 11) : std::string();
    const std::string_view base = name.substr(0, dot), extension = name.substr(dot + 1);
    if (!isDosPart(base, 8) || !isDosPart(extension, 3)) return {};
    return padded(base, 8) + padded(extension, 3);
}

std::vector<std::string> assignShortNames(const std::vector<std::string>& hostNames) {
    std::vector<std::string> result(hostNames.size());
    std::unordered_set<std::string> taken;
    taken.reserve(hostNames.size() * 2);
    // DOS names as they stand come first, then names that are DOS names in upper case (the
    // first in name order wins a shared one), then aliases for all the rest. Name order keeps
    // the order the folder gives its names in from changing any of them.
    std::vector<size_t> upperCased, needAlias;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        result[i] = dosNameOf(hostNames[i]);
        if (result[i].empty())
            upperCased.push_back(i);
        else
            taken.insert(result[i]);
    }
    for (size_t i : inNameOrder(std::move(upperCased), hostNames)) {
        result[i] = upperCaseDosNameOf(hostNames[i]);
        if (result[i].empty() || !taken.insert(result[i]).second) needAlias.push_back(i);
    }
    // Each stem remembers its next number, so many names sharing a stem cost no search from ~1.
    std::unordered_map<std::string, unsigned> nextNumber;
    for (size_t i : inNameOrder(std::move(needAlias), hostNames)) {
        const AliasStem stem = stemOf(hostNames[i]);
        unsigned& number = nextNumber[stem.base.substr(0, 6) + "." + stem.extension];
        std::string alias;
        do alias = aliasFor(stem, ++number);
        while (!taken.insert(alias).second);
        result[i] = alias;
    }
    return result;
}

std::string dosLabelOf(const std::string& text) {
    std::string label = dosText(text).bytes;
    std::replace(label.begin(), label.end(), '.', '_');
    label.erase(0, label.find_first_not_of(' '));
    return label.empty() ? std::string() : padded(label, 11);
}
