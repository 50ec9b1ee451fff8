#include "platform/drives/short_names.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

bool isDosNameCharacter(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isDosPart(std::string_view part, size_t longest) {
    return !part.empty() && part.size() <= longest && std::all_of(part.begin(), part.end(), [](char c) {
        return isDosNameCharacter(static_cast<unsigned char>(c));
    });
}

std::string padded(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Upper case, DOS's characters only: blanks and dots go, anything else DOS refuses becomes "_".
std::string cleaned(std::string_view part) {
    std::string out;
    for (char ch : part) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '.') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        out += isDosNameCharacter(c) ? static_cast<char>(c) : '_';
    }
    return out;
}

struct AliasStem {
    std::string base;       // cleaned base name, uncut
    std::string extension;  // cleaned, cut to 3
};

AliasStem stemOf(const std::string& hostName) {
    std::string_view name(hostName);
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    const size_t dot = name.rfind('.');
    AliasStem stem;
    stem.base = cleaned(dot == std::string_view::npos ? name : name.substr(0, dot));
    stem.extension = dot == std::string_view::npos ? std::string() : cleaned(name.substr(dot + 1)).substr(0, 3);
    if (stem.base.empty()) stem.base = "_";
    return stem;
}

std::string aliasFor(const AliasStem& stem, unsigned number) {
    const std::string tail = "~" + std::to_string(number);
    const size_t room = tail.size() < 8 ? 8 - tail.size() : 0;
    return padded(stem.base.substr(0, room) + tail, 8) + padded(stem.extension, 3);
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
    std::vector<size_t> needAlias;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        result[i] = dosNameOf(hostNames[i]);
        if (result[i].empty())
            needAlias.push_back(i);
        else
            taken.insert(result[i]);
    }
    // Aliases are handed out in name order, so the order the folder gives its names in
    // does not change them; each stem remembers its next number, so many names sharing a
    // stem cost no search from ~1 each time.
    std::sort(needAlias.begin(), needAlias.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
    std::unordered_map<std::string, unsigned> nextNumber;
    for (size_t i : needAlias) {
        const AliasStem stem = stemOf(hostNames[i]);
        unsigned& number = nextNumber[stem.base.substr(0, 6) + "." + stem.extension];
        std::string alias;
        do alias = aliasFor(stem, ++number);
        while (!taken.insert(alias).second);
        result[i] = alias;
    }
    return result;
}
