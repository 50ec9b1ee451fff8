// SPDX-License-Identifier: MIT
// DAT files of the preservation groups (TOSEC, No-Intro, Redump): Logiqx XML, a <datafile> of
// <game> (or <machine>) entries, each with the <rom>s it is made of, by size and hashes. A
// disk whose image is one of the roms takes the game's name as its title.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/catalogue/record/catalogue_row.h"

struct DatRom {
    std::string game;
    uint64_t size = 0;
    std::string crc32, md5, sha1;  // lower-case hex; empty where the entry gives none
};

// The roms of the file; an entry with no hash is left out. Empty with error set to
// "FILE:LINE: reason" when the file cannot be read or is not well-formed Logiqx XML.
std::vector<DatRom> readDatFile(const std::string& path, std::string& error);
// The same for a DAT's text already read; path names it in the error.
std::vector<DatRom> readDatText(const std::string& text, const std::string& path, std::string& error);

// The roms of every DAT given, looked up by an image's size and hashes.
class DatIndex {
public:
    void add(const std::vector<DatRom>& roms);
    bool empty() const { return count_ == 0; }
    // The game whose rom the image is, as stored or as unpacked: the same size and the same
    // CRC-32, MD5 or SHA-1. None when no DAT lists it.
    std::optional<std::string> gameOf(const ImageHashes& hashes) const;

private:
    std::optional<std::string> gameOf(uint64_t size, const std::string& crc32, const std::string& md5,
                                      const std::string& sha1) const;
    std::map<std::pair<uint64_t, std::string>, std::string> byCrc_, byMd5_, bySha1_;
    size_t count_ = 0;
};
