// SPDX-License-Identifier: MIT
// Measures rendered documents with poppler's tools (pdftotext -bbox, pdfinfo, pdffonts,
// pdftoppm) and cairo's PNG reader, so tests check what the paper shows, not how it was drawn.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_and_shell_text.h"
#include "tests/support/strict_pdf.h"

namespace escp_probe {

// A fresh folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("QUORVEX_TEST_TMP");
        std::filesystem::path root = base != nullptr ? base : std::filesystem::temp_directory_path().string();
        std::filesystem::create_directories(root);
        std::string pattern = (root / "escp-XXXXXX").string();
        // mkdtemp writes the chosen letters over the Xs in pattern's own buffer, so path_ can be
        // set only afterwards. A failure is recorded without stopping the test.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed in " << root;
        path_ = pattern;
    }
    ~TempFolder() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Only joins the path; nothing is created.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }
    std::vector<std::string> names() const { return namesIn(path_); }
    // One level deep, with subfolders listed by name too. The iterator's order is unspecified, so
    // the names are sorted to let tests compare whole lists.
    static std::vector<std::string> namesIn(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) out.push_back(entry.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

// Replaces an existing file. The unnamed stream closes at the end of the statement, so a tool
// started next sees all the bytes.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// One word of the text layer, in points from the page's top left corner.
struct Word {
    int page = 0;  // 1-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
    double middle() const { return (yMin + yMax) / 2; }
};

// Skips the name, the equals sign and the opening quote; stod then stops at the closing one, so
// xMin="72.5" gives 72.5. An absent attribute reads as 0, just like a real zero.
inline double attribute(const std::string& line, const std::string& name) {
    const size_t at = line.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(line.substr(at + name.size() + 2));
}

inline std::string unescapeXml(std::string s) {
    // The ampersand must come last: "&amp;lt;" stands for the text "&lt;", and decoding it first
    // would turn that into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        // The search goes on behind the character just put in, so "&amp;amp;" loses one level of
        // escaping and not two.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
            s.replace(at, std::string(from).size(), to);
        }
    }
    return s;
}

// Relies on pdftotext putting each word element on a line of its own. If the tool fails, the list
// is empty.
inline std::vector<Word> words(const std::string& pdf) {
    std::vector<Word> out;
    std::istringstream lines(commandOutput("pdftotext -bbox " + shellQuoted(pdf) + " - 2>/dev/null"));
    int page = 0;
    for (std::string line; std::getline(lines, line);) {
        // Words carry no page number of their own, so they take the count of pages opened so far.
        if (line.find("<page ") != std::string::npos) ++page;
        const size_t open = line.find("<word ");
        if (open == std::string::npos) continue;
        // The first ">" after the tag's start closes it, since the attributes hold only numbers.
        const size_t textStart = line.find('>', open) + 1;
        const size_t textEnd = line.find("</word>", textStart);
        out.push_back({page, attribute(line, "xMin"), attribute(line, "yMin"), attribute(line, "xMax"),
                       attribute(line, "yMax"), unescapeXml(line.substr(textStart, textEnd - textStart))});
    }
    return out;
}

// The first word with exactly this text.
inline Word word(const std::vector<Word>& all, const std::string& text) {
    for (const Word& w : all) {
        if (w.text == text) return w;
    }
    // The test fails but goes on with an all-zero word, so measurements taken from it mean
    // nothing.
    ADD_FAILURE() << "no word " << text;
    return {};
}

inline int pageCount(const std::string& pdf) {
    std::istringstream info(commandOutput("pdfinfo " + shellQuoted(pdf) + " 2>/dev/null"));
    for (std::string line; std::getline(info, line);) {
        // rfind from position 0 matches only at the start of the line; stoi skips the padding
        // before the number.
        if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    }
    return -1;
}

// pdfinfo's "Page size" of page 1, in points.
inline std::pair<double, double> pageSize(const std::string& pdf) {
    std::istringstream info(commandOutput("pdfinfo " + shellQuoted(pdf) + " 2>/dev/null"));
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("Page size:", 0) == 0) {
            double w = 0, h = 0;
            // The unit and paper name behind the two numbers are ignored.
            std::sscanf(line.c_str(), "Page size: %lf x %lf", &w, &h);
            return {w, h};
        }
    }
    return {0, 0};
}

inline std::string fonts(const std::string& pdf) {
    return commandOutput("pdffonts " + shellQuoted(pdf) + " 2>/dev/null");
}

// With -raw the text comes in the order of the content stream, not rearranged to follow the page
// layout.
inline std::string plainText(const std::string& pdf) {
    return commandOutput("pdftotext -raw -enc UTF-8 " + shellQuoted(pdf) + " - 2>/dev/null");
}

// Darkness of a PNG summed over all pixels (0 for white paper).
inline double inkOfPng(const std::string& png) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    double ink = 0;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        // Cairo wants pending drawing flushed before its pixels are read directly.
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
            // Rows are stride bytes apart, which may be more than the width needs.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            // The low byte is the blue channel and stands for the grey level: black adds 255, a
            // grey of 0x80 adds 127, white nothing. Pure blue would count as white, and a fully
            // transparent pixel as black.
            for (int x = 0; x < cairo_image_surface_get_width(image); ++x) ink += 255 - (row[x] & 0xFF);
        }
    } else {
        ADD_FAILURE() << "cannot read " << png;
    }
    cairo_surface_destroy(image);
    return ink;
}

// A PDF's first page rasterised by poppler, then its ink.
inline double inkOfPdf(const std::string& pdf, const std::string& scratchRoot) {
    // With -singlefile poppler adds no page number, so the name is exactly scratchRoot plus
    // ".png". Ink grows with the pixel count, so only sums taken at the same resolution compare.
    commandOutput("pdftoppm -png -r 150 -f 1 -l 1 -singlefile " + shellQuoted(pdf) + " " + shellQuoted(scratchRoot));
    return inkOfPng(scratchRoot + ".png");
}

// Rows of the first page of a 300-dpi PNG document that carry ink: the first and the last
// (-1 for a page without ink).
inline std::pair<int, int> inkedRows(const std::string& png) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    int first = -1, last = -1;
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(image); ++x) {
            // One pixel short of full white is enough, even a faint edge, so the rest of the row
            // is skipped. The first row is set once, while the last moves down with each inked
            // row.
            if ((row[x] & 0xFF) != 0xFF) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    cairo_surface_destroy(image);
    return {first, last};
}

// Width and height of a PNG from its header.
inline std::pair<int, int> pngSize(const std::string& png) {
    // Eight bytes of signature and eight of chunk length and type come before the width at 16 and
    // the height at 20.
    const std::string head = readFile(png).substr(0, 24);
    if (head.size() < 24 || head.substr(1, 3) != "PNG") return {0, 0};
    // Each byte is made unsigned first, since a plain char of 0x80 or more could be negative and
    // spoil the sum. The bytes 00 00 09 B0 give 2480.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    return {be32(16), be32(20)};
}

// The pixels per metre a PNG's pHYs chunk records; 0 without one.
inline long pngPixelsPerMetre(const std::string& png) {
    const std::string bytes = readFile(png);
    // The chunk's data follows its four-letter type directly, and its first four bytes are the
    // horizontal density; the vertical one is not read.
    const size_t at = bytes.find("pHYs");
    if (at == std::string::npos || at + 8 > bytes.size()) return 0;
    long value = 0;
    // Most significant byte first: 00 00 2E 23 gives 11811, which is 300 dots per inch.
    for (size_t i = at + 4; i < at + 8; ++i) value = value * 256 + static_cast<unsigned char>(bytes[i]);
    return value;
}

}  // namespace escp_probe
