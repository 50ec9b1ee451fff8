// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_update.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace escp {
namespace {

// compressBound gives the largest size the result can have, so one call is enough. length goes in
// as the room available and comes back as the bytes used.
std::string deflated(const std::string& data) {
    uLongf length = compressBound(data.size());
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                  data.size(), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("cannot compress a document update");
    }
    out.resize(length);
    return out;
}

// The fewest bytes that hold value, and at least one even for 0: 255 takes 1, 256 takes 2, 70000
// takes 3.
int bytesFor(uint64_t value) {
    int n = 1;
    while (value >>= 8) ++n;
    return n;
}

// Highest byte first: 70000 in 3 bytes is 01 11 70 in hex. Bytes above width would be dropped, so
// width must come from bytesFor of the largest value.
void putBigEndian(std::string& out, uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

}  // namespace

// The newline parts the update from the end of the file and counts in the offsets: after a file of
// 1000 bytes the first object starts at 1001.
PdfUpdate::PdfUpdate(uint64_t baseLength) : baseLength_(baseLength), bytes_("\n") {}

// The offset is taken before the header is added, so it points at the object's number.
void PdfUpdate::begin(int id) {
    offsets_[id] = baseLength_ + bytes_.size();
    bytes_ += std::to_string(id) + " 0 obj\n";
}

// Only collects the body; nothing reaches bytes_ before finish(). A second body for the same id
// takes the first one's place, so the indexes in packedAt_ stay right.
void PdfUpdate::addObject(int id, const std::string& body) {
    const auto [at, added] = packedAt_.try_emplace(id, packed_.size());
    if (added) {
        packed_.emplace_back(id, body);
    } else {
        packed_[at->second].second = body;
    }
}

void PdfUpdate::addStream(int id, const std::string& dictionaryEntries, const char* data, size_t length) {
    begin(id);
    // /Length counts the data alone, not the newline put before endstream.
    bytes_ += "<<" + dictionaryEntries + "/Length " + std::to_string(length) + ">>stream\n";
    bytes_.append(data, length);
    bytes_ += "\nendstream endobj\n";
}

// The pairs of number and offset come first, then the objects, each on a line of its own.
void PdfUpdate::writeObjectStream(int id) {
    std::string header;
    std::string objects;
    for (const auto& [packedId, body] : packed_) {
        // Offsets count from the end of the header, which /First gives. Objects 7 and 9 with
        // bodies of 4 and 3 bytes make the header "7 0 9 5 ", so /First is 8.
        header += std::to_string(packedId) + " " + std::to_string(objects.size()) + " ";
        objects += body + "\n";
    }
    const std::string data = deflated(header + objects);
    addStream(id,
              "/Type/ObjStm/N " + std::to_string(packed_.size()) + "/First " + std::to_string(header.size()) +
                  "/Filter/FlateDecode",
              data.data(), data.size());
    packedIn_ = id;
}

void PdfUpdate::listAgain(int id, const PdfEntry& entry) { listedAgain_[id] = entry; }

std::map<int, PdfEntry> PdfUpdate::entries(int xrefId) const {
    std::map<int, PdfEntry> out;
    for (const auto& [id, offset] : offsets_) out[id] = {1, offset, 0};
    // Type 1 entries hold an offset in the file, type 2 the number of the object stream and the
    // place in it. packedIn_ must therefore be set by now.
    for (size_t i = 0; i < packed_.size(); ++i) out[packed_[i].first] = {2, static_cast<uint64_t>(packedIn_), i};
    // The cross-reference stream lists itself at the present end of bytes_, so nothing may be
    // added between this call and its header.
    out[xrefId] = {1, baseLength_ + bytes_.size(), 0};
    return out;
}

// Rows of fields 1, widths.first and widths.second bytes, in the order of the numbers.
std::string PdfUpdate::crossReferences(const std::map<int, PdfEntry>& entries, std::pair<int, int>& widths) const {
    uint64_t largest = 0, largestIndex = 0;
    for (const auto& [id, entry] : entries) {
        largest = std::max(largest, entry.where);
        largestIndex = std::max(largestIndex, entry.index);
    }
    widths = {bytesFor(largest), bytesFor(largestIndex)};
    std::string rows;
    for (const auto& [id, entry] : entries) {
        rows += static_cast<char>(entry.type);
        putBigEndian(rows, entry.where, widths.first);
        putBigEndian(rows, entry.index, widths.second);
    }
    return rows;
}

PdfUpdate::Finished PdfUpdate::finish(const Trailer& trailer) {
    int next = trailer.size;
    // With /Size 20 before, the object stream becomes 20, the cross-reference stream 21 and the
    // new /Size 22. Without packed objects the cross-reference stream is 20 and /Size 21.
    if (!packed_.empty()) writeObjectStream(next++);
    const int xrefId = next++;
    const std::map<int, PdfEntry> written = entries(xrefId);
    std::map<int, PdfEntry> listed = written;
    // emplace leaves an existing entry alone, so an object written by this update wins over its
    // older place.
    for (const auto& [id, entry] : listedAgain_) listed.emplace(id, entry);
    std::string index;
    // Joins consecutive numbers into runs of first and count: 3, 4, 5, 9 give "3 3 9 1". The rows
    // follow the same map order, which is how a reader matches them. The list is never empty, as
    // the cross-reference stream is in it.
    for (auto it = listed.begin(); it != listed.end();) {
        const int first = it->first;
        int count = 0;
        while (it != listed.end() && it->first == first + count) ++it, ++count;
        index += " " + std::to_string(first) + " " + std::to_string(count);
    }
    std::pair<int, int> widths;
    const uint64_t xref = baseLength_ + bytes_.size();
    const std::string rows = deflated(crossReferences(listed, widths));
    bytes_ += std::to_string(xrefId) + " 0 obj\n<</Type/XRef/Size " + std::to_string(next) + "/W[1 " +
              std::to_string(widths.first) + " " + std::to_string(widths.second) + "]/Index[" + index.substr(1) + "]" +
              trailer.entries + "/Prev " + std::to_string(trailer.previousXref) + "/Filter/FlateDecode/Length " +
              std::to_string(rows.size()) + ">>stream\n";
    bytes_ += rows;
    bytes_ += "\nendstream endobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // bytes is a reference to bytes_, so the result must not outlive this update.
    return {bytes_, xref, next, written};
}

}  // namespace escp
