// SPDX-License-Identifier: MIT
// Raw bytes in a file named like a picture or a document are told at the way out; the names
// raw bytes usually get are not.
#include "platform/printer/raw_file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RawFileNames, OnlyPicturesAndDocumentsAreNoted) {
    for (const char* path :
         {"labels.jpg", "out/LABELS.JPEG", "a.gif", "b.Tiff", "c.bmp", "d.docx", "e.odt", "f.html"}) {
        EXPECT_EQ(rawDocumentNameNote(path), std::string(path) +
                                                 ": not a document quorvex draws (.pdf, .png, .ps, .eps, .svg, "
                                                 ".txt): raw printer bytes written");
    }
    for (const char* path : {"labels.prn", "labels.bin", "labels.raw", "labels.escp", "labels", "out.d/labels", ".jpg",
                             "pics.jpg/labels", "labels.lst", "labels.jpg.prn"}) {
        EXPECT_EQ(rawDocumentNameNote(path), "") << path;
    }
}

}  // namespace
