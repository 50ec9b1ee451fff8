// SPDX-License-Identifier: MIT
#include "host/catalogue/catalogue_formats.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "platform/exit_notes/terminal_safe.h"

namespace {

// Turns catalogue rows into CSV, JSON Lines or HTML text and recognises such text again. fieldsOf
// reduces a row to nine optional strings in a fixed column order, and each format's line function
// renders that array with its own escaping. An HTML page also ends in totals, which htmlEnd writes
// and htmlTotalsOf reads back, so a page can be continued without parsing its rows. No state is
// kept between calls: running totals belong to the caller and are passed in.
const char* const kCsvHeader = "source,system,label,files,bytes_used,bytes_free,newest,labelled_at,error\r\n";
// The columns of the catalogues earlier versions wrote, which go on in their own layout.
const char* const kOlderCsvHeader = "source,label,files,bytes_used,bytes_free,newest,error\r\n";
// htmlPage writes this and hasCatalogueHead looks for it, so changing it makes the pages already
// written unrecognisable. It stands ahead of the style sheet, to fall within the first bytes of
// the file.
const char* const kHtmlMarker = "<meta name=\"generator\" content=\"quorvex catalogue\" />";
// Rows end and the page's end begins here. The scan format in htmlTotalsOf and the search in
// insertionPoint spell the same text out themselves, so all three have to change together.
const char* const kBodyEnd = "</tbody>\n";
const char* const kPageEnd = "</table>\n</body>\n</html>\n";

constexpr size_t kFields = 9;
// The order is that of the indexes in fieldsOf. The names serve as JSON keys and as table
// headings, and source has to stay first because a JSON Lines file is recognised by a line that
// opens with that key.
constexpr std::array<const char*, kFields> kNames = {"source",     "system", "label",       "files", "bytes_used",
                                                     "bytes_free", "newest", "labelled_at", "error"};
// A column marked here is written without quotes in JSON and right-aligned in HTML, so fieldsOf
// must put nothing but digits in it.
constexpr std::array<bool, kFields> kNumeric = {false, false, false, true, true, true, false, false, false};

// The fields as text; nullopt where the value is absent.
std::array<std::optional<std::string>, kFields> fieldsOf(const CatalogueRow& row) {
    std::array<std::optional<std::string>, kFields> fields;
    fields[0] = row.source;
    if (!row.system.empty()) fields[1] = row.system;
    if (row.summary) {
        // The label is set even when it is empty, so JSON shows "" for a disk that was read and
        // has no label, but null for one that could not be read.
        fields[2] = row.label;
        fields[3] = std::to_string(row.summary->files);
        fields[4] = std::to_string(row.summary->bytesUsed);
        fields[5] = std::to_string(row.summary->bytesFree);
        if (!row.summary->newest.empty()) fields[6] = row.summary->newest;
    }
    if (!row.labelledAt.empty()) fields[7] = row.labelledAt;
    if (!row.error.empty()) fields[8] = row.error;
    return fields;
}

// What a disk or an archive put in a text, as a reader of the file may see it: a control
// character spelled out as \xNN (the terminal's rule: the file may well be shown by cat), and
// U+FFFE and U+FFFF, which XML forbids too, as U+FFFD.
std::string visibleText(const std::string& text) {
    // U+FFFE is EF BF BE and U+FFFF is EF BF BF, so changing the third byte to BD is enough to
    // make either U+FFFD, and the length stays the same.
    std::string out = terminalSafe(text);
    // The rule's text is UTF-8, where EF only ever leads a character.
    for (size_t at = out.find("\xEF\xBF"); at != std::string::npos; at = out.find("\xEF\xBF", at + 2))
        if (at + 2 < out.size() && (out[at + 2] == '\xBE' || out[at + 2] == '\xBF')) out[at + 2] = '\xBD';
    return out;
}

// A field a spreadsheet would take for a formula begins with an apostrophe (the OWASP rule);
// RFC 4180: a field with a comma or a quote is quoted, its quotes doubled.
std::string csvField(const std::string& field) {
    // The test is on the raw field, before a leading tab or carriage return can be spelled out as
    // something else. A field of =A1,B2 becomes '=A1,B2 and is then quoted for its comma.
    const std::string text = visibleText(field.find_first_of("=+-@\t\r") == 0 ? "'" + field : field);
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string csvLine(const CatalogueRow& row) {
    const auto fields = fieldsOf(row);
    std::string line;
    // An absent value and an empty one both come out as an empty field; CSV keeps no difference
    // between them.
    for (size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "," : "") + csvField(fields[i].value_or(""));
    return line + "\r\n";
}

}  // namespace

std::string olderCsvLine(const CatalogueRow& row) {
    const auto fields = fieldsOf(row);
    std::string line;
    // Leaves out 1 (system) and 7 (labelled_at), which gives the columns of kOlderCsvHeader in
    // order. The comma test works because the list begins with 0.
    for (const size_t i : {0, 2, 3, 4, 5, 6, 8}) line += (i > 0 ? "," : "") + csvField(fields[i].value_or(""));
    return line + "\r\n";
}

// The whole header line has to match, its line end included, so the head passed in must be at
// least that long.
bool isOlderCsvCatalogue(const std::string& head) { return head.starts_with(kOlderCsvHeader); }

namespace {

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte of 0x80 or more is negative and would pass for a
        // control character below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonLine(const CatalogueRow& row) {
    const auto fields = fieldsOf(row);
    std::string line = "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += jsonString(kNames[i]) + ':';
        // JSON can tell an absent value from an empty one, so absence is written as null, in
        // number columns too.
        if (!fields[i])
            line += "null";
        else
            line += kNumeric[i] ? *fields[i] : jsonString(*fields[i]);
    }
    // insertionPoint and isJsonLines look for this closing brace and line feed to tell a complete
    // last row.
    return line + "}\n";
}

// Escapes both quote characters as well as the markup ones, so the result fits in element text and
// in attribute values. Since no '<' gets through, a row cannot contain the tag that marks the
// page's end.
std::string htmlText(const std::string& text) {
    std::string out;
    for (const char c : visibleText(text)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Every file of the disk in a list that opens on a click, with no script.
std::string htmlFileList(const std::vector<CatalogueFile>& files) {
    if (files.empty()) return "";
    std::string list = "<details><summary>" + std::to_string(files.size()) + " files</summary><ul>";
    for (const CatalogueFile& file : files) {
        list += "<li>" + htmlText(file.path);
        if (file.originalName != file.name) list += " (" + htmlText(file.originalName) + ")";
        list += file.folder ? " &lt;DIR&gt;" : " " + std::to_string(file.size);
        list += "</li>";
    }
    return list + "</ul></details>";
}

std::string htmlRow(const CatalogueRow& row) {
    const auto fields = fieldsOf(row);
    // The class lets the style sheet colour the whole row of a disk that has an error.
    std::string line = row.error.empty() ? "<tr>" : "<tr class=\"unread\">";
    for (size_t i = 0; i < fields.size(); ++i) {
        line += kNumeric[i] ? "<td class=\"number\">" : "<td>";
        line += htmlText(fields[i].value_or("")) + "</td>";
    }
    // The file list is a tenth cell after the nine fields, under the heading "contents" that
    // htmlPage adds.
    return line + "<td>" + htmlFileList(row.files) + "</td></tr>\n";
}

// Void elements are closed as well, so the page is well-formed XML too, for any XML tool.
std::string htmlPage() {
    std::string page =
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\" />\n" +
        std::string(kHtmlMarker) +
        "\n"
        "<title>Disk catalogue</title>\n"
        "<style>\n"
        "body { font-family: sans-serif; margin: 2em; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { border: 1px solid #999; padding: 0.2em 0.6em; text-align: left; }\n"
        "th { background: #eee; }\n"
        "td.number { text-align: right; font-variant-numeric: tabular-nums; }\n"
        "tr.unread td { color: #a00; }\n"
        "tfoot td { font-weight: bold; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<h1>Disk catalogue</h1>\n"
        "<table>\n"
        "<thead>\n<tr>";
    for (const char* name : kNames) page += std::string("<th>") + name + "</th>";
    // Even an empty page carries its end, with zero totals. That makes it a catalogue rows can be
    // added to, and wholeCatalogue cuts this end off before it writes its own.
    return page + "<th>contents</th></tr>\n</thead>\n<tbody>\n" + htmlEnd(HtmlTotals{});
}

// The length is compared first, as the subtraction would wrap round for a text shorter than the
// end.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isJsonLines(const std::string& text) {
    // getline treats a last line without a line feed like any other, so the missing line feed has
    // to be caught here.
    if (!endsWith(text, "\n")) return false;
    std::istringstream lines(text);
    std::string line;
    // Only the start and the close of each line are looked at; the JSON between them is not
    // parsed. An empty line fails the test.
    while (std::getline(lines, line))
        if (!line.starts_with("{\"source\":") || !line.ends_with("}")) return false;
    return true;
}

// Where the page's end begins in its text; npos when it has none of ours.
size_t htmlEndAt(const std::string& text, HtmlTotals& totals) {
    // The search runs from the back, since the end is the last thing in the page. The totals are
    // changed only when a whole end is found there.
    const size_t at = text.rfind(kBodyEnd);
    if (at == std::string::npos) return at;
    const std::optional<HtmlTotals> read = htmlTotalsOf(text.substr(at));
    if (!read) return std::string::npos;
    totals = *read;
    return at;
}

}  // namespace

const char* catalogueFormatName(CatalogueFormat format) {
    switch (format) {
        case CatalogueFormat::csv: return "CSV";
        case CatalogueFormat::jsonl: return "JSON Lines";
        case CatalogueFormat::html: return "HTML";
    }
    return "";
}

std::optional<CatalogueFormat> catalogueFormatOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    // A dot followed by a slash belongs to a directory: "disks.csv/list" has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    // tolower is defined only for values of unsigned char and EOF, hence the cast before the call.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "csv") return CatalogueFormat::csv;
    if (extension == "jsonl") return CatalogueFormat::jsonl;
    if (extension == "html" || extension == "htm") return CatalogueFormat::html;
    return std::nullopt;
}

std::string htmlEnd(const HtmlTotals& totals) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%llu %llu %llu %llu %llu", static_cast<unsigned long long>(totals.disks),
                  static_cast<unsigned long long>(totals.unread), static_cast<unsigned long long>(totals.files),
                  static_cast<unsigned long long>(totals.bytesUsed), static_cast<unsigned long long>(totals.bytesFree));
    // The totals stand here twice: in the attribute for htmlTotalsOf to read back, and in the
    // cells for the reader. The row has ten cells, to match the nine fields and the contents
    // column.
    return std::string(kBodyEnd) + "<tfoot>\n<tr data-totals=\"" + numbers + "\"><td>" + std::to_string(totals.disks) +
           " disks</td><td></td><td>" + std::to_string(totals.unread) + " unread</td><td class=\"number\">" +
           std::to_string(totals.files) + "</td><td class=\"number\">" + std::to_string(totals.bytesUsed) +
           "</td><td class=\"number\">" + std::to_string(totals.bytesFree) +
           "</td><td></td><td></td><td></td><td></td></tr>\n</tfoot>\n" + kPageEnd;
}

std::optional<HtmlTotals> htmlTotalsOf(const std::string& end) {
    HtmlTotals totals;
    unsigned long long numbers[5] = {};
    // A line feed in a scan format matches any run of white space, and the scan stops after the
    // fifth number, so success here does not yet mean the text is an end of ours.
    if (std::sscanf(end.c_str(), "</tbody>\n<tfoot>\n<tr data-totals=\"%llu %llu %llu %llu %llu\"", &numbers[0],
                    &numbers[1], &numbers[2], &numbers[3], &numbers[4]) != 5)
        return std::nullopt;
    totals = HtmlTotals{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
    // Writing the end again from the numbers and comparing it settles every byte. A total of 007
    // would be read as 7 and written as 7, and so be refused, as is any text after the page's
    // close.
    if (htmlEnd(totals) != end) return std::nullopt;
    return totals;
}

// A disk without a summary counts in both disks and unread and adds no files or bytes: two disks
// read and one not give 3 disks, 1 unread.
void addToTotals(HtmlTotals& totals, const CatalogueRow& row) {
    ++totals.disks;
    if (!row.summary) {
        ++totals.unread;
        return;
    }
    totals.files += row.summary->files;
    totals.bytesUsed += row.summary->bytesUsed;
    totals.bytesFree += row.summary->bytesFree;
}

std::string wholeCatalogue(CatalogueFormat format, const std::vector<CatalogueRow>& rows) {
    std::string text = emptyCatalogue(format);
    // Takes the zero totals' end off the empty page, so that rows can be appended and a single end
    // written after the last one.
    if (format == CatalogueFormat::html) text.resize(text.rfind(kBodyEnd));
    HtmlTotals totals;
    for (const CatalogueRow& row : rows) {
        text += rowText(format, row);
        addToTotals(totals, row);
    }
    return format == CatalogueFormat::html ? text + htmlEnd(totals) : text;
}

// CSV comes in the current nine columns; a file in the older layout needs olderCsvLine instead. A
// table row is not complete as a page, so the caller has to write htmlEnd after it.
std::string rowText(CatalogueFormat format, const CatalogueRow& row) {
    switch (format) {
        case CatalogueFormat::csv: return csvLine(row);
        case CatalogueFormat::jsonl: return jsonLine(row);
        case CatalogueFormat::html: return htmlRow(row);
    }
    return {};
}

bool hasCatalogueHead(CatalogueFormat format, const std::string& head) {
    switch (format) {
        case CatalogueFormat::csv: return head.starts_with(kCsvHeader) || isOlderCsvCatalogue(head);
        case CatalogueFormat::jsonl: return head.starts_with("{\"source\":");
        case CatalogueFormat::html:
            // The marker may stand anywhere in the head, so the bytes passed in must reach past
            // the page's first few lines.
            return head.starts_with("<!DOCTYPE html>") && head.find(kHtmlMarker) != std::string::npos;
    }
    return false;
}

std::string emptyCatalogue(CatalogueFormat format) {
    switch (format) {
        case CatalogueFormat::csv: return kCsvHeader;
        // JSON Lines has no header, so a catalogue without disks is an empty text.
        case CatalogueFormat::jsonl: return {};
        case CatalogueFormat::html: return htmlPage();
    }
    return {};
}

bool isCatalogue(CatalogueFormat format, const std::string& text) {
    // This comes ahead of the format tests because an empty text has no header, line end or page
    // end and would fail them.
    if (text.empty()) return true;
    switch (format) {
        case CatalogueFormat::csv:
            return (text.starts_with(kCsvHeader) || isOlderCsvCatalogue(text)) && endsWith(text, "\r\n");
        case CatalogueFormat::jsonl: return isJsonLines(text);
        case CatalogueFormat::html: {
            HtmlTotals totals;
            // Only whether an end was found matters here; the totals read along the way are
            // dropped.
            return hasCatalogueHead(format, text) && htmlEndAt(text, totals) != std::string::npos;
        }
    }
    return false;
}

std::string withRowAdded(CatalogueFormat format, const std::string& text, const CatalogueRow& row) {
    // An empty text starts a new catalogue, so CSV gets its header and HTML its page before the
    // first row.
    const std::string base = text.empty() ? emptyCatalogue(format) : text;
    switch (format) {
        case CatalogueFormat::csv: return base + csvLine(row);
        case CatalogueFormat::jsonl: return base + jsonLine(row);
        case CatalogueFormat::html: {
            HtmlTotals totals;
            // Expects a page that isCatalogue accepts, as the place of its end decides where the
            // row goes. The totals are read before the old end is dropped, for the new end is
            // built from them.
            const size_t at = htmlEndAt(base, totals);
            addToTotals(totals, row);
            return base.substr(0, at) + htmlRow(row) + htmlEnd(totals);
        }
    }
    return base;
}
