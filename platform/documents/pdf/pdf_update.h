// One incremental update of a PDF file: new and replaced objects, their cross-reference section
// and a trailer that points back to the file's previous one. Appended to the file it updates,
// the old objects stay where they are and nothing is drawn or copied again.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace escp {

class PdfUpdate {
public:
    // baseLength: the bytes of the file this update follows.
    explicit PdfUpdate(uint64_t baseLength);

    // The body of object id (a dictionary, an array, ...), which replaces any older version.
    void addObject(int id, const std::string& body);
    void addStream(int id, const std::string& dictionaryEntries, const char* data, size_t length);

    struct Trailer {
        int size = 0;                  // one more than the highest object number
        std::string entries;           // /Root, /Info
        uint64_t previousXref = 0;     // where the file's previous cross-reference section starts
    };
    // The whole update; xrefOffset receives where its cross-reference section starts in the file.
    const std::string& finish(const Trailer& trailer, uint64_t& xrefOffset);

private:
    void begin(int id);

    uint64_t baseLength_;
    std::string bytes_;
    std::map<int, uint64_t> offsets_;
};

}  // namespace escp
