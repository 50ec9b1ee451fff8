// SPDX-License-Identifier: MIT
// The resources that pages of several sessions share (fonts, their programs, graphics states):
// each is written into the document once and known there by a digest of what it holds, so a
// later session that draws with the same ones points at them instead of adding copies.
#pragma once

#include <map>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <vector>

#include "platform/documents/pdf/pdf_object.h"
#include "platform/documents/pdf/pdf_object_copier.h"

namespace escp {

class PdfSharedResources {
public:
    // The most digests a document keeps; resources beyond them are written with their pages.
    static constexpr size_t kMostKept = 4096;

    PdfSharedResources() = default;
    // The list as the document holds it: a dictionary of digests and references. Anything
    // else is an empty list.
    explicit PdfSharedResources(const PdfObject& list);

    // Every object the resources of a rendered page reach is given its number in the
    // document by copier: the one already there when its digest is known, else a new one.
    void share(const std::vector<QPDFObjectHandle>& resources, PdfObjectCopier& copier);

    bool changed() const { return changed_; }
    // The list as a PDF dictionary, for the document to keep.
    std::string dictionary() const;

private:
    std::map<std::string, int> known_;  // digest (hex) to object number
    bool changed_ = false;
};

}  // namespace escp
