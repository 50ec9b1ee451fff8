#include "platform/documents/pdf/pdf_update.h"

#include <cstdio>

namespace escp {

PdfUpdate::PdfUpdate(uint64_t baseLength) : baseLength_(baseLength), bytes_("\n") {}

void PdfUpdate::begin(int id) {
    offsets_[id] = baseLength_ + bytes_.size();
    bytes_ += std::to_string(id) + " 0 obj\n";
}

void PdfUpdate::addObject(int id, const std::string& body) {
    begin(id);
    bytes_ += body;
    bytes_ += "\nendobj\n";
}

void PdfUpdate::addStream(int id, const std::string& dictionaryEntries, const char* data, size_t length) {
    begin(id);
    bytes_ += "<<" + dictionaryEntries + " /Length " + std::to_string(length) + " >>\nstream\n";
    bytes_.append(data, length);
    bytes_ += "\nendstream\nendobj\n";
}

// Subsections of consecutive object numbers, each entry exactly 20 bytes.
const std::string& PdfUpdate::finish(const Trailer& trailer, uint64_t& xrefOffset) {
    xrefOffset = baseLength_ + bytes_.size();
    bytes_ += "xref\n";
    for (auto it = offsets_.begin(); it != offsets_.end();) {
        auto end = it;
        int count = 0;
        for (int id = it->first; end != offsets_.end() && end->first == id; ++end, ++id) ++count;
        bytes_ += std::to_string(it->first) + " " + std::to_string(count) + "\n";
        for (; it != end; ++it) {
            char entry[24];
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(it->second));
            bytes_ += entry;
        }
    }
    bytes_ += "trailer\n<< /Size " + std::to_string(trailer.size) + trailer.entries +
              " /Prev " + std::to_string(trailer.previousXref) + " >>\nstartxref\n" +
              std::to_string(xrefOffset) + "\n%%EOF\n";
    return bytes_;
}

}  // namespace escp
