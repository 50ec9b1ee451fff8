// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_object_copier.h"

#include <qpdf/Buffer.hh>

namespace escp {

// Turns qpdf objects into PDF syntax for an update, with each indirect reference replaced by a
// number in the target document. numberOf() hands out the numbers and queues the objects, and
// flush() writes the queue, where writing one object may queue more. An object has to be mapped
// before anything that refers to it is turned into syntax, or it gets a new number and is copied.
void PdfObjectCopier::mapTo(QPDFObjectHandle object, int target) { numbers_[object.getObjGen()] = target; }

int PdfObjectCopier::numberOf(QPDFObjectHandle object) {
    // try_emplace leaves an existing number alone, so an object reached twice, or through a cycle,
    // is queued once: with nextId_ at 20 the first call returns 20 and moves nextId_ to 21, and a
    // second call returns 20 again.
    const auto [it, added] = numbers_.try_emplace(object.getObjGen(), nextId_);
    if (added) {
        ++nextId_;
        pending_.emplace_back(it->second, object);
    }
    return it->second;
}

std::string PdfObjectCopier::syntaxOf(QPDFObjectHandle object) {
    if (object.isIndirect()) return std::to_string(numberOf(object)) + " 0 R";
    return contentsOf(object);
}

std::string PdfObjectCopier::contentsOf(QPDFObjectHandle object) {
    if (object.isArray()) {
        std::string out = "[";
        for (QPDFObjectHandle item : object.aitems()) out += " " + syntaxOf(item);
        return out + " ]";
    }
    if (object.isDictionary()) return "<<" + dictionaryEntries(object) + " >>";
    return object.unparseResolved();
}

std::string PdfObjectCopier::dictionaryEntries(QPDFObjectHandle dictionary, const char* skipped) {
    std::string out;
    for (auto [key, value] : dictionary.ditems()) {
        if (skipped != nullptr && key == skipped) continue;
        out += " " + QPDFObjectHandle::newName(key).unparse() + " " + syntaxOf(value);
    }
    return out;
}

void PdfObjectCopier::copyPage(QPDFObjectHandle page, int id, int parent) {
    // Set before the entries are built, so that an object pointing back to its page refers to id
    // instead of queueing the page as a second copy.
    numbers_[page.getObjGen()] = id;
    // Following the source's own /Parent would queue its page tree, and with it the other pages.
    update_.addObject(id, "<<" + dictionaryEntries(page, "/Parent") + " /Parent " + std::to_string(parent) + " 0 R >>");
}

void PdfObjectCopier::write(int id, QPDFObjectHandle object) {
    if (object.isStream()) {
        // The data is copied as it is stored, still compressed; its length is given anew.
        const std::shared_ptr<Buffer> data = object.getRawStreamData();
        update_.addStream(id, dictionaryEntries(object.getDict(), "/Length"),
                          reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } else {
        update_.addObject(id, contentsOf(object));
    }
}

void PdfObjectCopier::flush() {
    while (!pending_.empty()) {
        auto [id, object] = pending_.front();
        pending_.pop_front();
        write(id, object);
    }
}

}  // namespace escp
