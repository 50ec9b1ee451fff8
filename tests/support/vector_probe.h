// SPDX-License-Identifier: MIT
// Reads PostScript, EPS and SVG documents as their readers do: the DSC comments and the SVG
// root's size as written, and Ghostscript (pages, text) and librsvg (the image) as oracles.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/document_probe.h"
#include "tests/support/file_and_shell_text.h"

namespace vector_probe {

inline bool haveTool(const std::string& name) {
    int status = -1;
    commandOutput("command -v " + name + " >/dev/null 2>&1", &status);
    return status == 0;
}

// The value after a DSC comment such as "%%Pages:" on each line that starts with it.
inline std::vector<std::string> dscValues(const std::string& ps, const std::string& comment) {
    std::vector<std::string> values;
    std::istringstream lines(ps);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(comment, 0) == 0) values.push_back(line.substr(line.find_first_not_of(' ', comment.size())));
    }
    return values;
}

struct Box {
    double width = 0;
    double height = 0;
};

// The width and height of a "%%BoundingBox:"-style value "llx lly urx ury".
inline Box boxOf(const std::string& value) {
    double llx = 0, lly = 0, urx = 0, ury = 0;
    if (std::sscanf(value.c_str(), "%lf %lf %lf %lf", &llx, &lly, &urx, &ury) != 4) return {};
    return {urx - llx, ury - lly};
}

// The pages Ghostscript finds: its bbox device reports one box a page.
inline int ghostscriptPages(const std::string& path) {
    const std::string boxes =
        commandOutput("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox " + shellQuoted(path) + " 2>&1");
    return static_cast<int>(dscValues(boxes, "%%BoundingBox:").size());
}

// The text Ghostscript reads off the pages (page: that one alone, counted from 1), with runs of
// blanks made one.
inline std::string ghostscriptText(const std::string& path, int page = 0) {
    const std::string pages = page > 0 ? "-sPageList=" + std::to_string(page) + " " : std::string();
    const std::string text = commandOutput("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- " + pages +
                                           shellQuoted(path) + " 2>/dev/null");
    std::string words;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank && (words.empty() || words.back() == ' ')) continue;
        words += blank ? ' ' : c;
    }
    return words;
}

// The width and height the SVG root element gives, in points.
inline Box svgSizeInPoints(const std::string& svg) {
    const size_t root = svg.find("<svg ");
    if (root == std::string::npos) return {};
    auto attribute = [&](const std::string& name) {
        const size_t at = svg.find(" " + name + "=\"", root);
        if (at == std::string::npos) return -1.0;
        const std::string value =
            svg.substr(at + name.size() + 3, svg.find('"', at + name.size() + 3) - at - name.size() - 3);
        return value.ends_with("pt") ? std::stod(value) : -1.0;
    };
    return {attribute("width"), attribute("height")};
}

// librsvg's rendering at 72 dpi, on white: its size in pixels (points) and its ink.
struct SvgImage {
    int width = 0;
    int height = 0;
    double ink = 0;
};
inline SvgImage renderedSvg(const std::string& svg, const std::string& scratchPng) {
    commandOutput("rsvg-convert -d 72 -p 72 -b white -o " + shellQuoted(scratchPng) + " " + shellQuoted(svg) +
                  " 2>/dev/null");
    const auto [width, height] = escp_probe::pngSize(scratchPng);
    return {width, height, width > 0 ? escp_probe::inkOfPng(scratchPng) : 0.0};
}

}  // namespace vector_probe
