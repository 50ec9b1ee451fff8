// SPDX-License-Identifier: MIT
#include "platform/documents/png_document.h"

#include <cairo.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

#include "platform/documents/pdf/pdf_document.h"
#include "platform/documents/png_pages.h"

namespace escp {
namespace {

// PNG stores its numbers highest byte first. Each byte is widened before the shift so that the top
// one does not run into an int's sign bit.
uint32_t be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The tEXt chunks before the image data; nothing when the file is not a sound PNG up to there,
// or (whole) up to its end.
std::optional<std::map<std::string, std::string>> textsOf(const std::string& path, bool whole) {
    std::ifstream in(path, std::ios::binary);
    static const unsigned char kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    unsigned char head[8];
    if (!in.read(reinterpret_cast<char*>(head), 8) || std::memcmp(head, kSignature, 8) != 0) return std::nullopt;
    std::map<std::string, std::string> texts;
    for (;;) {
        // Each chunk starts with 4 bytes of length and 4 of type. A file that ends before the
        // chunk that stops the loop is not sound.
        if (!in.read(reinterpret_cast<char*>(head), 8)) return std::nullopt;
        const uint32_t length = be32(head);
        const std::string type(reinterpret_cast<char*>(head) + 4, 4);
        // Returns before the chunk's data is read, so without whole the image data is neither
        // loaded nor checked.
        if (type == "IEND" || (type == "IDAT" && !whole)) return texts;
        // Checked before the buffer is made, so a damaged length cannot ask for more than 16 MiB.
        if (length > (1u << 24)) return std::nullopt;
        std::string data(length, '\0');
        unsigned char crc[4];
        if (!in.read(data.data(), length) || !in.read(reinterpret_cast<char*>(crc), 4)) return std::nullopt;
        // The checksum covers the type and the data but not the length.
        uLong sum = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
        sum = crc32(sum, reinterpret_cast<const Bytef*>(data.data()), length);
        if (sum != be32(crc)) return std::nullopt;
        const size_t nul = data.find('\0');
        // Keyword and text are parted by the first zero byte. When a keyword comes twice the later
        // text stays.
        if (type == "tEXt" && nul != std::string::npos) texts[data.substr(0, nul)] = data.substr(nul + 1);
    }
}

}  // namespace

// Stops at the image data, so a page whose pixels are damaged still counts as the printer's.
bool isPrinterPng(const std::string& path) {
    const auto texts = textsOf(path, false);
    return texts && texts->count("Software") != 0 && texts->at("Software") == kDocumentCreator;
}

std::optional<GreyPixels> readPngPixels(const std::string& path, int width, int height) {
    // The signature (8 bytes), the first chunk's length (4) and type (4), then width and height (4
    // each): hence the offsets 12, 16 and 20 below.
    unsigned char header[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header + 12, "IHDR", 4) != 0 ||
        be32(header + 16) != static_cast<uint32_t>(width) || be32(header + 20) != static_cast<uint32_t>(height)) {
        return std::nullopt;
    }
    // Every chunk checked first: libpng would size a buffer from whatever length a chunk claims.
    if (!textsOf(path, true)) return std::nullopt;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Frees the surface on each return below. Cairo hands back a surface object even when loading
    // fails, which is why the status is asked and not the pointer.
    const struct Destroy {
        cairo_surface_t* surface;
        ~Destroy() { cairo_surface_destroy(surface); }
    } destroy{surface};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // Both formats hold a pixel in 32 bits with green in bits 8 to 15, which the loop below relies
    // on. Others are turned down.
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return std::nullopt;
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(surface);
    GreyPixels grey{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), {}};
    grey.pixels.resize(static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < grey.height; ++y) {
        // Rows lie stride bytes apart, which may be more than the width needs; the grey rows are
        // packed without gaps.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        unsigned char* out = grey.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(grey.width);
        // A grey page has equal channels; green stands for all three.
        for (int x = 0; x < grey.width; ++x) out[x] = static_cast<unsigned char>((row[x] >> 8) & 0xff);
    }
    return grey;
}

// Only the last page is read: the pages before it are never written again.
PngDocument readPngDocument(const std::string& path) {
    PngDocument document;
    document.pages = pngPageCount(path);
    // No first page means a new document, not an error.
    if (document.pages == 0) return document;
    const std::string page = pngPagePath(path, document.pages - 1);
    const auto texts = textsOf(page, true);
    // The whole file is checked here, so a last page cut off in its image data is refused too.
    if (!texts) throw DocumentRefused{page + " is not a sound PNG image"};
    if (texts->count("Software") == 0 || texts->at("Software") != kDocumentCreator) {
        throw DocumentRefused{page + " is not a page of this printer"};
    }
    // A page without these keys leaves the record at its defaults.
    if (texts->count(kPngLayoutKey) != 0) document.record.layout = texts->at(kPngLayoutKey);
    // Text that does not start with a number reads as 0.
    if (texts->count(kPngCellsKey) != 0)
        document.record.cellsUsed = std::strtoul(texts->at(kPngCellsKey).c_str(), nullptr, 10);
    return document;
}

}  // namespace escp
