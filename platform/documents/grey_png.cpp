// SPDX-License-Identifier: MIT
#include "platform/documents/grey_png.h"

#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace escp {
namespace {

// Writes an 8-bit grey image to an open stream as a PNG, in one pass from the signature to IEND.
// Rows pass through ImageData, which filters each against the row above, deflates it into one
// fixed buffer and writes an IDAT chunk whenever that buffer is full. Its finish has to run after
// the last row and before IEND. Failures are thrown as std::runtime_error, and closing the stream
// is left to the caller.
constexpr size_t kChunkData = 1 << 16;

// Most significant byte first, as PNG requires: 300 becomes 00 00 01 2C.
void put32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length field counts the data alone, while the CRC covers the type and the data but not the
// length.
void writeChunk(std::FILE* out, const char type[4], const unsigned char* data, size_t length) {
    std::string head;
    put32(head, static_cast<uint32_t>(length));
    head.append(type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // Given a null buffer, crc32 returns its initial value and would discard the type's checksum,
    // so the empty IEND must skip this call.
    if (length > 0) crc = crc32(crc, data, static_cast<uInt>(length));
    std::string tail;
    put32(tail, static_cast<uint32_t>(crc));
    if (std::fwrite(head.data(), 1, head.size(), out) != head.size() ||
        (length > 0 && std::fwrite(data, 1, length, out) != length) ||
        std::fwrite(tail.data(), 1, tail.size(), out) != tail.size()) {
        throw std::runtime_error(std::string("cannot write the PNG image: ") + std::strerror(errno));
    }
}

void writeChunk(std::FILE* out, const char type[4], const std::string& data) {
    writeChunk(out, type, reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

std::string header(const GreyImage& image) {
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(image.width));
    put32(ihdr, static_cast<uint32_t>(image.height));
    // The length is given because the bytes contain zeros; without it the string would end after
    // the first byte.
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, deflate, adaptive filters, no interlace
    return ihdr;
}

std::string resolution(const GreyImage& image) {
    // 300 dots per inch gives 300 / 0.0254, rounded to 11811 dots per metre.
    const auto perMetre = static_cast<uint32_t>(std::lround(image.dotsPerInch / 0.0254));
    std::string phys;
    put32(phys, perMetre);
    put32(phys, perMetre);
    phys += '\x01';  // the unit is the metre
    return phys;
}

// The rows, each with the Up filter: a white page becomes runs of zeros.
class ImageData {
public:
    explicit ImageData(std::FILE* out) : out_(out), buffer_(kChunkData) {
        // Z_RLE looks only for runs of one repeated byte, which suits the zeros the filter
        // produces and is fast.
        if (deflateInit2(&stream_, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
            throw std::runtime_error("cannot start the PNG compression");
        }
    }
    ~ImageData() { deflateEnd(&stream_); }
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    void addRow(const unsigned char* row, const unsigned char* above, int width) {
        filtered_.resize(static_cast<size_t>(width) + 1);
        // Every PNG row starts with its filter type: 2 is Up, 0 is None for the top row, which has
        // nothing above it.
        filtered_[0] = above != nullptr ? 2 : 0;
        // Most of a page is blank rows the same as the one above: their filtered bytes are zeros.
        if (above != nullptr && std::memcmp(row, above, static_cast<size_t>(width)) == 0) {
            std::memset(filtered_.data() + 1, 0, static_cast<size_t>(width));
            compress(filtered_.data(), filtered_.size(), Z_NO_FLUSH);
            return;
        }
        for (int x = 0; x < width; ++x) {
            // The difference wraps modulo 256: 10 below 250 is stored as 16, and a reader gets 250
            // + 16 = 266, again 10.
            filtered_[x + 1] = static_cast<unsigned char>(row[x] - (above != nullptr ? above[x] : 0));
        }
        compress(filtered_.data(), filtered_.size(), Z_NO_FLUSH);
    }
    void finish() { compress(nullptr, 0, Z_FINISH); }

private:
    // Output collects behind used_ across calls, so one chunk can hold many rows and a row can
    // span two chunks.
    void compress(const unsigned char* data, size_t length, int flush) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(length);
        int status = Z_OK;
        do {
            stream_.next_out = buffer_.data() + used_;
            stream_.avail_out = static_cast<uInt>(buffer_.size() - used_);
            status = deflate(&stream_, flush);
            if (status == Z_STREAM_ERROR) throw std::runtime_error("PNG compression failed");
            used_ = buffer_.size() - stream_.avail_out;
            // A full buffer must be emptied before the next round, or deflate would have no room
            // to go on. The remainder is written once the stream has ended.
            if (used_ == buffer_.size() || (flush == Z_FINISH && status == Z_STREAM_END && used_ > 0)) {
                writeChunk(out_, "IDAT", buffer_.data(), used_);
                used_ = 0;
            }
        } while (stream_.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    std::FILE* out_;
    z_stream stream_{};
    std::vector<unsigned char> buffer_;
    std::vector<unsigned char> filtered_;
    size_t used_ = 0;
};

}  // namespace

void writeGreyPng(std::FILE* out, const GreyImage& image, const std::vector<PngText>& texts) {
    static const unsigned char kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    if (std::fwrite(kSignature, 1, sizeof kSignature, out) != sizeof kSignature) {
        throw std::runtime_error(std::string("cannot write the PNG image: ") + std::strerror(errno));
    }
    writeChunk(out, "IHDR", header(image));
    writeChunk(out, "pHYs", resolution(image));
    // A zero byte separates key and value. It is built by count, since a "\0" literal would append
    // nothing.
    for (const PngText& text : texts) writeChunk(out, "tEXt", text.key + std::string(1, '\0') + text.value);
    ImageData data(out);
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = image.pixels + static_cast<size_t>(y) * image.stride;
        // The row above is found by the stride, not the width, as rows may be padded.
        data.addRow(row, y > 0 ? row - image.stride : nullptr, image.width);
    }
    data.finish();
    writeChunk(out, "IEND", nullptr, 0);
}

}  // namespace escp
