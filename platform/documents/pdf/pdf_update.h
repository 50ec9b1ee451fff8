// SPDX-License-Identifier: MIT
// One incremental update of a PDF file: new and replaced objects and a cross-reference stream
// that points back to the file's previous section. Appended to the file it updates, the old
// objects stay where they are and nothing is drawn or copied again. The update's objects other
// than streams go compressed into one object stream, so that what a session adds beside its
// drawing stays a few hundred bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/documents/pdf/pdf_entry.h"

namespace escp {

class PdfUpdate {
public:
    // baseLength: the bytes of the file this update follows.
    explicit PdfUpdate(uint64_t baseLength);

    // The body of object id (a dictionary, an array, ...), which replaces any older version.
    void addObject(int id, const std::string& body);
    void addStream(int id, const std::string& dictionaryEntries, const char* data, size_t length);
    // An object of an earlier update listed again where it is, so that a later reader finds it
    // in this update's section without reading the sections before. Ignored for an object the
    // update writes itself.
    void listAgain(int id, const PdfEntry& entry);

    struct Trailer {
        int size = 0;               // one more than the highest object number
        std::string entries;        // /Root, /Info
        uint64_t previousXref = 0;  // where the file's previous cross-reference section starts
    };
    struct Finished {
        const std::string& bytes;         // the whole update
        uint64_t xref = 0;                // where its cross-reference stream starts in the file
        int size = 0;                     // the file's /Size after it: the update numbers two objects of its own
        std::map<int, PdfEntry> written;  // where the update's own objects are
    };
    Finished finish(const Trailer& trailer);

private:
    void begin(int id);
    void writeObjectStream(int id);
    std::map<int, PdfEntry> entries(int xrefId) const;
    std::string crossReferences(const std::map<int, PdfEntry>& entries, std::pair<int, int>& widths) const;

    uint64_t baseLength_;
    std::string bytes_;
    std::map<int, uint64_t> offsets_;                  // objects written as they are
    std::vector<std::pair<int, std::string>> packed_;  // objects for the object stream
    std::map<int, size_t> packedAt_;                   // where each is in packed_
    int packedIn_ = 0;                                 // the object stream's number
    std::map<int, PdfEntry> listedAgain_;
};

}  // namespace escp
