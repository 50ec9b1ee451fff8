// SPDX-License-Identifier: MIT
#include "host/catalogue/catalogue_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/unique_fd.h"

namespace {

// Enough for a page's head and for its end with the largest totals.
constexpr size_t kEdgeBytes = 4096;

// Reads errno, so it has to be called straight after the failed system call, before another call
// can change it.
std::string systemError(const std::string& path) { return path + ": " + std::strerror(errno); }

// A failed read gives an empty string and a short one gives just the bytes that came. The head and
// tail tests in insertionPoint then find no match in an empty text, so an unreadable file is
// refused rather than written to.
std::string readAt(int fd, uint64_t offset, size_t length) {
    std::string bytes(length, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), length, static_cast<off_t>(offset));
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

bool writeAt(int fd, uint64_t offset, const std::string& bytes) {
    // pwrite may take only part of the bytes, so the loop goes on from where it stopped. An empty
    // text makes no call and counts as written.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Where the rows go in an existing file: its end, or for a page where its end begins, with
// the totals read from it. npos when the file is not a catalogue of the format.
struct Insertion {
    uint64_t at = 0;
    HtmlTotals totals;
    bool olderCsv = false;  // a CSV catalogue of an earlier version, written on in its columns
};

std::optional<Insertion> insertionPoint(int fd, uint64_t size, CatalogueFormat format) {
    const std::string head = readAt(fd, 0, kEdgeBytes);
    if (!hasCatalogueHead(format, head)) return std::nullopt;
    // A file of 4096 bytes or less is read whole again as its own tail. One of 10000 bytes has its
    // tail read from 5904.
    const uint64_t tailStart = size > kEdgeBytes ? size - kEdgeBytes : 0;
    const std::string tail = readAt(fd, tailStart, static_cast<size_t>(size - tailStart));
    if (format == CatalogueFormat::csv) {
        // A last line without its line end was cut short, and a row appended there would run into
        // it.
        if (!tail.ends_with("\r\n")) return std::nullopt;
        return Insertion{size, {}, isOlderCsvCatalogue(head)};
    }
    if (format == CatalogueFormat::jsonl) {
        if (!tail.ends_with("}\n")) return std::nullopt;
        return Insertion{size, {}};
    }
    // htmlText escapes every '<' in a row's values, so a disk's label or file name cannot supply
    // this tag.
    const size_t end = tail.rfind("</tbody>\n");
    if (end == std::string::npos) return std::nullopt;
    const std::optional<HtmlTotals> totals = htmlTotalsOf(tail.substr(end));
    if (!totals) return std::nullopt;
    // The end was found within the tail, so its place in the file is the sum: with the tail from
    // 5904 and the end at 3700 in it, the rows go in at 9604.
    return Insertion{tailStart + end, *totals};
}

// Changes the insertion's totals as it goes: they start as the ones read from the file and grow by
// each row, so the new page end covers old and new rows alike.
std::string rowsText(CatalogueFormat format, const std::vector<CatalogueRow>& rows, Insertion& insertion) {
    std::string text;
    HtmlTotals& totals = insertion.totals;
    for (const CatalogueRow& row : rows) {
        text += insertion.olderCsv ? olderCsvLine(row) : rowText(format, row);
        addToTotals(totals, row);
    }
    return format == CatalogueFormat::html ? text + htmlEnd(totals) : text;
}

std::string addToNewFile(int fd, const std::string& path, CatalogueFormat format,
                         const std::vector<CatalogueRow>& rows) {
    std::string text = emptyCatalogue(format);
    // The text grows in memory and is written once at the end. With no rows it is just the empty
    // catalogue, which for JSON Lines is no bytes at all.
    for (const CatalogueRow& row : rows) text = withRowAdded(format, text, row);
    return writeAt(fd, 0, text) ? std::string() : systemError(path);
}

}  // namespace

std::string catalogueFileRefusal(const std::string& path, CatalogueFormat format) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the
    // S_ISREG test below then turns the pipe down.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // A missing file is no refusal, since addCatalogueRows creates it.
    if (!fd.valid()) return errno == ENOENT ? std::string() : systemError(path);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return path + " is not a file";
    if (info.st_size == 0 || insertionPoint(fd.get(), static_cast<uint64_t>(info.st_size), format)) return {};
    return path + " is not one of quorvex's " + catalogueFormatName(format) + " catalogues; it is left alone";
}

std::string addCatalogueRows(const std::string& path, CatalogueFormat format, const std::vector<CatalogueRow>& rows) {
    // There is no O_TRUNC, as the rows already in the file must survive the open.
    const UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
    if (!fd.valid()) return systemError(path);
    ::flock(fd.get(), LOCK_EX);
    struct stat info {};
    // The size is taken after the lock is asked for, so that it counts the rows a session holding
    // the lock before has added.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return path + " is not a file";
    const auto size = static_cast<uint64_t>(info.st_size);
    if (size == 0) return addToNewFile(fd.get(), path, format, rows);
    // The file may have changed since catalogueFileRefusal looked at it, so its head and tail are
    // examined again here.
    std::optional<Insertion> insertion = insertionPoint(fd.get(), size, format);
    if (!insertion) return path + " is no catalogue any more; it is left alone";
    const std::string text = rowsText(format, rows, *insertion);
    // For a page the new rows overwrite the old end and a new end follows them. The truncation
    // then makes the file stop exactly where the new text does.
    if (!writeAt(fd.get(), insertion->at, text) ||
        ::ftruncate(fd.get(), static_cast<off_t>(insertion->at + text.size())) != 0)
        return systemError(path);
    return {};
}
