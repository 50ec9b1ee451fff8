// SPDX-License-Identifier: MIT
#include "host/catalogue/store/catalogue_queries.h"

#include <algorithm>
#include <map>
#include <set>

#include "host/catalogue/store/catalogue_store.h"

namespace {

// PostgreSQL has no GLOB: the same pattern as an anchored regular expression.
std::string regexOfGlob(const std::string& glob) {
    // GLOB matches a whole value, while a regular expression may match any part of it, so both
    // ends are anchored: "a*.tx?" becomes "^a.*\.tx.$".
    std::string regex = "^";
    bool inSet = false;
    for (const char c : glob) {
        if (inSet) {
            // Inside a set only the backslash needs escaping; ranges such as a-z mean the same in
            // both notations and pass through as they are.
            regex += c == '\\' ? std::string("\\\\") : std::string(1, c);
            inSet = c != ']';
        } else if (c == '*') {
            regex += ".*";
        } else if (c == '?') {
            regex += '.';
        } else if (c == '[') {
            regex += '[';
            inSet = true;
        } else {
            // Characters that are plain in a glob but special in a regular expression get a
            // backslash, so the dot of "a.txt" matches just a dot.
            if (std::string(".^$+(){}|\\]").find(c) != std::string::npos) regex += '\\';
            regex += c;
        }
    }
    // A set still open at the end of the pattern is closed here: "[ab" becomes "^[ab]$".
    return regex + (inSet ? "]$" : "$");
}

std::string text(const SqlValue& value) { return value.value_or(""); }

// NULL counts as 0. Text that does not begin with a number makes stoull throw, so this is for
// integer columns only.
uint64_t count(const SqlValue& value) { return value ? std::stoull(*value) : 0; }

}  // namespace

std::vector<FoundFile> findFiles(SqlConnection& connection, const std::string& pattern) {
    const bool sqlite = connection.dialect() == SqlDialect::sqlite;
    const std::string match = sqlite ? " GLOB $1" : " ~ $1";
    // The first half finds files by either name, one result for each file; the second finds disks
    // by label or title and leaves the path empty. Sorting by source and then path puts a disk's
    // own match ahead of its files. All four comparisons share the one parameter.
    const std::string sql =
        "SELECT source, COALESCE(title, label, ''), path FROM files JOIN disks ON disks.id = files.disk"
        " WHERE name_folded" +
        match + " OR original_folded" + match +
        " UNION ALL SELECT source, COALESCE(title, label, ''), '' FROM disks"
        " WHERE lower(label)" +
        match + " OR lower(title)" + match + " ORDER BY 1, 3";
    // The pattern is folded because the columns it is compared with hold folded or lower-case
    // text.
    const std::string folded = foldedName(pattern);
    std::vector<FoundFile> found;
    for (const SqlRow& row : connection.run(sql, {sqlite ? folded : regexOfGlob(folded)}))
        found.push_back(FoundFile{text(row[0]), text(row[1]), text(row[2])});
    return found;
}

std::vector<DiskGroup> sameContentGroups(SqlConnection& connection) {
    std::vector<DiskGroup> groups;
    std::string hash;
    for (const SqlRow& row :
         connection.run("SELECT content_sha1, source FROM disks WHERE content_sha1 IN (SELECT content_sha1 FROM disks"
                        " WHERE content_sha1 IS NOT NULL GROUP BY content_sha1 HAVING count(*) > 1) ORDER BY 1, 2")) {
        // The rows come sorted by hash, so equal hashes are neighbours and a change of hash starts
        // the next group.
        if (groups.empty() || text(row[0]) != hash) groups.emplace_back();
        hash = text(row[0]);
        groups.back().push_back(text(row[1]));
    }
    return groups;
}

// Groups disks that list the same paths and sizes though their contents differ or are not known.
// The join yields no row for a disk without files, so empty disks are not grouped with one
// another.
std::vector<DiskGroup> sameFilesGroups(SqlConnection& connection) {
    struct Disk {
        std::string source, content, files;
    };
    std::map<std::string, Disk> disks;  // by id
    for (const SqlRow& row : connection.run(
             "SELECT disks.id, source, content_sha1, path, files.size FROM disks JOIN files ON files.disk = disks.id"
             " ORDER BY disks.id, path")) {
        Disk& disk = disks[text(row[0])];
        disk.source = text(row[1]);
        disk.content = text(row[2]);
        // Builds one text out of the disk's whole file list. The query sorts by path within a
        // disk, so two disks with the same paths and sizes get equal texts, which then serve as
        // the map's key.
        disk.files += text(row[3]) + '\t' + text(row[4]) + '\n';
    }
    std::map<std::string, std::set<std::pair<std::string, std::string>>> byFiles;  // (source, content)
    // The members form a set, so entries with the same source and content hash count once.
    for (const auto& [id, disk] : disks) byFiles[disk.files].insert({disk.source, disk.content});
    std::vector<DiskGroup> groups;
    for (const auto& [files, members] : byFiles) {
        std::set<std::string> contents;
        for (const auto& member : members) contents.insert(member.second);
        // A lone disk is no group, and disks that all share one known hash are left to
        // sameContentGroups. Hashes {h1, h2} keep the group and {h1} drops it; {""} keeps it,
        // since an empty hash means the content is not known to be equal.
        if (members.size() < 2 || (contents.size() == 1 && !contents.begin()->empty())) continue;
        DiskGroup& group = groups.emplace_back();
        for (const auto& member : members) group.push_back(member.first);
    }
    // The map is ordered by file list, which means nothing to a reader; sorting orders the groups
    // by their first source instead.
    std::sort(groups.begin(), groups.end());
    return groups;
}

namespace {

// The indexes follow the column order of the SELECT in forEachDisk, with the id at 0, so the two
// must change together. Fields that query does not select, such as inDat and the unpacked hashes,
// keep their defaults.
CatalogueRow rowOf(const SqlRow& row) {
    CatalogueRow disk;
    disk.source = text(row[1]);
    disk.system = text(row[2]);
    disk.label = text(row[3]);
    disk.title = text(row[4]);
    // A NULL file count stands for a disk that was not read, so the summary stays absent rather
    // than becoming all zeros.
    if (row[5]) disk.summary = DiskSummary{count(row[5]), count(row[6]), count(row[7]), text(row[8])};
    // The image size decides whether there are hashes at all; a single hash that is NULL becomes
    // an empty string.
    if (row[9]) {
        ImageHashes& hashes = disk.hashes.emplace();
        hashes.imageBytes = count(row[9]);
        hashes.crc32 = text(row[10]);
        hashes.md5 = text(row[11]);
        hashes.sha1 = text(row[12]);
        hashes.contentSha1 = text(row[13]);
    }
    disk.labelledAt = text(row[14]);
    disk.error = text(row[15]);
    return disk;
}

}  // namespace

void forEachDisk(SqlConnection& connection, const std::function<void(const CatalogueRow&)>& take) {
    const auto disks = connection.run(
        "SELECT id, source, system, label, title, files, bytes_used, bytes_free, newest, image_bytes, crc32, md5,"
        " sha1, content_sha1, labelled_at, error FROM disks ORDER BY source");
    for (const SqlRow& row : disks) {
        // Files are fetched by a query of their own for each disk, so the file list of only one
        // disk at a time is built into a row.
        CatalogueRow disk = rowOf(row);
        for (const SqlRow& file : connection.run(
                 "SELECT path, name, original_name, size, modified, is_folder FROM files WHERE disk = $1 ORDER BY path",
                 {row[0]}))
            disk.files.push_back(CatalogueFile{text(file[0]), text(file[1]), text(file[2]), count(file[3]),
                                               text(file[4]), file[5] == "1"});
        // The row lives only until the call returns, so a callback that wants to keep it must copy
        // it.
        take(disk);
    }
}
