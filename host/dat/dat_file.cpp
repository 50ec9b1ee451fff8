// SPDX-License-Identifier: MIT
#include "host/dat/dat_file.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

#include "platform/posix/unique_fd.h"

namespace {

// A DAT holds tens of thousands of entries at most; no more than this many are taken.
constexpr size_t kMostRoms = 2000000;

// A missing attribute and an empty one both come back as empty text. xmlGetProp hands over a copy,
// which is freed here.
std::string attribute(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// A hash as hex digits of its length, lower case; empty for anything else.
std::string hexHash(std::string text, size_t digits) {
    // A CRC-32 of "1A2B3C4D" becomes "1a2b3c4d", the form ImageHasher writes; "1A2B" is too short
    // for 8 digits and counts as no hash.
    if (text.size() != digits) return {};
    for (char& c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The type is checked first because the blanks and comments between elements are nodes in the same
// list.
bool named(xmlNodePtr node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

void addRoms(xmlNodePtr game, std::vector<DatRom>& roms) {
    const std::string name = attribute(game, "name");
    // The vector is shared by all games of the DAT, so the limit holds for the file as a whole.
    for (xmlNodePtr rom = game->children; rom != nullptr && roms.size() < kMostRoms; rom = rom->next) {
        if (!named(rom, "rom")) continue;
        DatRom entry{name, 0, hexHash(attribute(rom, "crc"), 8), hexHash(attribute(rom, "md5"), 32),
                     hexHash(attribute(rom, "sha1"), 40)};
        const std::string size = attribute(rom, "size");
        // The whole attribute must be a decimal number: "737280" passes, while "737280 ", "-1", a
        // missing size or one beyond 64 bits drops the entry. The size is part of the lookup key,
        // so an entry without one could not be matched rightly.
        const auto [end, fault] = std::from_chars(size.data(), size.data() + size.size(), entry.size);
        if (fault != std::errc() || end != size.data() + size.size()) continue;
        // With no usable hash there is nothing to look the entry up by.
        if (entry.crc32.empty() && entry.md5.empty() && entry.sha1.empty()) continue;
        roms.push_back(std::move(entry));
    }
}

struct ContextFree {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};
struct DocumentFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

// The largest DATs (a whole platform's TOSEC set) run to tens of megabytes.
constexpr size_t kLargestDat = size_t{512} << 20;

// The file's bytes; the reason when they cannot be had.
std::string readWhole(const std::string& path, std::string& text) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return std::strerror(errno);
    // st_size tells the length of the contents only for a regular file.
    if (!S_ISREG(info.st_mode)) return "not a file";
    // The limit, 536870912 bytes, also keeps the length within the int that readDatText passes to
    // libxml2.
    if (static_cast<uint64_t>(info.st_size) > kLargestDat) return "larger than any DAT file (512 MiB)";
    text.resize(static_cast<size_t>(info.st_size));
    // pread may give fewer bytes than asked, so the loop goes on from where it stopped. A result
    // of 0 before the end means the file has shrunk since fstat.
    for (size_t done = 0; done < text.size();) {
        const ssize_t got = ::pread(fd.get(), text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (got <= 0) return got < 0 ? std::strerror(errno) : "cut short while read";
        done += static_cast<size_t>(got);
    }
    return {};
}

// The first fault the parser meets: the one that names the line to mend; later ones follow
// from it.
struct FirstFault {
    int line = 0;
    std::string message;
};

// Called by libxml2 for each fault it reports. Warnings are passed over, and a message already
// held marks that the first fault is known, which is why a fault without text is given one.
void keepFirstFault(void* context, xmlErrorPtr fault) {
    auto* first = static_cast<FirstFault*>(context);
    if (!first->message.empty() || fault == nullptr || fault->level < XML_ERR_ERROR) return;
    first->line = fault->line;
    first->message = fault->message != nullptr ? fault->message : "not well-formed";
}

// libxml2 ends its messages with a line break, which would split the one-line "FILE:LINE: reason".
std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace

std::vector<DatRom> readDatFile(const std::string& path, std::string& error) {
    std::string text;
    if (std::string why = readWhole(path, text); !why.empty()) {
        error = path + ":0: " + why;
        return {};
    }
    return readDatText(text, path, error);
}

std::vector<DatRom> readDatText(const std::string& text, const std::string& path, std::string& error) {
    std::vector<DatRom> roms;
    const std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) {
        error = path + ":0: out of memory";
        return roms;
    }
    // Read from memory, with no network and nothing from outside: a DAT is data, never a fetch.
    FirstFault first;
    // The handler keeps a pointer to the local variable above, so it must be taken off again
    // before this function returns.
    xmlSetStructuredErrorFunc(&first, keepFirstFault);
    const std::unique_ptr<xmlDoc, DocumentFree> doc(xmlCtxtReadMemory(
        context.get(), text.data(), static_cast<int>(text.size()), path.c_str(), nullptr, XML_PARSE_NONET));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // A tree can come back although an error was reported, for instance over an undeclared
    // namespace prefix; such a DAT is refused as well.
    if (!doc || !first.message.empty()) {
        error = path + ":" + std::to_string(first.line) + ": " +
                trimmed(first.message.empty() ? "not well-formed" : first.message);
        return roms;
    }
    const xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (root == nullptr || !named(root, "datafile")) {
        error = path + ":" + std::to_string(root != nullptr ? xmlGetLineNo(root) : 1) +
                ": not a Logiqx DAT (no <datafile>)";
        return roms;
    }
    // Only direct children of the root are looked at; others, such as the header, are passed over.
    for (xmlNodePtr game = root->children; game != nullptr; game = game->next)
        if (named(game, "game") || named(game, "machine")) addRoms(game, roms);
    return roms;
}

// Each hash goes into a table of its own because an entry may lack some of them. emplace leaves an
// existing key alone, so the order in which DATs are added decides which name stays.
void DatIndex::add(const std::vector<DatRom>& roms) {
    for (const DatRom& rom : roms) {
        // The first DAT given that lists an image names it.
        if (!rom.crc32.empty()) byCrc_.emplace(std::pair{rom.size, rom.crc32}, rom.game);
        if (!rom.md5.empty()) byMd5_.emplace(std::pair{rom.size, rom.md5}, rom.game);
        if (!rom.sha1.empty()) bySha1_.emplace(std::pair{rom.size, rom.sha1}, rom.game);
        // Counts entries taken in, duplicates too; it serves empty() alone.
        ++count_;
    }
}

// The size is part of the key, so an equal hash at another size is no match. When SHA-1 finds
// nothing the search goes on to MD5 and then CRC-32, which still finds a rom whose DAT lists only
// a CRC-32.
std::optional<std::string> DatIndex::gameOf(uint64_t size, const std::string& crc32, const std::string& md5,
                                            const std::string& sha1) const {
    // The strongest hash the DAT gives decides first.
    for (const auto& [table, hash] :
         {std::pair{&bySha1_, &sha1}, std::pair{&byMd5_, &md5}, std::pair{&byCrc_, &crc32}}) {
        if (hash->empty()) continue;
        if (const auto found = table->find({size, *hash}); found != table->end()) return found->second;
    }
    return std::nullopt;
}

// The file as stored is tried first. A gzip'd image that a DAT lists only in its unpacked form is
// then found by the second set of hashes.
std::optional<std::string> DatIndex::gameOf(const ImageHashes& hashes) const {
    if (auto game = gameOf(hashes.imageBytes, hashes.crc32, hashes.md5, hashes.sha1)) return game;
    if (!hashes.unpackedBytes) return std::nullopt;
    return gameOf(*hashes.unpackedBytes, hashes.unpackedCrc32, hashes.unpackedMd5, hashes.unpackedSha1);
}
