// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_file.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace escp {
namespace {

using Type = PdfObject::Type;

// An object larger than this is not one of this printer's; neither is a longer stream.
constexpr uint64_t kMostObjectBytes = uint64_t{16} << 20;
constexpr uint64_t kMostStreamBytes = uint64_t{64} << 20;
// Most objects are small, so one short read is usually enough; parsedAt takes larger windows when
// it is not.
constexpr uint64_t kFirstWindow = 4096;
// Objects reached through others while one is read: a stream's length, an object stream.
constexpr int kMostFetchDepth = 4;
constexpr size_t kMostSections = 1000000;
constexpr long long kMostTableEntries = 10000000;

[[noreturn]] void damaged(const std::string& what) { throw PdfSyntaxError(what); }

std::string inflated(const std::string& data) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) damaged("cannot decompress");
    std::string out;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        // The size is checked after each 64 KiB block, so a small stream that expands enormously
        // is stopped soon after the limit.
        if (out.size() > kMostStreamBytes) status = Z_MEM_ERROR;
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;  // no end marker: taken as it is
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END && status != Z_BUF_ERROR) damaged("a stream does not decompress");
    return out;
}

// The PNG predictors of cross-reference streams: a filter byte before each row.
std::string unpredicted(const std::string& data, long long columns) {
    if (columns <= 0 || columns > 64) damaged("a bad predictor");
    const size_t row = static_cast<size_t>(columns);
    std::string out;
    // The first row has none above it, and the filters count that missing row as zeros.
    std::string previous(row, '\0');
    // A step covers the filter byte and the row, so with 5 columns the rows start 6 bytes apart.
    // An incomplete row at the end is left out.
    for (size_t at = 0; at + row + 1 <= data.size(); at += row + 1) {
        const int filter = static_cast<unsigned char>(data[at]);
        std::string line = data.substr(at + 1, row);
        for (size_t i = 0; i < row; ++i) {
            // The bytes to the left come from line, where they are already restored, so the row
            // has to be worked through from left to right.
            const int left = i > 0 ? static_cast<unsigned char>(line[i - 1]) : 0;
            const int up = static_cast<unsigned char>(previous[i]);
            const int corner = i > 0 ? static_cast<unsigned char>(previous[i - 1]) : 0;
            int add = 0;
            if (filter == 1) add = left;
            if (filter == 2) add = up;
            // The sum is made in int and may pass 255 before it is halved.
            if (filter == 3) add = (left + up) / 2;
            if (filter == 4) {
                // The Paeth filter takes the neighbour closest to left + up - corner, and on a tie
                // left goes before up and up before corner. With left 5, up 8 and corner 6, p is 7
                // and the distances are 2, 1 and 1, so up is added.
                const int p = left + up - corner, pa = std::abs(p - left), pb = std::abs(p - up),
                          pc = std::abs(p - corner);
                add = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
            }
            // The addition wraps at 256, as the filters require: 250 and 10 give 4.
            line[i] = static_cast<char>(static_cast<unsigned char>(line[i]) + add);
        }
        out += line;
        previous = line;
    }
    return out;
}

// A width of 0 reads nothing and gives 0, which is what an omitted field of a cross-reference row
// needs. The caller makes sure that the bytes are there.
uint64_t bigEndian(const std::string& data, size_t at, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
    return value;
}

long long wholeNumber(const PdfObject& value, const char* what) {
    if (!value.is(Type::integer) || value.integer < 0) damaged(std::string("a bad ") + what);
    return value.integer;
}

}  // namespace

// Finds the last cross-reference section from the end of the first length bytes, or gives nothing
// if they do not end as a PDF does. Only the last 1024 bytes are read.
std::optional<uint64_t> startxrefOf(int fd, uint64_t length) {
    char tail[1024];
    const uint64_t start = length > sizeof tail ? length - sizeof tail : 0;
    const ssize_t n = pread(fd, tail, static_cast<size_t>(length - start), static_cast<off_t>(start));
    if (n != static_cast<ssize_t>(length - start)) return std::nullopt;
    std::string_view text(tail, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    if (text.size() < 5 || text.substr(text.size() - 5) != "%%EOF") return std::nullopt;
    // The search runs backwards, because the tail may also hold the end of an earlier update.
    const size_t at = text.rfind("startxref");
    if (at == std::string_view::npos) return std::nullopt;
    // The 9 is the length of "startxref", and the text given to the parser stops before "%%EOF".
    PdfParser parser(text.substr(0, text.size() - 5), at + 9);
    try {
        parser.skipSpace();
        const long long offset = parser.integer();
        parser.skipSpace();
        // Nothing but the number and white space may stand between the two keywords, and the
        // offset must lie inside the file.
        if (parser.at() != text.size() - 5 || offset < 0 || static_cast<uint64_t>(offset) >= length)
            return std::nullopt;
        return static_cast<uint64_t>(offset);
    } catch (const PdfSyntaxError&) {
        return std::nullopt;
    }
}

// Only the newest section is read here; lookUp fetches the earlier ones when an object is not
// found in those already read.
PdfFile::PdfFile(int fd, uint64_t length) : fd_(fd), length_(length) {
    const std::optional<uint64_t> last = startxrefOf(fd, length);
    if (!last) damaged("it has no end");
    sections_.push_back(sectionAt(*last));
    sectionsSeen_.insert(*last);
}

std::string PdfFile::bytesAt(uint64_t offset, uint64_t count) const {
    // Written as a subtraction so that a huge count cannot overflow the sum and pass. The check
    // comes before the buffer is allocated.
    if (offset > length_ || count > length_ - offset) damaged("it is cut short");
    std::string out(static_cast<size_t>(count), '\0');
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) damaged(n < 0 ? std::string("cannot be read: ") + std::strerror(errno) : "it is cut short");
        done += static_cast<size_t>(n);
    }
    return out;
}

// Parses from offset on with parse(parser, text), reading more of the file while the object
// runs past what was read.
template <class Parse>
auto PdfFile::parsedAt(uint64_t offset, Parse parse) const {
    if (offset >= length_) damaged("an offset past the end");
    // The window grows from 4096 bytes to 16384 and so on, up to 16 MiB. The object is parsed from
    // its start each time, so parse must not keep anything from an attempt that ran out of text.
    for (uint64_t window = kFirstWindow;; window *= 4) {
        const uint64_t count = std::min({window, length_ - offset, kMostObjectBytes});
        const std::string text = bytesAt(offset, count);
        try {
            PdfParser parser(text, 0);
            return parse(parser, text);
        } catch (const PdfTextEnded&) {
            // The window was already limited by the end of the file or the largest object, so a
            // bigger one would read the same bytes.
            if (count < window) damaged("it is cut short");
        }
    }
}

PdfFile::Section PdfFile::sectionAt(uint64_t offset) {
    // A section is either a table, which opens with the word xref, or a stream object, which opens
    // with its number.
    const bool table = parsedAt(offset, [](PdfParser& p, const std::string&) { return p.keyword() == "xref"; });
    return table ? tableAt(offset) : streamSectionAt(offset);
}

PdfFile::Section PdfFile::tableAt(uint64_t offset) const {
    return parsedAt(offset, [offset](PdfParser& p, const std::string&) {
        Section section;
        section.at = offset;
        p.keyword();
        for (;;) {
            if (p.keyword() == "trailer") break;
            const long long first = p.integer(), count = p.integer();
            if (first < 0 || count < 0 || count > kMostTableEntries || first + count > INT32_MAX)
                damaged("a bad table");
            for (long long i = 0; i < count; ++i) {
                p.skipSpace();
                const long long at = p.integer();
                p.skipSpace();
                // The generation number is read only to get past it.
                p.integer();
                const std::string_view kind = p.keyword();
                if (kind != "n" && kind != "f") damaged("a bad table entry");
                // Free numbers are kept with type 0, so that lookUp stops at them and does not
                // find an older entry of the same object.
                PdfEntry entry{kind == "n" ? 1 : 0, static_cast<uint64_t>(std::max(0LL, at)), 0};
                section.entries.emplace(static_cast<int>(first + i), entry);
            }
        }
        section.trailer = p.object();
        if (!section.trailer.is(Type::dictionary)) damaged("a bad trailer");
        return section;
    });
}

PdfFile::Section PdfFile::streamSectionAt(uint64_t offset) {
    Section section;
    section.at = offset;
    // The number 0 accepts whatever object stands at the offset, since its number is not known
    // yet.
    const Read read = indirectAt(offset, 0);
    section.trailer = read.value;
    if (!read.stream || !read.value.get("/Type").isName("/XRef")) damaged("no cross-reference section there");
    // Starting at the greatest depth makes a /Length that is a reference fail at once, because
    // fetch would look it up in the very sections that are still being read.
    const std::string rows = decoded(read, kMostFetchDepth);
    const PdfObject& w = read.value.get("/W");
    if (!w.is(Type::array) || w.items.size() != 3) damaged("a bad cross-reference stream");
    int widths[3];
    size_t rowBytes = 0;
    for (int i = 0; i < 3; ++i) {
        const long long width = wholeNumber(w.items[static_cast<size_t>(i)], "field width");
        // A field of up to 8 bytes fits the 64 bits that bigEndian returns.
        if (width > 8) damaged("a bad field width");
        widths[i] = static_cast<int>(width);
        rowBytes += static_cast<size_t>(width);
    }
    if (rowBytes == 0) damaged("a bad cross-reference stream");
    PdfObject index = read.value.get("/Index");
    // Without /Index the rows describe the objects from 0 up to /Size.
    if (index.is(Type::null)) {
        index.type = Type::array;
        PdfObject zero(Type::integer, "0");
        index.items = {zero, read.value.get("/Size")};
    }
    if (!index.is(Type::array) || index.items.size() % 2 != 0) damaged("a bad cross-reference index");
    // The row counter runs on across the ranges: with /Index [0 1 7 2] the rows 0, 1 and 2 belong
    // to the objects 0, 7 and 8.
    size_t row = 0;
    for (size_t i = 0; i < index.items.size(); i += 2) {
        const long long first = wholeNumber(index.items[i], "index"), count = wholeNumber(index.items[i + 1], "index");
        if (first + count > INT32_MAX) damaged("a bad cross-reference index");
        for (long long n = 0; n < count; ++n, ++row) {
            const size_t at = row * rowBytes;
            if (at + rowBytes > rows.size()) damaged("a cross-reference stream cut short");
            PdfEntry entry;
            // A type field of width 0 means type 1. With the widths 1, 4 and 2 a row has 7 bytes,
            // so row 3 starts at byte 21, with its type at 21, where at 22 and index at 26.
            entry.type = widths[0] == 0 ? 1 : static_cast<int>(bigEndian(rows, at, widths[0]));
            entry.where = bigEndian(rows, at + static_cast<size_t>(widths[0]), widths[1]);
            entry.index = bigEndian(rows, at + static_cast<size_t>(widths[0] + widths[1]), widths[2]);
            section.entries.emplace(static_cast<int>(first + n), entry);
        }
    }
    return section;
}

// Adds the section that the oldest one read so far names in /Prev, and returns false when there is
// none. An offset seen before is refused, as following it would never end.
bool PdfFile::readEarlierSection() {
    const PdfObject& previous = sections_.back().trailer.get("/Prev");
    if (previous.is(Type::null)) return false;
    // The offset is taken out before push_back, which may move the sections and leave previous
    // pointing nowhere.
    const uint64_t at = static_cast<uint64_t>(wholeNumber(previous, "previous section"));
    if (!sectionsSeen_.insert(at).second || sections_.size() >= kMostSections) damaged("its sections go round");
    sections_.push_back(sectionAt(at));
    return true;
}

// The sections are searched from the newest to the oldest, so the latest entry of an object wins.
// A number that is in no section makes this read back to the first one, which is slow in a long
// document.
std::optional<PdfEntry> PdfFile::lookUp(int id) {
    for (size_t i = 0;; ++i) {
        if (i == sections_.size() && !readEarlierSection()) return std::nullopt;
        const auto it = sections_[i].entries.find(id);
        if (it != sections_[i].entries.end()) return it->second;
    }
}

PdfFile::Read PdfFile::indirectAt(uint64_t offset, int id) const {
    return parsedAt(offset, [offset, id](PdfParser& p, const std::string&) {
        const int found = p.objectHeader();
        // Comparing the numbers catches an offset that leads to another object.
        if (id != 0 && found != id) damaged("an object is not where its section says");
        Read read;
        read.value = p.object();
        const std::string_view after = p.keyword();
        if (after == "stream") {
            if (!read.value.is(Type::dictionary)) damaged("a stream without a dictionary");
            read.stream = true;
            // The parser counts from the start of the window, so offset is added: an object at
            // 1000 whose keyword ends at 57 gives 1057. The line end after the keyword is left to
            // rawData.
            read.dataAt = offset + p.at();
        } else if (after != "endobj") {
            damaged("an object does not end");
        }
        return read;
    });
}

// An object that is free or in no section comes back as null and not as an error, so callers check
// the type of what they get. depth grows with each object that needs another one, and so ends
// references that go round.
PdfFile::Read PdfFile::fetch(int id, int depth) {
    if (depth > kMostFetchDepth) damaged("objects refer on too deep");
    const std::optional<PdfEntry> entry = lookUp(id);
    if (!entry || entry->type == 0) return {};
    if (entry->type == 2) return packed(id, *entry, depth);
    if (entry->type != 1) return {};
    // Keeping the entry lets a later update list this object again without another search.
    fetched_[id] = *entry;
    return indirectAt(entry->where, id);
}

PdfFile::Read PdfFile::packed(int id, const PdfEntry& entry, int depth) {
    if (entry.where > INT32_MAX) damaged("a bad object stream number");
    const ObjectStream& holder = objectStream(static_cast<int>(entry.where), depth + 1);
    // The index is a position in the stream's header, and the number found there must be the one
    // asked for.
    if (entry.index >= holder.members.size() || holder.members[entry.index].first != id)
        damaged("an object is not where its section says");
    fetched_[id] = entry;
    PdfParser parser(holder.data, holder.members[entry.index].second);
    Read read;
    read.value = parser.object();
    return read;
}

// Gives the unpacked object stream and keeps it, so that further objects in it need no new read or
// decompression.
const PdfFile::ObjectStream& PdfFile::objectStream(int id, int depth) {
    if (const auto it = objectStreams_.find(id); it != objectStreams_.end()) return it->second;
    const Read read = fetch(id, depth);
    if (!read.stream || !read.value.get("/Type").isName("/ObjStm")) damaged("no object stream there");
    ObjectStream holder;
    holder.data = decoded(read, depth);
    const long long count = wholeNumber(read.value.get("/N"), "object stream");
    const long long first = wholeNumber(read.value.get("/First"), "object stream");
    if (static_cast<unsigned long long>(first) > holder.data.size() ||
        count > static_cast<long long>(holder.data.size()))
        damaged("a bad object stream");
    // The header before /First holds pairs of a number and an offset counted from /First. With
    // /First 10, the pairs 7 0 and 9 25 put object 7 at byte 10 and object 9 at byte 35 of the
    // data.
    PdfParser header(std::string_view(holder.data).substr(0, static_cast<size_t>(first)), 0);
    for (long long i = 0; i < count; ++i) {
        header.skipSpace();
        const long long number = header.integer();
        header.skipSpace();
        const long long offset = header.integer();
        if (number <= 0 || number > INT32_MAX || offset < 0 ||
            first + offset >= static_cast<long long>(holder.data.size()))
            damaged("a bad object stream");
        holder.members.emplace_back(static_cast<int>(number), static_cast<size_t>(first + offset));
    }
    return objectStreams_.emplace(id, std::move(holder)).first->second;
}

std::string PdfFile::rawData(const Read& read, int depth) {
    PdfObject length = read.value.get("/Length");
    // The length may be an object of its own, and fetching it counts as one step deeper.
    if (length.is(Type::reference)) length = fetch(length.id, depth + 1).value;
    const long long count = wholeNumber(length, "stream length");
    if (static_cast<uint64_t>(count) > kMostStreamBytes) damaged("a stream too long");
    // The data begins after the end of line that follows "stream".
    uint64_t at = read.dataAt;
    // At most two bytes are looked at, and fewer at the end of the file. A carriage return, a line
    // feed or both in that order are skipped.
    const std::string eol = bytesAt(at, std::min<uint64_t>(2, length_ - std::min(at, length_)));
    if (!eol.empty() && eol[0] == '\r') ++at;
    if (at < length_ && bytesAt(at, 1)[0] == '\n') ++at;
    std::string data = bytesAt(at, static_cast<uint64_t>(count));
    // A wrong length would give data that is too short or runs into the next object, so endstream
    // must follow it.
    const bool ends = parsedAt(at + static_cast<uint64_t>(count),
                               [](PdfParser& p, const std::string&) { return p.keyword() == "endstream"; });
    if (!ends) damaged("a stream does not end where its length says");
    return data;
}

std::string PdfFile::decoded(const Read& read, int depth) {
    std::string data = rawData(read, depth);
    PdfObject filter = read.value.get("/Filter");
    // An array with one filter means the same as the bare name; longer chains are refused below.
    if (filter.is(Type::array) && filter.items.size() == 1) filter = filter.items[0];
    if (filter.is(Type::null)) return data;
    if (!filter.isName("/FlateDecode")) damaged("a stream this printer does not write");
    data = inflated(data);
    PdfObject parameters = read.value.get("/DecodeParms");
    if (parameters.is(Type::array) && parameters.items.size() == 1) parameters = parameters.items[0];
    const PdfObject& predictor = parameters.get("/Predictor");
    if (predictor.is(Type::null) || (predictor.is(Type::integer) && predictor.integer == 1)) return data;
    // From 10 on the predictors are the PNG ones, and the byte before each row tells which filter
    // it uses, so the exact value does not matter.
    if (!predictor.is(Type::integer) || predictor.integer < 10) damaged("a stream this printer does not write");
    const PdfObject& columns = parameters.get("/Columns");
    // PDF takes one column when /Columns is missing.
    return unpredicted(data, columns.is(Type::null) ? 1 : wholeNumber(columns, "predictor"));
}

PdfObject PdfFile::object(int id) { return fetch(id, 0).value; }

// Follows a single step: if the object found is itself a reference, it is returned as it is.
PdfObject PdfFile::resolved(const PdfObject& value) { return value.is(Type::reference) ? object(value.id) : value; }

std::string PdfFile::streamData(int id) {
    const Read read = fetch(id, 0);
    if (!read.stream) damaged("a stream was expected");
    return decoded(read, 0);
}

// Answers from what fetch has recorded and reads nothing, so an object not fetched yet gives no
// entry even if the file has it.
std::optional<PdfEntry> PdfFile::entryOf(int id) const {
    const auto it = fetched_.find(id);
    if (it == fetched_.end()) return std::nullopt;
    return it->second;
}

}  // namespace escp
