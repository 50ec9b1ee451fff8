// SPDX-License-Identifier: MIT
// A PDF file read object by object, only where it is asked: its last cross-reference section
// first, an earlier one only for an object that the later ones do not list, so that a session
// on a document of this printer reads a few kilobytes however long the document is. Reads stay
// inside the file's first length bytes; anything that does not hold up throws PdfSyntaxError.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/documents/pdf/pdf_entry.h"
#include "platform/documents/pdf/pdf_object.h"

namespace escp {

// The offset "startxref" gives at the end of the file's first length bytes; nothing when they
// do not end as a PDF ends.
std::optional<uint64_t> startxrefOf(int fd, uint64_t length);

class PdfFile {
public:
    // fd stays the caller's. Throws PdfSyntaxError when the file's end or its last
    // cross-reference section is damaged.
    PdfFile(int fd, uint64_t length);

    const PdfObject& trailer() const { return sections_.front().trailer; }
    uint64_t lastXref() const { return sections_.front().at; }
    // A null object for a free or unknown number; a stream's dictionary for a stream.
    PdfObject object(int id);
    // A reference's object; anything else as it is.
    PdfObject resolved(const PdfObject& value);
    // The data of stream id, decoded.
    std::string streamData(int id);
    // Where object id was read from (of an object stream's object, the stream too).
    std::optional<PdfEntry> entryOf(int id) const;

private:
    struct Section {
        uint64_t at = 0;
        PdfObject trailer;
        std::map<int, PdfEntry> entries;
    };
    struct Read {
        PdfObject value;
        bool stream = false;
        uint64_t dataAt = 0;  // a stream's first byte
    };
    struct ObjectStream {
        std::string data;
        std::vector<std::pair<int, size_t>> members;  // number and offset from data's start
    };

    std::string bytesAt(uint64_t offset, uint64_t count) const;
    template <class Parse>
    auto parsedAt(uint64_t offset, Parse parse) const;
    Section sectionAt(uint64_t offset);
    Section tableAt(uint64_t offset) const;
    Section streamSectionAt(uint64_t offset);
    bool readEarlierSection();
    std::optional<PdfEntry> lookUp(int id);
    Read fetch(int id, int depth);
    Read indirectAt(uint64_t offset, int id) const;
    Read packed(int id, const PdfEntry& entry, int depth);
    std::string rawData(const Read& read, int depth);
    std::string decoded(const Read& read, int depth);
    const ObjectStream& objectStream(int id, int depth);

    int fd_;
    uint64_t length_;
    std::vector<Section> sections_;  // the last first
    std::set<uint64_t> sectionsSeen_;
    std::map<int, PdfEntry> fetched_;
    std::map<int, ObjectStream> objectStreams_;
};

}  // namespace escp
