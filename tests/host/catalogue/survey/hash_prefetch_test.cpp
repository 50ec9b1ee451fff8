// SPDX-License-Identifier: MIT
// Images hashed ahead by worker threads give what hashing each on the spot gives, in any
// order they are asked for, a file named twice, a folder and an image that needs the helper.
#include "host/catalogue/survey/hash_prefetch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/catalogue/survey/disk_hashes.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

TEST(HashPrefetch, WorkersGiveWhatHashingOnTheSpotGives) {
    ScratchFolder scratch;
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        const std::string image = scratch / ("d" + std::to_string(i) + ".img");
        makeImage(image, 360, "D" + std::to_string(i));
        addFile(scratch, image, "F" + std::to_string(i) + ".TXT", 100 + static_cast<size_t>(i), "1993-01-02 03:04");
        paths.push_back(image);
    }
    shell("dsktrans -otype imd " + shellQuoted(paths[0]) + " " + shellQuoted(scratch / "d0.imd") + " >/dev/null");
    paths.push_back(scratch / "d0.imd");
    paths.push_back(paths[2]);
    paths.push_back(scratch.path());
    SealedHelper helper;
    std::vector<std::optional<ImageHashes>> expected;
    for (const std::string& path : paths) expected.push_back(hashDisk(DiskRef{path, {}, nullptr}, &helper));
    ASSERT_EQ(expected[6]->contentSha1, expected[0]->contentSha1) << "the helper's sectors";
    HashPrefetch prefetch(paths, 4);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::optional<ImageHashes> got = prefetch.take(DiskRef{paths[i], {}, nullptr}, &helper);
        ASSERT_EQ(got.has_value(), expected[i].has_value()) << paths[i];
        if (!got) continue;
        EXPECT_EQ(got->sha1, expected[i]->sha1) << paths[i];
        EXPECT_EQ(got->md5, expected[i]->md5) << paths[i];
        EXPECT_EQ(got->crc32, expected[i]->crc32) << paths[i];
        EXPECT_EQ(got->contentSha1, expected[i]->contentSha1) << paths[i];
    }
    const std::optional<ImageHashes> unlisted = prefetch.take(DiskRef{paths[1], {}, nullptr}, &helper);
    ASSERT_TRUE(unlisted);
    EXPECT_EQ(unlisted->sha1, expected[1]->sha1) << "one not given ahead is hashed on the spot";
}

}  // namespace
