// SPDX-License-Identifier: MIT
// PDF objects as a document's bytes hold them, read by a small parser of the syntax: enough
// to find a document's trailer, its page tree and its information without reading the rest.
// The parser bounds how deep objects nest and never reads outside the text it is given.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace escp {

// The bytes do not hold what the syntax asks for there.
struct PdfSyntaxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The text ended before the object did: more of the file may complete it.
struct PdfTextEnded : PdfSyntaxError {
    PdfTextEnded() : PdfSyntaxError("the object runs past the end") {}
};

struct PdfObject {
    enum class Type { null, boolean, integer, real, name, string, array, dictionary, reference };
    // Defined where the type is complete: clang's C++20 library cannot otherwise make the
    // vectors of this type within it.
    PdfObject();
    PdfObject(Type t, std::string text);
    PdfObject(const PdfObject&);
    PdfObject(PdfObject&&) noexcept;
    PdfObject& operator=(const PdfObject&);
    PdfObject& operator=(PdfObject&&) noexcept;
    ~PdfObject();
    Type type = Type::null;
    std::string token;  // a number, name (with its slash), string or boolean as written
    long long integer = 0;
    int id = 0;  // of a reference
    std::vector<PdfObject> items;
    std::vector<std::pair<std::string, PdfObject>> entries;  // keys with their slash

    bool is(Type t) const { return type == t; }
    bool isName(std::string_view name) const { return type == Type::name && token == name; }
    // The entry of a dictionary; a null object when there is none.
    const PdfObject& get(std::string_view key) const;
    // Back to PDF syntax, references as references.
    std::string syntax() const;
};

// A string object's text in UTF-8 (from UTF-16 with its byte order mark, or from single bytes).
std::string stringText(const PdfObject& string);

class PdfParser {
public:
    PdfParser(std::string_view text, size_t at) : text_(text), at_(at) {}

    PdfObject object();
    // The next keyword (obj, stream, xref, ...); empty when something else comes next.
    std::string_view keyword();
    // "N G obj": the number N.
    int objectHeader();
    long long integer();
    void skipSpace();
    size_t at() const { return at_; }

private:
    PdfObject value(int depth);
    PdfObject numberOrReference();
    PdfObject literalString();
    PdfObject hexStringOrDictionary(int depth);
    PdfObject arrayOf(int depth);
    std::string_view regularRun();
    char peek();

    std::string_view text_;
    size_t at_;
};

}  // namespace escp
