// SPDX-License-Identifier: MIT
// The label a drive shows: made from the disk's file name, or the volume's own.
#include "platform/drives/disk_title.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins down how a drive's label is derived from the reference to its disk. One table feeds paths
// and archive members to fileNameStem; the later tests pass a DiskListing through applyDiskTitle,
// which rewrites the label in place as the chosen DiskTitle demands. The dat title also asks a
// namer that is set outside the listing, so the test that sets it has to clear it again.
TEST(DiskTitle, TheStemIsTheLastNameWithoutCompressionOrExtension) {
    // The member counts if there is one, else the host path. A compression suffix goes first, then
    // one extension: Game.IMG.GZ becomes Game.IMG, then Game, while disk.v1.img keeps its .v1.
    const struct {
        DiskRef disk;
        const char* stem;
    } cases[] = {
        {{"box/wing-commander-2.img", ""}, "wing-commander-2"},
        {{"box/Game.IMG.GZ", ""}, "Game"},
        {{"old.ima.xz", ""}, "old"},
        {{"disk.v1.img", ""}, "disk.v1"},
        {{"noextension", ""}, "noextension"},
        {{"/images/.hidden", ""}, ".hidden"},
        {{"box.zip", "games/disk042.img"}, "disk042"},
        {{"box.zip", "disk7.dsk.bz2"}, "disk7"},
        {{"shelf/Utilities/", ""}, "Utilities"},
        {{"shelf/Utilities/.", ""}, "Utilities"},
        {{"/dev/fd0", ""}, "fd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileNameStem(c.disk), c.stem) << c.disk.hostPath << " " << c.disk.member;
}

DiskListing listingWithLabel(bool hasLabel, const std::string& label) {
    DiskListing listing;
    listing.hasLabel = hasLabel;
    listing.label = label;
    return listing;
}

TEST(DiskTitle, EachTitleTakesTheLabelFromWhereItSays) {
    const DiskRef named{"box/wing-commander-2.img", ""};
    // Without .img this stem is three blanks, which give no label.
    const DiskRef unnamed{"box/   .img", ""};
    const struct {
        const char* what;
        DiskTitle title;
        DiskRef disk;
        DiskListing before;
        bool hasLabel;
        const char* label;
    } cases[] = {
        {"volume keeps a label", DiskTitle::volume, named, listingWithLabel(true, "GAMES      "), true, "GAMES      "},
        {"volume keeps no label", DiskTitle::volume, named, listingWithLabel(false, ""), false, ""},
        {"file replaces a label, cut to 11", DiskTitle::fileName, named, listingWithLabel(true, "GAMES      "), true,
         "WING-COMMAN"},
        {"file gives one to a disk without", DiskTitle::fileName, named, listingWithLabel(false, ""), true,
         "WING-COMMAN"},
        {"auto keeps a label", DiskTitle::automatic, named, listingWithLabel(true, "GAMES      "), true, "GAMES      "},
        {"auto falls back to the name", DiskTitle::automatic, named, listingWithLabel(false, ""), true, "WING-COMMAN"},
        {"auto takes a blank label for none", DiskTitle::automatic, named, listingWithLabel(true, "           "), true,
         "WING-COMMAN"},
        {"a name that gives no label leaves the disk's", DiskTitle::fileName, unnamed, listingWithLabel(false, ""),
         false, ""},
    };
    for (const auto& c : cases) {
        // applyDiskTitle edits the listing it is given, so each case works on a copy.
        DiskListing listing = c.before;
        applyDiskTitle(c.title, c.disk, listing);
        EXPECT_EQ(listing.hasLabel, c.hasLabel) << c.what;
        EXPECT_EQ(listing.label, c.label) << c.what;
    }
}

// An empty answer means that the namer does not know the disk; its label is then left alone.
std::string namedByTheHost(const DiskRef& disk) { return disk.hostPath == "sq3.img" ? "Space Quest III (1989)" : ""; }

TEST(DiskTitle, ADatsNameHeadsTheDiskItNamesAndTheVolumeLabelTheRest) {
    setDiskNamer(namedByTheHost);
    DiskListing named, unnamed;
    named.hasLabel = unnamed.hasLabel = true;
    named.label = unnamed.label = "DISK1      ";
    applyDiskTitle(DiskTitle::dat, DiskRef{"sq3.img", {}, nullptr}, named);
    applyDiskTitle(DiskTitle::dat, DiskRef{"other.img", {}, nullptr}, unnamed);
    // Cleared before the checks, so no later test in this process sees this namer.
    setDiskNamer(nullptr);
    EXPECT_EQ(named.label, "SPACE QUEST");
    EXPECT_EQ(unnamed.label, "DISK1      ");
}

TEST(DiskTitle, AShortNameIsPaddedAndDosCharactersAreKept) {
    DiskListing listing;
    // The UTF-8 pair C3 A9 is one letter and becomes the single byte 90h. The name then has six
    // characters, so five blanks follow.
    applyDiskTitle(DiskTitle::fileName, {"x/caf\xC3\xA9 2.img", ""}, listing);
    EXPECT_EQ(listing.label, "CAF\x90 2     ") << "upper case in code page 437, blank-filled to 11";
}

}  // namespace
