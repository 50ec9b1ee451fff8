// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_object.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace escp {
namespace {

// Deeper than any object this printer writes; a hostile file gets no deeper.
constexpr int kMostDepth = 32;

// NUL counts as white space here, along with tab, line feed, form feed, carriage return and space.
bool isSpace(char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
// A delimiter ends a run without any space before it, so "/Type/Page" reads as two names.
bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digit's value from 0 to 15, or -1 for any other character, which callers test as "not hex".
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One shared object that lives as long as the program, so get() can return a reference even when
// it finds nothing.
const PdfObject& nullObject() {
    static const PdfObject none;
    return none;
}

// Appends one code point as one to four bytes, six bits in each byte after the first: 0xe9 takes
// the second branch and becomes c3 a9.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// The bytes a literal string stands for, its parentheses taken off.
std::string literalBytes(std::string_view raw) {
    std::string out;
    // Starts after the opening parenthesis and stops before the closing one.
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        // literalString() steps over a backslash and the byte after it together, so in a token it
        // has read, a byte other than the closing parenthesis always follows here.
        const char c = raw[++i];
        switch (c) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            // A backslash before a line end joins the two lines and adds nothing; a carriage
            // return and line feed pair counts as one line end.
            case '\r':
                if (i + 2 < raw.size() && raw[i + 1] == '\n') ++i;
                break;
            case '\n': break;
            default:
                if (c >= '0' && c <= '7') {
                    int value = c - '0';
                    // Takes at most two more octal digits and never the closing parenthesis: \101
                    // gives 1, then 8, then 65, the letter A.
                    for (int n = 0; n < 2 && i + 2 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++n)
                        value = value * 8 + (raw[++i] - '0');
                    // Three digits can reach 511, so only the low eight bits are kept: \777
                    // becomes 255.
                    out += static_cast<char>(value & 0xff);
                } else {
                    // An escaped parenthesis or backslash stands for itself; before any other
                    // character the backslash is simply dropped.
                    out += c;
                }
        }
    }
    return out;
}

std::string hexBytes(std::string_view raw) {
    std::string out;
    int high = -1;
    for (char c : raw.substr(1, raw.size() - 2)) {
        const int v = hexValue(c);
        // The parser lets only digits and white space into a hex string, so what is skipped here
        // is white space.
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    // An odd last digit counts as if a 0 followed it: <486> gives the bytes 48 and 60.
    if (high >= 0) out += static_cast<char>(high * 16);
    return out;
}

std::string utf16Text(const std::string& bytes) {
    std::string out;
    // Starts behind the two bytes of the byte order mark; an odd byte at the end is ignored.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        uint32_t code = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
        if (code >= 0xd800 && code < 0xdc00 && i + 3 < bytes.size()) {
            const uint32_t low =
                (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
            if (low >= 0xdc00 && low < 0xe000) {
                // Joins a surrogate pair, each half giving ten bits: d83d de00 becomes 0x10000 +
                // 0xf400 + 0x200 = 0x1f600. The extra step of i then passes over the low half.
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
        }
        appendUtf8(out, code);
    }
    return out;
}

}  // namespace

PdfObject::PdfObject() = default;
PdfObject::PdfObject(Type t, std::string text) : type(t), token(std::move(text)) {}
PdfObject::PdfObject(const PdfObject&) = default;
PdfObject::PdfObject(PdfObject&&) noexcept = default;
PdfObject& PdfObject::operator=(const PdfObject&) = default;
PdfObject& PdfObject::operator=(PdfObject&&) noexcept = default;
PdfObject::~PdfObject() = default;

// A linear search in file order, so the first of two equal keys wins. The key needs its slash.
// Anything but a parsed dictionary has no entries and gives the null object, so calls can be
// chained without checks between them.
const PdfObject& PdfObject::get(std::string_view key) const {
    for (const auto& [name, value] : entries)
        if (name == key) return value;
    return nullObject();
}

std::string PdfObject::syntax() const {
    switch (type) {
        case Type::null: return "null";
        // The parser checks a reference's generation but does not keep it, so 0 is written for
        // each one.
        case Type::reference: return std::to_string(id) + " 0 R";
        case Type::array: {
            std::string out = "[";
            for (const PdfObject& item : items) out += " " + item.syntax();
            return out + " ]";
        }
        case Type::dictionary: {
            std::string out = "<<";
            for (const auto& [key, value] : entries) out += " " + key + " " + value.syntax();
            return out + " >>";
        }
        // Numbers, names, strings and booleans go out exactly as they were read, escapes included.
        default: return token;
    }
}

std::string stringText(const PdfObject& string) {
    if (!string.is(PdfObject::Type::string)) return {};
    // The token still has its opening character, which tells the two string forms apart.
    const std::string bytes = string.token[0] == '(' ? literalBytes(string.token) : hexBytes(string.token);
    if (bytes.size() >= 2 && bytes[0] == '\xfe' && bytes[1] == '\xff') return utf16Text(bytes);
    std::string out;
    // Without the mark each byte is taken as the code point of the same value, so e9 becomes
    // U+00E9.
    for (unsigned char c : bytes) appendUtf8(out, c);
    return out;
}

// The bounds check for parsing: running out of text throws PdfTextEnded, which a caller can tell
// from bad syntax and answer with more text.
char PdfParser::peek() {
    if (at_ >= text_.size()) throw PdfTextEnded();
    return text_[at_];
}

// Passes comments too, up to their line end, which the next turn takes as space. Reaching the end
// of the text is no error here.
void PdfParser::skipSpace() {
    while (at_ < text_.size()) {
        if (isSpace(text_[at_])) {
            ++at_;
        } else if (text_[at_] == '%') {
            while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
        } else {
            return;
        }
    }
}

// May be empty, when a delimiter or the end comes next. The view points into the parser's text and
// lasts no longer than it.
std::string_view PdfParser::regularRun() {
    const size_t start = at_;
    while (at_ < text_.size() && !isSpace(text_[at_]) && !isDelimiter(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
}

PdfObject PdfParser::object() { return value(0); }

PdfObject PdfParser::value(int depth) {
    // object() starts at 0 and each array or dictionary adds one, so depth 32 still parses and 33
    // throws. This bounds the recursion whatever the input holds.
    if (depth > kMostDepth) throw PdfSyntaxError("objects nest too deep");
    skipSpace();
    const char c = peek();
    PdfObject out;
    if (c == '/') {
        ++at_;
        out.type = PdfObject::Type::name;
        out.token = "/" + std::string(regularRun());
        return out;
    }
    if (c == '(') return literalString();
    if (c == '<') return hexStringOrDictionary(depth);
    if (c == '[') return arrayOf(depth);
    if (isDigit(c) || c == '+' || c == '-' || c == '.') return numberOrReference();
    const std::string_view word = regularRun();
    if (word == "true" || word == "false") {
        out.type = PdfObject::Type::boolean;
        out.token = std::string(word);
    } else if (word != "null") {
        throw PdfSyntaxError("an object was expected");
    }
    return out;
}

PdfObject PdfParser::numberOrReference() {
    PdfObject out;
    out.token = std::string(regularRun());
    if (out.token.empty() || out.token.find_first_not_of("0123456789+-.") != std::string::npos)
        throw PdfSyntaxError("a bad number");
    if (out.token.find('.') != std::string::npos) {
        out.type = PdfObject::Type::real;
        return out;
    }
    // strtoll sets errno only on failure, so an old ERANGE must be cleared first.
    errno = 0;
    out.integer = std::strtoll(out.token.c_str(), nullptr, 10);
    if (errno == ERANGE) throw PdfSyntaxError("a number too large");
    out.type = PdfObject::Type::integer;
    // "N G R": the end of the text here ends the object, not the reference.
    const size_t after = at_;
    skipSpace();
    // The range check makes the cast to int below lossless.
    if (out.integer >= 0 && out.integer <= INT32_MAX && at_ < text_.size() && isDigit(text_[at_])) {
        const std::string_view generation = regularRun();
        skipSpace();
        if (generation.find_first_not_of("0123456789") == std::string_view::npos && regularRun() == "R") {
            out.type = PdfObject::Type::reference;
            out.id = static_cast<int>(out.integer);
            return out;
        }
    }
    // No reference after all, so the position returns to just behind the first number: in "[1 2
    // 3]" the 2 and 3 are read again as items, and in "12 0 obj" the 0 is left for objectHeader().
    at_ = after;
    return out;
}

PdfObject PdfParser::literalString() {
    const size_t start = at_++;
    // Counts unescaped parentheses, so "(a(b)c)" ends at its last one.
    for (int open = 1; open > 0;) {
        const char c = peek();
        ++at_;
        if (c == '\\') {
            // Called only to throw if the text ends right after the backslash.
            peek();
            ++at_;
        } else if (c == '(') {
            ++open;
        } else if (c == ')') {
            --open;
        }
    }
    PdfObject out;
    out.type = PdfObject::Type::string;
    out.token = std::string(text_.substr(start, at_ - start));
    return out;
}

PdfObject PdfParser::hexStringOrDictionary(int depth) {
    const size_t start = at_++;
    PdfObject out;
    // A second "<" makes it a dictionary; anything else belongs to a hex string.
    if (peek() != '<') {
        while (peek() != '>') {
            if (hexValue(text_[at_]) < 0 && !isSpace(text_[at_])) throw PdfSyntaxError("a bad hex string");
            ++at_;
        }
        ++at_;
        out.type = PdfObject::Type::string;
        out.token = std::string(text_.substr(start, at_ - start));
        return out;
    }
    ++at_;
    out.type = PdfObject::Type::dictionary;
    for (;;) {
        skipSpace();
        if (peek() == '>') {
            ++at_;
            if (peek() != '>') throw PdfSyntaxError("a dictionary ends badly");
            ++at_;
            return out;
        }
        // Key and value are parsed in separate statements because the order in which a call's
        // arguments are evaluated is not fixed. A key without a value fails in value(), which
        // meets the ">".
        PdfObject key = value(depth + 1);
        if (!key.is(PdfObject::Type::name)) throw PdfSyntaxError("a dictionary key is not a name");
        out.entries.emplace_back(std::move(key.token), value(depth + 1));
    }
}

PdfObject PdfParser::arrayOf(int depth) {
    ++at_;
    PdfObject out;
    out.type = PdfObject::Type::array;
    for (;;) {
        skipSpace();
        if (peek() == ']') {
            ++at_;
            return out;
        }
        out.items.push_back(value(depth + 1));
    }
}

std::string_view PdfParser::keyword() {
    skipSpace();
    const char c = peek();
    // Only a letter starts a keyword; otherwise nothing but white space and comments has been
    // consumed, and the caller can go on to parse an object there.
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return {};
    return regularRun();
}

long long PdfParser::integer() {
    skipSpace();
    const PdfObject number = numberOrReference();
    // "5 0 R" is refused as well, since it parses as a reference.
    if (!number.is(PdfObject::Type::integer)) throw PdfSyntaxError("a whole number was expected");
    return number.integer;
}

int PdfParser::objectHeader() {
    skipSpace();
    const long long id = integer();
    skipSpace();
    const long long generation = integer();
    // The keyword is read only once both numbers are in range; on success the position is just
    // behind "obj", where the object itself begins.
    if (id <= 0 || id > INT32_MAX || generation < 0 || keyword() != "obj") throw PdfSyntaxError("no object there");
    return static_cast<int>(id);
}

}  // namespace escp
