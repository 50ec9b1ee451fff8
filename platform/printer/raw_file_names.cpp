// SPDX-License-Identifier: MIT
#include "platform/printer/raw_file_names.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// Pictures and documents a user may have hoped to get; kept short, so that no name meant for
// raw bytes is ever warned of.
constexpr std::string_view kDocumentExtensions[] = {"jpg", "jpeg", "gif", "tif", "tiff", "bmp",  "webp",
                                                    "doc", "docx", "odt", "rtf", "htm",  "html", "xps"};

std::string lowerCaseExtensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= start) return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

std::string rawDocumentNameNote(const std::string& path) {
    const std::string extension = lowerCaseExtensionOf(path);
    if (std::find(std::begin(kDocumentExtensions), std::end(kDocumentExtensions), extension) ==
        std::end(kDocumentExtensions)) {
        return {};
    }
    return path + ": not a document quorvex draws (.pdf, .png, .ps, .eps, .svg, .txt): raw printer bytes written";
}
