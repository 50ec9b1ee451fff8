// SPDX-License-Identifier: MIT
// Copies objects of one PDF (read by qpdf) into an update of another, with the numbers they get
// there: each object reached from what is copied comes along once.
#pragma once

#include <deque>
#include <map>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

#include "platform/documents/pdf/pdf_update.h"

namespace escp {

class PdfObjectCopier {
public:
    // New objects are numbered from nextId on, which is kept up to date.
    PdfObjectCopier(PdfUpdate& update, int& nextId) : update_(update), nextId_(nextId) {}

    // References to this object are written as references to target, which is not copied.
    void mapTo(QPDFObjectHandle object, int target);
    // The number object gets in the update; it is copied by flush().
    int numberOf(QPDFObjectHandle object);
    // Whether object already has its number (mapped, or reached before).
    bool isNumbered(QPDFObjectHandle object) const { return numbers_.count(object.getObjGen()) != 0; }
    // A page dictionary copied as object id, with /Parent set to parent.
    void copyPage(QPDFObjectHandle page, int id, int parent);
    // Writes every object reached so far that is not written yet.
    void flush();

    // PDF syntax of an object, references renumbered: a reference for an indirect one.
    std::string syntaxOf(QPDFObjectHandle object);
    // The same for what an object holds, even an indirect one.
    std::string contentsOf(QPDFObjectHandle object);
    std::string dictionaryEntries(QPDFObjectHandle dictionary, const char* skipped = nullptr);

private:
    void write(int id, QPDFObjectHandle object);

    PdfUpdate& update_;
    int& nextId_;
    std::map<QPDFObjGen, int> numbers_;
    std::deque<std::pair<int, QPDFObjectHandle>> pending_;
};

}  // namespace escp
