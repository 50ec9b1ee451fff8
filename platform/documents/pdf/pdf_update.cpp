// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_update.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace escp {
namespace {

// Builds the bytes to be appended to a PDF file. addStream() writes into bytes_ at once and notes
// the offset, while addObject() gathers bodies in packed_; finish() compresses those into one
// object stream and ends with a cross-reference stream that covers both kinds. Offsets count from
// the start of the file, so the base length has to be the file's exact length. finish() comes
// last: it adds to the same buffer and returns a reference to it, which is good only as long as
// the update lives.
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

// The result is at least 1, even for 0: 255 needs 1 byte, 256 needs 2 and 65536 needs 3.
int bytesFor(uint64_t value) {
    int n = 1;
    while (value >>= 8) ++n;
    return n;
}

// A value shorter than width is filled with leading zero bytes: 500 in 3 bytes comes out as 00 01
// F4.
void putBigEndian(std::string& out, uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

}  // namespace

// The newline parts the update from a last line that has no end of its own. It counts in the
// offsets: after a file of 1000 bytes the first object starts at 1001.
PdfUpdate::PdfUpdate(uint64_t baseLength) : baseLength_(baseLength), bytes_("\n") {}

void PdfUpdate::begin(int id) {
    // Taken before the header is added, because a cross-reference offset points at the object's
    // number.
    offsets_[id] = baseLength_ + bytes_.size();
    bytes_ += std::to_string(id) + " 0 obj\n";
}

void PdfUpdate::addObject(int id, const std::string& body) {
    // A second body for the same id takes the place of the first, so the object keeps its index
    // and is in the stream once.
    const auto [at, added] = packedAt_.try_emplace(id, packed_.size());
    if (added) {
        packed_.emplace_back(id, body);
    } else {
        packed_[at->second].second = body;
    }
}

// The entries come without /Length, which is added here from length.
void PdfUpdate::addStream(int id, const std::string& dictionaryEntries, const char* data, size_t length) {
    begin(id);
    bytes_ += "<<" + dictionaryEntries + "/Length " + std::to_string(length) + ">>stream\n";
    bytes_.append(data, length);
    bytes_ += "\nendstream endobj\n";
}

// The pairs of number and offset come first, then the objects, each on a line of its own.
void PdfUpdate::writeObjectStream(int id) {
    std::string header;
    std::string objects;
    for (const auto& [packedId, body] : packed_) {
        // Offsets count from the first body, not from the header: bodies of 10 and 5 bytes get 0
        // and 11, as each is followed by a newline. /First, the header's size, tells a reader
        // where that count begins.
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

// Entries of fields 1, widths.first and widths.second bytes: type 1 (offset, generation 0) for objects written
// as they are, type 2 (object stream, index) for packed ones, in runs of consecutive numbers.
std::string PdfUpdate::crossReferences(int xrefId, std::pair<int, int>& widths) const {
    std::map<int, std::pair<int, uint64_t>> entries;  // number to type and its two fields
    uint64_t largest = static_cast<uint64_t>(packedIn_);
    for (const auto& [id, offset] : offsets_) {
        entries[id] = {1, offset};
        largest = std::max(largest, offset);
    }
    for (size_t i = 0; i < packed_.size(); ++i) entries[packed_[i].first] = {2, i};
    // The cross-reference stream lists itself at the current end of bytes_, so nothing may be
    // added between this call and its header in finish().
    entries[xrefId] = {1, baseLength_ + bytes_.size()};
    // The first field holds an offset or the object stream's number, so its width has to fit the
    // largest of both.
    widths = {bytesFor(std::max(largest, baseLength_ + bytes_.size())), bytesFor(packed_.size())};
    std::string rows;
    for (const auto& [id, entry] : entries) {
        rows += static_cast<char>(entry.first);
        putBigEndian(rows, entry.first == 1 ? entry.second : static_cast<uint64_t>(packedIn_), widths.first);
        putBigEndian(rows, entry.first == 1 ? 0 : entry.second, widths.second);
    }
    return rows;
}

PdfUpdate::Finished PdfUpdate::finish(const Trailer& trailer) {
    int next = trailer.size;
    // Done before the numbers are gathered, so that the object stream is listed too. With a
    // trailer size of 50 it becomes 50, the cross-reference stream 51 and the new /Size 52; with
    // nothing packed the cross-reference stream is 50.
    if (!packed_.empty()) writeObjectStream(next++);
    const int xrefId = next++;
    std::vector<int> numbers;
    for (const auto& [id, offset] : offsets_) numbers.push_back(id);
    for (const auto& [id, body] : packed_) numbers.push_back(id);
    numbers.push_back(xrefId);
    std::sort(numbers.begin(), numbers.end());
    std::string index;
    // Each run becomes its first number and its length: 3, 4, 5, 9 give "3 3 9 1". The rows from
    // crossReferences() have no numbers of their own and match because they are in the same
    // ascending order.
    for (size_t i = 0; i < numbers.size();) {
        size_t end = i + 1;
        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1) ++end;
        index += " " + std::to_string(numbers[i]) + " " + std::to_string(end - i);
        i = end;
    }
    std::pair<int, int> widths;
    const uint64_t xref = baseLength_ + bytes_.size();
    const std::string rows = deflated(crossReferences(xrefId, widths));
    bytes_ += std::to_string(xrefId) + " 0 obj\n<</Type/XRef/Size " + std::to_string(next) + "/W[1 " +
              std::to_string(widths.first) + " " + std::to_string(widths.second) + "]/Index[" + index.substr(1) + "]" +
              trailer.entries + "/Prev " + std::to_string(trailer.previousXref) + "/Filter/FlateDecode/Length " +
              std::to_string(rows.size()) + ">>stream\n";
    bytes_ += rows;
    bytes_ += "\nendstream endobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return {bytes_, xref, next};
}

}  // namespace escp
