// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_shared_resources.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <set>
#include <stdexcept>

namespace escp {
namespace {

// A digest of what an object holds, with every object it refers to standing in by its own
// digest, so that equal fonts of two renderings get equal digests whatever their numbers.
class Digests {
public:
    // Indirect objects are hashed once and remembered by object id, so a font that many pages use
    // costs one pass. Direct ones have no id and are hashed on each call.
    std::string of(QPDFObjectHandle object) {
        if (!object.isIndirect()) return digest(textOf(object));
        const QPDFObjGen id = object.getObjGen();
        if (const auto it = known_.find(id); it != known_.end()) return it->second;
        // underWay_ holds the objects whose text is still being built. Meeting one again means its
        // digest would depend on itself, and without this check the recursion would not end.
        if (!underWay_.insert(id).second) throw std::runtime_error("a cycle of resources");
        std::string text = textOf(object);
        underWay_.erase(id);
        return known_[id] = digest(text);
    }

private:
    std::string textOf(QPDFObjectHandle object) {
        if (object.isStream()) {
            const std::shared_ptr<Buffer> data = object.getRawStreamData();
            QPDFObjectHandle dictionary = object.getDict();
            // /Length is skipped so that it makes no difference whether a stream gives it directly
            // or through a reference; the data follows in full. The data is taken as stored, so
            // equal content compressed differently gets different digests.
            return "S" + entriesOf(dictionary, "/Length") + "\n" +
                   std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        if (object.isArray()) {
            std::string out = "A";
            for (QPDFObjectHandle item : object.aitems()) out += " " + refer(item);
            return out;
        }
        if (object.isDictionary()) return "D" + entriesOf(object, nullptr);
        // The leading letter (S, A, D or V) keeps the kinds of object apart in the hashed text.
        return "V" + object.unparse();
    }
    std::string entriesOf(QPDFObjectHandle dictionary, const char* skipped) {
        std::string out;
        for (auto& [key, value] : dictionary.ditems()) {
            if (skipped == nullptr || key != skipped) out += " " + key + " " + refer(value);
        }
        return out;
    }
    std::string refer(QPDFObjectHandle object) {
        // The @ tells a reference from a value written in place, so the two forms of the same
        // value digest differently.
        if (object.isIndirect()) return "@" + of(object);
        return textOf(object);
    }
    static std::string digest(const std::string& text) {
        auto sha = QPDFCryptoProvider::getImpl();
        sha->SHA2_init(256);
        sha->SHA2_update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        sha->SHA2_finalize();
        static const char kHex[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char c : sha->SHA2_digest()) {
            hex += kHex[c >> 4];
            hex += kHex[c & 15];
        }
        return hex;
    }

    std::map<QPDFObjGen, std::string> known_;
    std::set<QPDFObjGen> underWay_;
};

// The slash and 64 hex digits of a SHA-256. Only the length and the slash are checked, not the
// digits.
bool isDigest(const std::string& key) { return key.size() == 65 && key[0] == '/'; }

}  // namespace

PdfSharedResources::PdfSharedResources(const PdfObject& list) {
    for (const auto& [key, value] : list.entries) {
        // Keys are kept without their slash, which dictionary() puts back.
        if (isDigest(key) && value.is(PdfObject::Type::reference)) known_[key.substr(1)] = value.id;
    }
}

// Walks everything the resources reach with a list of its own instead of recursion. Direct
// containers are opened too, since references may sit inside them.
void PdfSharedResources::share(const std::vector<QPDFObjectHandle>& resources, PdfObjectCopier& copier) {
    Digests digests;
    std::vector<QPDFObjectHandle> waiting(resources.begin(), resources.end());
    std::set<QPDFObjGen> seen;
    while (!waiting.empty()) {
        QPDFObjectHandle object = waiting.back();
        waiting.pop_back();
        if (object.isIndirect()) {
            // Objects that copier has numbered before are passed over together with what they
            // refer to.
            if (!seen.insert(object.getObjGen()).second || copier.isNumbered(object)) continue;
            const std::string digest = digests.of(object);
            if (const auto it = known_.find(digest); it != known_.end()) {
                // What this object refers to is not visited: an equal digest covers all of it, so
                // the copy in the document already has its own.
                copier.mapTo(object, it->second);
                continue;
            }
            const int number = copier.numberOf(object);
            // A full list still lets the object have its number; it is just not remembered for
            // later. Recording it here also lets an equal object later in this walk map to the
            // same number.
            if (known_.size() < kMostKept) {
                known_[digest] = number;
                changed_ = true;
            }
        }
        QPDFObjectHandle holder = object.isStream() ? object.getDict() : object;
        if (holder.isArray()) {
            for (QPDFObjectHandle item : holder.aitems()) waiting.push_back(item);
        } else if (holder.isDictionary()) {
            for (auto& [key, value] : holder.ditems()) waiting.push_back(value);
        }
    }
}

std::string PdfSharedResources::dictionary() const {
    std::string out = "<<";
    for (const auto& [digest, number] : known_) out += "\n/" + digest + " " + std::to_string(number) + " 0 R";
    return out + " >>";
}

}  // namespace escp
