// SPDX-License-Identifier: MIT
#include "platform/drives/short_names.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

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

// A character DOS keeps in a name, in upper case; '_' where it has none.
char asciiInDos(char c, bool& lossy) {
    if (c == ' ' || c == '.') return c;
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
    const bool fits = isDosNameCharacter(static_cast<unsigned char>(upper));
    lossy = lossy || !fits;
    return fits ? upper : '_';
}

DosText dosText(std::string_view hostName) {
    DosText text;
    // Most names are ASCII: no decoding, no code page.
    if (std::all_of(hostName.begin(), hostName.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        text.bytes.resize(hostName.size());
        for (size_t i = 0; i < hostName.size(); ++i) text.bytes[i] = asciiInDos(hostName[i], text.lossy);
        return text;
    }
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

// The name a host name keeps when its upper-case form (text) is a DOS name; empty otherwise.
std::string upperCaseDosNameOf(const DosText& text) { return text.lossy ? std::string() : asDosName(text.bytes); }

struct AliasStem {
    std::string base;       // uncut
    std::string extension;  // cut to 3
};

// Blanks go, leading dots go, the last dot splits base from extension, other dots go.
AliasStem stemOf(const DosText& text) {
    std::string name = text.bytes;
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
    char digits[16];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    const size_t tail = 1 + length, room = tail < 8 ? 8 - tail : 0;
    std::string alias(11, ' ');
    const size_t kept = std::min(room, stem.base.size());
    stem.base.copy(alias.data(), kept);
    const size_t tailLength = std::min(tail, 8 - kept);
    alias[kept] = '~';
    std::memcpy(&alias[kept + 1], digits, tailLength - 1);
    stem.extension.copy(&alias[8], std::min<size_t>(stem.extension.size(), 3));
    return alias;
}

// In name order; a folder's names come so already, and are then taken as they come.
std::vector<size_t> inNameOrder(std::vector<size_t> indices, const std::vector<std::string>& hostNames) {
    const auto byName = [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; };
    if (!std::is_sorted(indices.begin(), indices.end(), byName)) std::sort(indices.begin(), indices.end(), byName);
    return indices;
}

// Short texts (up to 15 bytes: an 11-byte DOS name, a stem) as two words each, in a table of
// their own: no allocation for each, as a set of strings would make.
class ShortKeys {
public:
    explicit ShortKeys(size_t expected) {
        size_t capacity = 64;
        while (capacity < 2 * expected) capacity *= 2;
        slots_.resize(capacity);
    }
    // The value under key, inserted as 0 when it is new.
    unsigned& at(std::string_view key) {
        Key packed = pack(key);
        for (size_t i = hashOf(packed) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[i];
            if (slot.used && slot.key == packed) return slot.value;
            if (slot.used) continue;
            if (2 * ++count_ > slots_.size()) {
                grow();
                return at(key);
            }
            slot = Slot{packed, 0, true};
            return slot.value;
        }
    }
    // False when key was there already.
    bool insert(std::string_view key) { return at(key)++ == 0; }

private:
    struct Key {
        uint64_t low = 0, high = 0;
        bool operator==(const Key&) const = default;
    };
    struct Slot {
        Key key;
        unsigned value = 0;
        bool used = false;
    };
    static Key pack(std::string_view key) {
        Key packed;
        std::memcpy(&packed.low, key.data(), std::min<size_t>(key.size(), 8));
        if (key.size() > 8) std::memcpy(&packed.high, key.data() + 8, std::min<size_t>(key.size() - 8, 7));
        packed.high |= uint64_t{std::min<size_t>(key.size(), 15)} << 56;
        return packed;
    }
    // Every bit of the key stirred into every bit of the hash (the first byte of a name lies
    // lowest, its last at the top).
    static uint64_t stirred(uint64_t x) {
        x = (x ^ x >> 33) * 0xFF51AFD7ED558CCD;
        x = (x ^ x >> 33) * 0xC4CEB9FE1A85EC53;
        return x ^ x >> 33;
    }
    static size_t hashOf(const Key& key) { return static_cast<size_t>(stirred(key.low ^ stirred(key.high))); }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        count_ = 0;
        for (const Slot& slot : old) {
            if (!slot.used) continue;
            for (size_t i = hashOf(slot.key) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
                if (slots_[i].used) continue;
                slots_[i] = slot;
                ++count_;
                break;
            }
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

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
    ShortKeys taken(hostNames.size());
    // DOS names as they stand come first, then names that are DOS names in upper case (the
    // first in name order wins a shared one), then aliases for all the rest. Name order keeps
    // the order the folder gives its names in from changing any of them.
    std::vector<size_t> upperCased;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        result[i] = dosNameOf(hostNames[i]);
        if (result[i].empty())
            upperCased.push_back(i);
        else
            taken.insert(result[i]);
    }
    // Those left for an alias come in name order too, each with its DOS text.
    std::vector<std::pair<size_t, DosText>> needAlias;
    for (size_t i : inNameOrder(std::move(upperCased), hostNames)) {
        DosText text = dosText(hostNames[i]);
        result[i] = upperCaseDosNameOf(text);
        if (result[i].empty() || !taken.insert(result[i])) needAlias.emplace_back(i, std::move(text));
    }
    // Each stem remembers its next number, so many names sharing a stem cost no search from ~1.
    ShortKeys nextNumber(needAlias.size());
    for (const auto& [i, text] : needAlias) {
        const AliasStem stem = stemOf(text);
        unsigned& number = nextNumber.at(stem.base.substr(0, 6) + "." + stem.extension);
        std::string alias;
        do alias = aliasFor(stem, ++number);
        while (!taken.insert(alias));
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
