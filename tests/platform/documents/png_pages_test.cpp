// SPDX-License-Identifier: MIT
// A PNG document's pages are counted without a look at every file.
#include "platform/documents/png_pages.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/document_probe.h"

namespace {

TEST(PngPageCount, CountsThePagesOneAfterAnotherFromTheFirst) {
    for (const size_t pages : {0u, 1u, 2u, 3u, 16u, 17u, 37u}) {
        SCOPED_TRACE(pages);
        escp_probe::TempFolder folder;
        const std::string path = folder.file("labels.png");
        for (size_t i = 0; i < pages; ++i) std::ofstream(escp::pngPagePath(path, i)) << "x";
        EXPECT_EQ(escp::pngPageCount(path), pages);
    }
}

// A page removed from the middle does not make the next session write over the pages after
// it: the count ends at a page that is there and whose next one is not.
TEST(PngPageCount, APageRemovedFromTheMiddleKeepsThePagesAfterIt) {
    escp_probe::TempFolder folder;
    const std::string path = folder.file("labels.png");
    for (const size_t i : {0u, 1u, 2u, 4u, 5u}) std::ofstream(escp::pngPagePath(path, i)) << "x";
    EXPECT_EQ(escp::pngPageCount(path), 6u);
}

}  // namespace
