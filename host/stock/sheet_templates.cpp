// SPDX-License-Identifier: MIT
#include "host/stock/sheet_templates.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

namespace {

// The document owns its whole tree, so the xmlNode pointers handed around below are borrowed and
// die with it. What outlives a parse is copied into strings and numbers first.
struct DocumentCloser {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentCloser>;

// A missing attribute and an empty one both come back as "", so callers cannot tell them apart.
// xmlGetProp hands over a copy, which has to be released with xmlFree.
std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// The type is tested first because text and comment nodes sit in the same lists as elements. Only
// the local name is compared; a namespace on the file makes no difference.
bool named(xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name);
}

// Direct child elements in document order, not deeper descendants; with no name given, every child
// element.
std::vector<xmlNode*> children(xmlNode* node, std::string_view name = {}) {
    std::vector<xmlNode*> out;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && (name.empty() || named(child, name))) out.push_back(child);
    }
    return out;
}

struct FirstError {
    std::string message;
    int line = 0;
};

// Parsed without the network or entities; libxml2's messages come here, not to the terminal,
// and the first one says best what is wrong with the file.
Document parse(const std::string& path, std::string& problem) {
    FirstError first;
    // The generic parameter lets the lambda convert to the handler type whether libxml2 declares
    // the error as const or not. It captures nothing, as a C callback requires, so the record
    // travels through the context pointer.
    xmlStructuredErrorFunc keepFirst = [](void* context, auto error) {
        auto* kept = static_cast<FirstError*>(context);
        if (!kept->message.empty() || error == nullptr || error->message == nullptr) return;
        kept->message = error->message;
        kept->line = error->line;
    };
    xmlSetStructuredErrorFunc(&first, keepFirst);
    Document doc(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET));
    // The handler holds the address of a local variable, so it must be unset before this function
    // returns.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!doc) {
        // Messages from libxml2 usually end in a newline, which would break up the one-line
        // problem text.
        std::string message = first.message.empty() ? std::string("cannot be read") : first.message;
        while (!message.empty() && message.back() == '\n') message.pop_back();
        problem = path + (first.line > 0 ? ": line " + std::to_string(first.line) : std::string()) + ": " + message;
    }
    return doc;
}

// A template's bad value: the template is left out and the file named.
struct BadTemplate : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Zero passes here, and so does a missing attribute when it is optional; a negative length or
// unreadable text throws, even for an optional one. Callers that need a real size test for zero
// themselves.
int32_t lengthAttribute(xmlNode* node, const char* name, bool optional = false) {
    const std::string text = attribute(node, name);
    if (text.empty() && optional) return 0;
    const std::optional<int32_t> length = lengthOf(text);
    if (!length || *length < 0) throw BadTemplate(std::string(name) + "=\"" + text + "\" is no length");
    return *length;
}

// The whole text has to be a number from 1 to 1000: "3" passes, while "3x", "0" and "" throw.
int countAttribute(xmlNode* node, const char* name) {
    const std::string text = attribute(node, name);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 1000) {
        throw BadTemplate(std::string(name) + "=\"" + text + "\" is no number of labels");
    }
    return value;
}

using PaperSizes = std::map<std::string, escp::PaperSize>;

// The two built-in papers are there even when the folder has no paper-sizes.xml or it does not
// parse. An entry of the file with the same id replaces the built-in one, and an entry without two
// positive lengths is skipped.
PaperSizes readPaperSizes(const std::string& folder) {
    PaperSizes sizes{{"US-Letter", escp::kLetterPaper}, {"A4", escp::kA4Paper}};
    const std::string path = folder + "/paper-sizes.xml";
    if (!std::filesystem::exists(path)) return sizes;
    std::string problem;
    const Document doc = parse(path, problem);
    if (!doc) return sizes;
    for (xmlNode* size : children(xmlDocGetRootElement(doc.get()), "Paper-size")) {
        const auto width = lengthOf(attribute(size, "width")), height = lengthOf(attribute(size, "height"));
        if (width && height && *width > 0 && *height > 0) sizes[attribute(size, "id")] = {*width, *height};
    }
    return sizes;
}

// A template as read, before equivalents are looked up. One that is neither usable nor names an
// equivalent is dropped later by resolve, without a problem being reported.
struct RawTemplate {
    SheetEntry entry;
    std::string equivalent;  // the part whose sheet this one is
    bool usable = false;     // rectangular labels in a grid
};

void readBrandAndPart(xmlNode* node, SheetEntry& entry) {
    entry.brand = attribute(node, "brand");
    entry.part = attribute(node, "part");
    // The split is at the first blank: "Avery 5160" gives brand "Avery" and part "5160", and any
    // further blanks stay in the part. A name with no blank is all brand.
    if (entry.brand.empty()) {  // the older form: name="Brand Part"
        const std::string name = attribute(node, "name");
        const size_t blank = name.find(' ');
        entry.brand = name.substr(0, blank);
        entry.part = blank == std::string::npos ? std::string() : name.substr(blank + 1);
    }
    entry.sheet.name = entry.brand + " " + entry.part;
    entry.sheet.description = attribute(node, "_description");
    if (entry.sheet.description.empty()) entry.sheet.description = attribute(node, "description");
}

// The one label shape of a template, when it is a rectangle; any other shape is of no use here.
xmlNode* rectangleOf(xmlNode* node) {
    xmlNode* rectangle = nullptr;
    for (xmlNode* child : children(node)) {
        const std::string_view name = reinterpret_cast<const char*>(child->name);
        if (!name.starts_with("Label-")) continue;
        // A second rectangle disqualifies the template just as another shape does, since an entry
        // has room for one label size. Children without the "Label-" prefix do not count as
        // shapes.
        if (name != "Label-rectangle" || rectangle != nullptr) return nullptr;
        rectangle = child;
    }
    return rectangle;
}

void readRectangle(xmlNode* rectangle, escp::SheetTemplate& sheet) {
    sheet.labelWidth = lengthAttribute(rectangle, "width");
    sheet.labelHeight = lengthAttribute(rectangle, "height");
    // Only outlines use the corners, so a corner that is no length (one of the database's own
    // templates has round="in") is square rather than a reason to lose the template.
    sheet.cornerRadius = lengthOf(attribute(rectangle, "round")).value_or(0);
    if (sheet.labelWidth == 0 || sheet.labelHeight == 0) throw BadTemplate("a label of no size");
    // With several margins the last one wins; with none the sheet keeps its default.
    for (xmlNode* margin : children(rectangle, "Markup-margin")) sheet.margin = lengthAttribute(margin, "size");
    // Each Layout adds one grid, so a sheet may combine several. The counts are required, but a
    // missing origin or step is read as 0.
    for (xmlNode* layout : children(rectangle, "Layout")) {
        sheet.grids.push_back({countAttribute(layout, "nx"), countAttribute(layout, "ny"),
                               lengthAttribute(layout, "x0", true), lengthAttribute(layout, "y0", true),
                               lengthAttribute(layout, "dx", true), lengthAttribute(layout, "dy", true)});
    }
    if (sheet.grids.empty()) throw BadTemplate("no Layout of its labels");
}

// The early returns leave usable false, which drops the template quietly, whereas a bad value
// throws and gets reported. The flag is set last, once everything has been read.
RawTemplate readTemplate(xmlNode* node, const PaperSizes& paperSizes) {
    RawTemplate raw;
    readBrandAndPart(node, raw.entry);
    raw.equivalent = attribute(node, "equiv");
    // An equivalent takes its paper, label and grids from the other part, so nothing more of this
    // node is read.
    if (!raw.equivalent.empty()) return raw;
    xmlNode* rectangle = rectangleOf(node);
    if (rectangle == nullptr) return raw;
    raw.entry.paperName = attribute(node, "size");
    // A paper known by name wins; only "Other" makes the template state its own width and height.
    if (const auto paper = paperSizes.find(raw.entry.paperName); paper != paperSizes.end()) {
        raw.entry.sheet.paper = paper->second;
    } else if (raw.entry.paperName == "Other") {
        raw.entry.sheet.paper = {lengthAttribute(node, "width"), lengthAttribute(node, "height")};
    } else {
        return raw;  // a roll or a paper this database does not size
    }
    readRectangle(rectangle, raw.entry.sheet);
    raw.usable = true;
    return raw;
}

void readTemplateFile(const std::string& path, const PaperSizes& paperSizes, std::vector<RawTemplate>& out,
                      std::vector<std::string>& problems) {
    std::string problem;
    const Document doc = parse(path, problem);
    if (!doc) {
        problems.push_back(problem);
        return;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Well-formed XML with another root is not a problem to report, just not a list of templates.
    if (root == nullptr || !named(root, "Glabels-templates")) return;  // vendors, categories and the like
    for (xmlNode* node : children(root, "Template")) {
        // Caught for each template, so a bad value costs that one alone and the rest of the file
        // is still read.
        try {
            out.push_back(readTemplate(node, paperSizes));
        } catch (const BadTemplate& e) {
            problems.push_back(path + ": template " + attribute(node, "brand") + " " + attribute(node, "part") + ": " +
                               e.what());
        }
    }
}

std::string lowered(std::string text) {
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "equiv" names another part of the same brand, whose sheet this one is.
std::vector<SheetEntry> resolve(const std::vector<RawTemplate>& raws) {
    // The map points into raws, which stays unchanged while it is in use. It is filled before any
    // lookup, so an equivalent may come before its base or sit in another file. When a brand and
    // part occur twice, the first is kept.
    std::map<std::pair<std::string, std::string>, const SheetEntry*> byPart;
    for (const RawTemplate& raw : raws) {
        if (raw.usable) byPart.emplace(std::pair{lowered(raw.entry.brand), lowered(raw.entry.part)}, &raw.entry);
    }
    std::vector<SheetEntry> out;
    std::set<std::string> seen;
    for (const RawTemplate& raw : raws) {
        SheetEntry entry = raw.entry;
        if (!raw.equivalent.empty()) {
            const auto base = byPart.find({lowered(raw.entry.brand), lowered(raw.equivalent)});
            // Only templates with a grid of their own are in the map, so an equivalent of an
            // equivalent finds no base and is left out.
            if (base == byPart.end()) continue;
            // Everything comes from the base, description included; only the part and the name are
            // put back.
            entry = *base->second;
            entry.part = raw.entry.part;
            entry.sheet.name = raw.entry.sheet.name;
        } else if (!raw.usable) {
            continue;
        }
        // Names are compared without case and the first one stays, so an earlier folder or file
        // wins over a later one. Skipped templates never get this far and cannot block a usable
        // one of the same name.
        if (seen.insert(lowered(entry.sheet.name)).second) out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace

std::optional<int32_t> lengthOf(const std::string& text) {
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [unitStart, error] = std::from_chars(begin, end, value);
    // from_chars also accepts "inf" and "nan", which must not reach the rounding below.
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    // What follows the number must be exactly a unit: "5mm" is read, "5 mm" is not, because the
    // blank counts as part of the unit.
    const std::string_view unit(unitStart, static_cast<size_t>(end - unitStart));
    double pointsPer = 0;
    if (unit.empty() || unit == "pt") {
        pointsPer = 1;
    } else if (unit == "in") {
        pointsPer = 72;
    } else if (unit == "mm") {
        pointsPer = 72 / 25.4;
    } else if (unit == "cm") {
        pointsPer = 720 / 25.4;
    } else if (unit == "pc") {
        pointsPer = 12;
    } else {
        return std::nullopt;
    }
    // By way of points: "1in" is 72 points and gives kUnitsPerInch, and "6pc", also 72 points,
    // gives the same.
    const double units = value * pointsPer * escp::kUnitsPerInch / 72;
    // Tested before the conversion, since a larger value might not fit in an int32_t.
    if (std::fabs(units) > 1e8) return std::nullopt;  // a hundred yards: no sheet of labels
    return static_cast<int32_t>(std::lround(units));
}

TemplateFolder readTemplateFolder(const std::string& folder) { return readTemplateFolders({folder}); }

TemplateFolder readTemplateFolders(const std::vector<std::string>& folders) {
    TemplateFolder result;
    std::vector<RawTemplate> raws;
    for (const std::string& folder : folders) {
        // With the error code a folder that cannot be opened yields no files instead of an
        // exception.
        std::error_code error;
        std::vector<std::string> files;
        for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = file.path().filename();
            // The database's files, and the ones the label designer saves for a user.
            if (name.ends_with("-templates.xml") || name.ends_with(".template")) files.push_back(file.path());
        }
        // A directory is listed in no particular order; sorting makes it predictable which of two
        // templates with the same name is kept.
        std::sort(files.begin(), files.end());
        // Paper names are looked up in the template's own folder, so one folder's sizes do not
        // affect another's.
        const PaperSizes paperSizes = readPaperSizes(folder);
        for (const std::string& file : files) readTemplateFile(file, paperSizes, raws, result.problems);
    }
    // Resolved once over all the folders, so a user's template can name an equivalent in the
    // system database.
    result.sheets = resolve(raws);
    return result;
}

std::vector<std::string> templateFolders() {
    std::vector<std::string> folders{kSystemTemplateFolder};
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string user;
    // Only an absolute path counts; a relative or unset XDG_CONFIG_HOME falls back to HOME, and
    // without either only the system folder is returned.
    if (config != nullptr && config[0] == '/') {
        user = std::string(config) + "/libglabels/templates";
    } else if (home != nullptr && home[0] == '/') {
        user = std::string(home) + "/.config/libglabels/templates";
    }
    if (!user.empty() && std::filesystem::is_directory(user)) folders.push_back(user);
    return folders;
}
