// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_document.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <stdexcept>

#include "platform/documents/pdf/pdf_object_copier.h"
#include "platform/documents/pdf/pdf_shared_resources.h"
#include "platform/documents/pdf/pdf_update.h"
#include "platform/documents/staging/staged_files.h"

namespace escp {
namespace {

std::string textOf(const std::string& value) { return QPDFObjectHandle::newUnicodeString(value).unparse(); }

std::string dateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "D:%Y%m%d%H%M%SZ", &utc);
    return text;
}

// The old objects stay in the file under their numbers, so the resources are kept as references.
PdfDocument::DrawnPage drawnPageOf(QPDFObjectHandle page) {
    PdfDocument::DrawnPage drawn;
    for (QPDFObjectHandle stream : QPDFPageObjectHelper(page).getPageContents()) {
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        drawn.content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        drawn.content += '\n';
    }
    QPDFObjectHandle resources = page.getKey("/Resources");
    drawn.resources = resources.isNull() ? "<< >>" : resources.unparse();
    drawn.mediaBox = page.getKey("/MediaBox").unparseResolved();
    return drawn;
}

// Draws the form XObject placeholder stands for under everything on the page.
void drawUnder(QPDF& pdf, QPDFObjectHandle page, QPDFObjectHandle placeholder) {
    // Copies: the rendering may share its resources between pages.
    QPDFObjectHandle resources = page.getKey("/Resources");
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    QPDFObjectHandle forms = resources.getKey("/XObject");
    forms = forms.isDictionary() ? forms.shallowCopy() : QPDFObjectHandle::newDictionary();
    forms.replaceKey("/QuorvexEarlier", placeholder);
    resources.replaceKey("/XObject", forms);
    page.replaceKey("/Resources", resources);
    QPDFPageObjectHelper(page).addPageContents(QPDFObjectHandle::newStream(&pdf, "q /QuorvexEarlier Do Q\n"), true);
}

std::string reference(int id) { return std::to_string(id) + " 0 R"; }

// An empty document: a catalog and a page tree without pages, for the first update to follow.
std::string emptyDocument() {
    std::string bytes = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    const size_t catalog = bytes.size();
    bytes += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const size_t pages = bytes.size();
    bytes += "2 0 obj\n<< /Type /Pages /Kids [ ] /Count 0 >>\nendobj\n";
    const size_t xref = bytes.size();
    char table[128];
    std::snprintf(table, sizeof table, "xref\n0 3\n0000000000 65535 f \n%010zu 00000 n \n%010zu 00000 n \n", catalog,
                  pages);
    bytes += table;
    bytes += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return bytes;
}

// Where the file's last cross-reference section starts, from its closing lines.
uint64_t lastXrefOffset(int fd, uint64_t length) {
    char tail[1024];
    const uint64_t start = length > sizeof tail ? length - sizeof tail : 0;
    const ssize_t n = pread(fd, tail, static_cast<size_t>(length - start), static_cast<off_t>(start));
    const std::string text(tail, n > 0 ? static_cast<size_t>(n) : 0);
    const size_t at = text.rfind("startxref");
    if (at == std::string::npos) throw DocumentRefused{"it has no end (a damaged PDF)"};
    return std::strtoull(text.c_str() + at + 9, nullptr, 10);
}

void writeAll(int fd, const char* data, size_t length, const std::string& path) {
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(n < 0 ? errno : ENOSPC));
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// The kernel copies (or shares, on file systems that can) the old bytes; read and write where
// it cannot.
void copyBytes(int from, int to, uint64_t length, const std::string& path) {
    off_t in = 0;
    while (static_cast<uint64_t>(in) < length) {
        const ssize_t n = copy_file_range(from, &in, to, nullptr, static_cast<size_t>(length - in), 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) break;
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(n < 0 ? errno : EIO));
    }
    char buffer[65536];
    while (static_cast<uint64_t>(in) < length) {
        const ssize_t n = pread(from, buffer, std::min<uint64_t>(sizeof buffer, length - in), in);
        if (n <= 0) throw std::runtime_error("cannot read the document before " + path);
        writeAll(to, buffer, static_cast<size_t>(n), path);
        in += n;
    }
}

}  // namespace

// The document as it was opened stays readable for the session: the nodes of its page tree
// are read from it when an update first needs them.
struct PdfDocument::Opened {
    void* mapped = MAP_FAILED;
    size_t length = 0;
    QPDF pdf;
    ~Opened() {
        if (mapped != MAP_FAILED) munmap(mapped, length);
    }
};

PdfDocument::PdfDocument(std::string path) : path_(std::move(path)) {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || status.st_size == 0) {
        if (fd >= 0) close(fd);
        startAfresh();
        return;
    }
    committed_ = fd;
    length_ = static_cast<uint64_t>(status.st_size);
    try {
        readExisting(fd);
    } catch (...) {
        close(fd);  // no destructor runs for an object whose constructor throws
        throw;
    }
}

PdfDocument::~PdfDocument() {
    if (committed_ >= 0) close(committed_);
}

void PdfDocument::startAfresh() {
    skeleton_ = emptyDocument();
    length_ = skeleton_.size();
    xref_ = skeleton_.find("\nxref\n") + 1;
    size_ = 3;
    root_ = 1;
    treeTop_ = 2;
    tree_.emplace(2, [](int id) {
        if (id != 2) throw std::runtime_error("no such page tree node");
        return PdfPageTree::Node{};
    });
    shared_ = std::make_unique<PdfSharedResources>();
}

namespace {

PdfPageTree::Node pageTreeNode(QPDF& pdf, int id) {
    QPDFObjectHandle node = pdf.getObjectByID(id, 0);
    if (!node.isDictionary() || !node.getKey("/Type").isNameAndEquals("/Pages")) {
        throw std::runtime_error("its page tree is damaged");
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    QPDFObjectHandle count = node.getKey("/Count");
    if (!kids.isArray() || !count.isInteger() || count.getIntValue() < kids.getArrayNItems()) {
        throw std::runtime_error("its pages are not where this printer puts them");
    }
    PdfPageTree::Node read;
    read.parent = node.getKey("/Parent").isIndirect() ? node.getKey("/Parent").getObjectID() : 0;
    read.count = count.getIntValue();
    for (QPDFObjectHandle kid : kids.aitems()) {
        if (!kid.isIndirect()) throw std::runtime_error("its page tree is damaged");
        read.kids.push_back(kid.getObjectID());
    }
    read.holdsPages = read.kids.empty() || !kids.getArrayItem(0).getKey("/Type").isNameAndEquals("/Pages");
    return read;
}

}  // namespace

void PdfDocument::readExisting(int fd) {
    // Read from memory: qpdf reading the file itself seeks once for every object it looks at.
    opened_ = std::make_unique<Opened>();
    opened_->mapped = mmap(nullptr, length_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (opened_->mapped == MAP_FAILED) throw std::runtime_error("cannot read " + path_ + ": " + std::strerror(errno));
    opened_->length = length_;
    QPDF& pdf = opened_->pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    try {
        pdf.processMemoryFile(path_.c_str(), static_cast<const char*>(opened_->mapped), length_);
        if (pdf.isEncrypted()) throw DocumentRefused{"it is encrypted"};
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        QPDFObjectHandle creator = info.isDictionary() ? info.getKey("/Creator") : QPDFObjectHandle::newNull();
        if (!creator.isString() || creator.getUTF8Value() != kDocumentCreator) {
            throw DocumentRefused{"it is not a document of this printer"};
        }
        QPDFObjectHandle root = trailer.getKey("/Root");
        QPDFObjectHandle pages = root.getKey("/Pages");
        if (!root.isIndirect() || !pages.isIndirect() || !info.isIndirect()) {
            throw DocumentRefused{"its pages are not where this printer puts them"};
        }
        // Only the path to the last page is read (reading every page would make the first run
        // wait on a long document); the last page, which a later update may draw on again, too.
        tree_.emplace(pages.getObjectID(), [&pdf](int id) { return pageTreeNode(pdf, id); });
        pageCount_ = static_cast<size_t>(tree_->pageCount());
        if (const int last = tree_->lastPage(); last != 0) {
            QPDFObjectHandle page = pdf.getObjectByID(last, 0);
            if (!page.isPageObject()) throw DocumentRefused{"its last page is damaged"};
            lastPage_ = drawnPageOf(page);
        } else if (pageCount_ != 0) {
            throw DocumentRefused{"its page tree is damaged"};
        }
        root_ = root.getObjectID();
        treeTop_ = pages.getObjectID();
        info_ = info.getObjectID();
        size_ = static_cast<int>(trailer.getKey("/Size").getIntValueAsInt());
        if (info.getKey("/CreationDate").isString()) created_ = info.getKey("/CreationDate").getStringValue();
        if (info.getKey("/QuorvexLayout").isString()) record_.layout = info.getKey("/QuorvexLayout").getUTF8Value();
        if (info.getKey("/QuorvexCells").isInteger()) {
            record_.cellsUsed = static_cast<size_t>(std::max<long long>(0, info.getKey("/QuorvexCells").getIntValue()));
        }
        QPDFObjectHandle shared = info.getKey("/QuorvexShared");
        if (shared.isIndirect()) sharedList_ = shared.getObjectID();
        if (info.getKey("/ModDate").isIndirect()) modDate_ = info.getKey("/ModDate").getObjectID();
        shared_ = std::make_unique<PdfSharedResources>(shared);
        if (pdf.anyWarnings()) throw DocumentRefused{"it is damaged"};
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password) throw DocumentRefused{"it is encrypted"};
        throw DocumentRefused{std::string("it is damaged (") + e.getMessageDetail() + ")"};
    } catch (const std::logic_error& e) {
        throw DocumentRefused{std::string("it is damaged (") + e.what() + ")"};
    } catch (const std::runtime_error& e) {
        throw DocumentRefused{e.what()};
    }
    xref_ = lastXrefOffset(fd, length_);
}

namespace {

std::string compressed(const std::string& data) {
    uLongf length = compressBound(data.size());
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                  data.size(), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("cannot compress a page");
    }
    out.resize(length);
    return out;
}

}  // namespace

void PdfDocument::replacePagesFrom(size_t first, const std::string& rendered, const PaperRecord& record) {
    QPDF pages;
    pages.setSuppressWarnings(true);
    pages.processMemoryFile("rendered pages", rendered.data(), rendered.size());
    std::vector<QPDFObjectHandle> drawn = pages.getAllPages();
    if (!drawn.empty()) drawn.erase(drawn.begin());  // the type samples
    PdfUpdate update(length_);
    int next = size_;
    const auto newNumber = [&next] { return next++; };
    PdfObjectCopier copier(update, next);
    PdfPageTree tree = *tree_;
    PdfSharedResources shared = *shared_;
    copier.mapTo(pages.getRoot(), root_);
    copier.mapTo(pages.getRoot().getKey("/Pages"), tree.top());
    while (static_cast<size_t>(tree.pageCount()) > first) tree.removeLastPage();
    if (first == underneathAt_ && !drawn.empty()) {
        const int form = next++;
        const std::string data = compressed(lastPage_.content);
        update.addStream(form,
                         " /Type /XObject /Subtype /Form /BBox " + lastPage_.mediaBox + " /Resources " +
                             lastPage_.resources + " /Filter /FlateDecode",
                         data.data(), data.size());
        QPDFObjectHandle placeholder = pages.makeIndirectObject(QPDFObjectHandle::newDictionary());
        copier.mapTo(placeholder, form);
        drawUnder(pages, drawn.front(), placeholder);
    }
    std::vector<QPDFObjectHandle> resources;
    for (QPDFObjectHandle page : drawn) {
        resources.push_back(page.getKey("/Resources"));
        // Every page has the same transparency group: shared like a resource, not written with each page.
        if (QPDFObjectHandle group = page.getKey("/Group"); group.isDictionary() && !group.isIndirect()) {
            page.replaceKey("/Group", pages.makeIndirectObject(group));
            resources.push_back(page.getKey("/Group"));
        }
    }
    shared.share(resources, copier);
    for (QPDFObjectHandle page : drawn) {
        const int id = next++;
        copier.copyPage(page, id, tree.append(id, newNumber));
    }
    copier.flush();
    for (const auto& [id, body] : tree.takeChanged()) update.addObject(id, body);
    if (tree.top() != treeTop_) update.addObject(root_, "<< /Type /Catalog /Pages " + reference(tree.top()) + " >>");
    int sharedList = sharedList_;
    if (shared.changed()) {
        if (sharedList == 0) sharedList = next++;
        update.addObject(sharedList, shared.dictionary());
    }
    const std::string now = dateNow();
    const InfoNumbers info = addInfo(update, next, record, sharedList, now);
    const PdfUpdate::Finished finished =
        update.finish({next, " /Root " + reference(root_) + " /Info " + reference(info.info), xref_});
    writeDocument(finished.bytes);

    length_ += finished.bytes.size();
    xref_ = finished.xref;
    size_ = finished.size;
    info_ = info.info;
    modDate_ = info.modDate;
    sharedList_ = sharedList;
    if (created_.empty()) created_ = now;
    treeTop_ = tree.top();
    pageCount_ = static_cast<size_t>(tree.pageCount());
    *tree_ = std::move(tree);
    *shared_ = std::move(shared);
    record_ = record;
}

std::string PdfDocument::infoBody(const PaperRecord& record, int sharedList, int modDate,
                                  const std::string& now) const {
    return "<< /Creator " + textOf(kDocumentCreator) + " /CreationDate " + textOf(created_.empty() ? now : created_) +
           " /ModDate " + reference(modDate) + " /QuorvexLayout " + textOf(record.layout) + " /QuorvexCells " +
           std::to_string(record.cellsUsed) +
           (sharedList != 0 ? " /QuorvexShared " + reference(sharedList) : std::string()) + " >>";
}

// The modification date is an object of its own, so that a session that leaves the rest of the
// information as it was writes only the date again.
PdfDocument::InfoNumbers PdfDocument::addInfo(PdfUpdate& update, int& next, const PaperRecord& record, int sharedList,
                                              const std::string& now) {
    InfoNumbers numbers{info_ != 0 ? info_ : next++, modDate_ != 0 ? modDate_ : next++};
    update.addObject(numbers.modDate, textOf(now));
    const std::string body = infoBody(record, sharedList, numbers.modDate, now);
    if (info_ == 0 || modDate_ == 0 || body != infoBody(record_, sharedList_, modDate_, now)) {
        update.addObject(numbers.info, body);
    }
    return numbers;
}

void PdfDocument::writeDocument(const std::string& update) {
    StagedFiles staged(path_);
    const int fd = staged.create(path_);
    if (committed_ >= 0) {
        copyBytes(committed_, fd, length_, path_);
    } else {
        writeAll(fd, skeleton_.data(), skeleton_.size(), path_);
    }
    writeAll(fd, update.data(), update.size(), path_);
    const int kept = dup(fd);
    if (kept < 0) throw std::runtime_error("cannot keep " + path_ + ": " + std::strerror(errno));
    try {
        staged.commit();
    } catch (...) {
        close(kept);
        throw;
    }
    if (committed_ >= 0) close(committed_);
    committed_ = kept;
    skeleton_.clear();
}

}  // namespace escp
