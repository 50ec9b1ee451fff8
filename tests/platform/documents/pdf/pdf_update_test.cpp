// SPDX-License-Identifier: MIT
// Incremental updates as a PDF reader sees them: packed objects, streams written as they are,
// a later update replacing an earlier one's object, and updates too big for one-byte fields.
#include "platform/documents/pdf/pdf_update.h"

#include <gtest/gtest.h>

#include <map>
#include <qpdf/QPDF.hh>
#include <string>

namespace {

// A catalog and an empty page tree with a classic table, as a document's first bytes.
std::string baseDocument(uint64_t& xref) {
    std::string bytes = "%PDF-1.5\n";
    const size_t catalog = bytes.size();
    bytes += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const size_t pages = bytes.size();
    bytes += "2 0 obj\n<< /Type /Pages /Kids [ ] /Count 0 >>\nendobj\n";
    xref = bytes.size();
    char table[128];
    std::snprintf(table, sizeof table, "xref\n0 3\n0000000000 65535 f \n%010zu 00000 n \n%010zu 00000 n \n", catalog,
                  pages);
    bytes += table;
    return bytes + "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

struct Appended {
    std::string bytes;
    uint64_t xref;
    int size;
};

Appended appendUpdate(const Appended& before, int firstNew, int count, const std::string& tag) {
    escp::PdfUpdate update(before.bytes.size());
    for (int id = firstNew; id < firstNew + count; ++id) update.addObject(id, "(" + tag + std::to_string(id) + ")");
    update.addObject(3, "(" + tag + " wins)");
    update.addObject(3, "(" + tag + " three)");  // the later body of the same number is the one kept
    const std::string data = "stream of " + tag;
    update.addStream(firstNew + count, "", data.data(), data.size());
    const escp::PdfUpdate::Finished done = update.finish({firstNew + count + 1, " /Root 1 0 R", before.xref});
    return {before.bytes + done.bytes, done.xref, done.size};
}

std::string stringObject(QPDF& pdf, int id) { return pdf.getObjectByID(id, 0).getUTF8Value(); }

TEST(PdfUpdateTest, TwoChainedUpdatesAreReadWithEveryObjectAtItsNewestBody) {
    Appended document;
    document.bytes = baseDocument(document.xref);
    // 300 packed objects need more than a byte for their index in the object stream.
    document = appendUpdate(document, 4, 300, "first");
    const int afterFirst = document.size;
    document = appendUpdate(document, afterFirst, 5, "second");

    QPDF pdf;
    pdf.setAttemptRecovery(false);
    pdf.processMemoryFile("updated", document.bytes.data(), document.bytes.size());
    EXPECT_EQ(stringObject(pdf, 4), "first4");
    EXPECT_EQ(stringObject(pdf, 303), "first303");
    EXPECT_EQ(stringObject(pdf, afterFirst + 4), "second" + std::to_string(afterFirst + 4));
    EXPECT_EQ(stringObject(pdf, 3), "second three");
    QPDFObjectHandle firstStream = pdf.getObjectByID(304, 0);
    ASSERT_TRUE(firstStream.isStream());
    const auto data = firstStream.getRawStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()), "stream of first");
    EXPECT_EQ(pdf.getTrailer().getKey("/Size").getIntValue(), document.size);
    EXPECT_TRUE(pdf.getRoot().getKey("/Pages").isDictionary());
    // Readers other than qpdf find a packed object by its index in the stream.
    const std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
    EXPECT_EQ(table.at(QPDFObjGen(303, 0)).getObjStreamIndex(), 299);
    EXPECT_EQ(table.at(QPDFObjGen(3, 0)).getObjStreamIndex(), 5);
    EXPECT_EQ(table.at(QPDFObjGen(304, 0)).getType(), 1);
    EXPECT_FALSE(pdf.anyWarnings());
}

}  // namespace
