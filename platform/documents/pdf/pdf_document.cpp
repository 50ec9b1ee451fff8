// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_document.h"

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

namespace escp {
namespace {

// Opens a printer document or prepares an empty one in memory, then turns each rendered PDF into
// one incremental update placed after the bytes already there. Opening checks the creator string
// and reads the catalog, the path to the last page, the paper record and the list of shared
// resources. replacePagesFrom works on copies of the page tree and the shared resources, gives new
// pages fresh object numbers, writes the update and then moves the results into the members.
// keepLastPageUnderneath has to be called before the replacement it is to affect. The next free
// object number, the length and the last cross-reference position carry over from one update to
// the next.
std::string textOf(const std::string& value) { return QPDFObjectHandle::newUnicodeString(value).unparse(); }

// The time is taken in UTC, so the closing Z is right without a zone offset. The result has 17
// characters, such as D:20240131120000Z, which fit the buffer with their terminator.
std::string dateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "D:%Y%m%d%H%M%SZ", &utc);
    return text;
}

using Type = PdfObject::Type;

// The streams a page's /Contents names.
std::vector<int> contentsOf(const PdfObject& page) {
    // /Contents may be one reference or an array of them; a single reference has no items, so the
    // loop then adds nothing.
    const PdfObject& contents = page.get("/Contents");
    std::vector<int> ids;
    if (contents.is(Type::reference)) ids.push_back(contents.id);
    for (const PdfObject& part : contents.items)
        if (part.is(Type::reference)) ids.push_back(part.id);
    // A page without /Contents is blank and gives an empty list. A value that is there but names
    // no stream, even an empty array, is refused, since drawing it as blank would lose what the
    // page showed.
    if (ids.empty() && !contents.is(Type::null)) throw PdfSyntaxError("a page's contents are damaged");
    return ids;
}

// The old objects stay in the file under their numbers, so the resources are kept as references.
PdfDocument::DrawnPage drawnPageOf(PdfFile& file, const PdfObject& page) {
    PdfDocument::DrawnPage drawn;
    // The line feed keeps the last token of one part from running into the first token of the
    // next.
    for (const int part : contentsOf(page)) drawn.content += file.streamData(part) + "\n";
    const PdfObject& resources = page.get("/Resources");
    drawn.resources = resources.is(Type::null) ? "<< >>" : resources.syntax();
    PdfObject box = file.resolved(page.get("/MediaBox"));
    if (!box.is(Type::array)) throw PdfSyntaxError("a page without its paper");
    // The corners may themselves be references, so they are replaced by their values and the box
    // can be written out as plain numbers.
    for (PdfObject& corner : box.items) corner = file.resolved(corner);
    drawn.mediaBox = box.syntax();
    return drawn;
}

// Draws the form XObject placeholder stands for under everything on the page.
void drawUnder(QPDF& pdf, QPDFObjectHandle page, QPDFObjectHandle placeholder) {
    // Copies: the rendering may share its resources between pages.
    QPDFObjectHandle resources = page.getKey("/Resources");
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    QPDFObjectHandle forms = resources.getKey("/XObject");
    // The /XObject dictionary is copied as well, because a shallow copy of the resources still
    // shares the dictionaries inside it with other pages.
    forms = forms.isDictionary() ? forms.shallowCopy() : QPDFObjectHandle::newDictionary();
    forms.replaceKey("/QuorvexEarlier", placeholder);
    resources.replaceKey("/XObject", forms);
    page.replaceKey("/Resources", resources);
    // The true puts this stream before the page's own contents, so the new ink is painted over the
    // earlier page. The q and Q keep the graphics state as the page's own contents expect it.
    QPDFPageObjectHelper(page).addPageContents(QPDFObjectHandle::newStream(&pdf, "q /QuorvexEarlier Do Q\n"), true);
}

std::string reference(int id) { return std::to_string(id) + " 0 R"; }

// An empty document: a catalog and a page tree without pages, for the first update to follow.
std::string emptyDocument() {
    // The header takes 15 bytes, so the catalog starts at offset 15, the page tree at 64 and the
    // table at 117. Changing any of the text moves these offsets, which is why they are measured
    // while the bytes are built.
    std::string bytes = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    const size_t catalog = bytes.size();
    bytes += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const size_t pages = bytes.size();
    bytes += "2 0 obj\n<< /Type /Pages /Kids [ ] /Count 0 >>\nendobj\n";
    const size_t xref = bytes.size();
    char table[128];
    // A table entry must be exactly 20 bytes long, so the offsets are padded to ten digits (15
    // becomes 0000000015) and a space stands before each line feed.
    std::snprintf(table, sizeof table, "xref\n0 3\n0000000000 65535 f \n%010zu 00000 n \n%010zu 00000 n \n", catalog,
                  pages);
    bytes += table;
    bytes += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return bytes;
}

}  // namespace

// path_ is declared before file_, so it is already set when file_ is opened from it. An unfinished
// update is cut off only after readExisting has accepted the document, so a refused file is left
// as it was; length_ is taken after the cut because the next update's offsets count from it.
PdfDocument::PdfDocument(std::string path) : path_(std::move(path)), file_(path_) {
    if (!file_.exists()) {
        startAfresh();
        return;
    }
    readExisting();
    file_.dropUnfinished();
    length_ = file_.length();
}

// Defined here because the header only declares PdfSharedResources, and the unique_ptr needs the
// whole type to delete it.
PdfDocument::~PdfDocument() = default;

// Nothing reaches the disk here: the skeleton waits in memory for the first update. length_
// already counts its bytes, so that update's offsets are right once both are written together.
void PdfDocument::startAfresh() {
    skeleton_ = emptyDocument();
    length_ = skeleton_.size();
    // The leading line feed in the search skips the "xref" inside "startxref", and the 1 steps
    // over it to the keyword itself.
    xref_ = skeleton_.find("\nxref\n") + 1;
    // Objects 0, 1 and 2 are taken, so the first new object gets number 3.
    size_ = 3;
    root_ = 1;
    treeTop_ = 2;
    // The tree asks for its nodes by number, and a new document has just the empty top node.
    tree_.emplace(2, [](int id) {
        if (id != 2) throw std::runtime_error("no such page tree node");
        return PdfPageTree::Node{};
    });
    shared_ = std::make_unique<PdfSharedResources>();
}

namespace {

// Whether a node's kids are pages or nodes is told by its last kid, which is on the way to the
// last page in any case.
PdfPageTree::Node pageTreeNode(PdfFile& file, int id) {
    const PdfObject node = file.object(id);
    if (!node.is(Type::dictionary) || !node.get("/Type").isName("/Pages")) {
        throw PdfSyntaxError("its page tree is damaged");
    }
    const PdfObject& kids = node.get("/Kids");
    const PdfObject& count = node.get("/Count");
    // A kid stands for at least one page, so a count below the number of kids cannot be true. An
    // empty tree passes with 0 and 0.
    if (!kids.is(Type::array) || !count.is(Type::integer) ||
        count.integer < static_cast<long long>(kids.items.size())) {
        throw std::runtime_error("its pages are not where this printer puts them");
    }
    PdfPageTree::Node read;
    // A parent of 0 marks the top node, as no real object has that number.
    read.parent = node.get("/Parent").is(Type::reference) ? node.get("/Parent").id : 0;
    read.count = count.integer;
    for (const PdfObject& kid : kids.items) {
        if (!kid.is(Type::reference)) throw PdfSyntaxError("its page tree is damaged");
        read.kids.push_back(kid.id);
    }
    // Reading just the last kid spares a read of its siblings. A node without kids counts as one
    // that holds pages, so that pages can be hung in it directly.
    read.holdsPages = read.kids.empty() || !file.object(read.kids.back()).get("/Type").isName("/Pages");
    return read;
}

}  // namespace

// Fills the members from the file, or throws DocumentRefused with the reason. The creator is
// checked before the pages, so a foreign PDF is turned away for what it is and not for the shape
// of its page tree.
void PdfDocument::readExisting() {
    try {
        // Just the part up to the last whole update is read; the bytes of an unfinished one stay
        // out of sight until dropUnfinished cuts them off.
        opened_ = std::make_unique<PdfFile>(file_.fd(), file_.wholeLength());
        PdfFile& file = *opened_;
        const PdfObject trailer = file.trailer();  // a copy: reading earlier sections moves them
        if (!trailer.get("/Encrypt").is(Type::null)) throw DocumentRefused{"it is encrypted"};
        const PdfObject& infoReference = trailer.get("/Info");
        const PdfObject info = file.resolved(infoReference);
        const PdfObject& creator = info.get("/Creator");
        if (!creator.is(Type::string) || stringText(creator) != kDocumentCreator) {
            throw DocumentRefused{"it is not a document of this printer"};
        }
        const PdfObject& rootReference = trailer.get("/Root");
        const PdfObject root = file.resolved(rootReference);
        const PdfObject& pages = root.get("/Pages");
        // All three must be references, because later updates write the catalog, the page tree and
        // the information again under their old numbers.
        if (!rootReference.is(Type::reference) || !pages.is(Type::reference) || !infoReference.is(Type::reference)) {
            throw DocumentRefused{"its pages are not where this printer puts them"};
        }
        // Only the path to the last page is read (reading every page would make the first run
        // wait on a long document), and the last page itself.
        tree_.emplace(pages.id, [&file](int id) { return pageTreeNode(file, id); });
        pageCount_ = static_cast<size_t>(tree_->pageCount());
        // A last page of 0 means that the tree has none, which is right only when the count is 0
        // too.
        if (const int last = tree_->lastPage(); last != 0) {
            if (!file.object(last).get("/Type").isName("/Page")) throw DocumentRefused{"its last page is damaged"};
        } else if (pageCount_ != 0) {
            throw DocumentRefused{"its page tree is damaged"};
        }
        root_ = rootReference.id;
        treeTop_ = pages.id;
        info_ = infoReference.id;
        const PdfObject& size = trailer.get("/Size");
        // New objects are numbered from /Size upwards in an int, so the limit leaves at least half
        // of the range for them.
        if (!size.is(Type::integer) || size.integer <= 0 || size.integer > INT32_MAX / 2) {
            throw PdfSyntaxError("a bad trailer");
        }
        size_ = static_cast<int>(size.integer);
        readInfo(info);
    } catch (const PdfSyntaxError& e) {
        throw DocumentRefused{std::string("it is damaged (") + e.what() + ")"};
    } catch (const std::runtime_error& e) {
        throw DocumentRefused{e.what()};
    }
    xref_ = opened_->lastXref();
}

// Entries that are missing or of another type leave the member at its default, so a document
// without them can still be continued.
void PdfDocument::readInfo(const PdfObject& info) {
    if (info.get("/CreationDate").is(Type::string)) created_ = stringText(info.get("/CreationDate"));
    if (info.get("/QuorvexLayout").is(Type::string)) record_.layout = stringText(info.get("/QuorvexLayout"));
    if (info.get("/QuorvexCells").is(Type::integer)) {
        // A negative number is taken as 0, since the cast would turn it into a huge count.
        record_.cellsUsed = static_cast<size_t>(std::max<long long>(0, info.get("/QuorvexCells").integer));
    }
    const PdfObject& shared = info.get("/QuorvexShared");
    if (shared.is(Type::reference)) sharedList_ = shared.id;
    // A date written directly in the information leaves modDate_ at 0, and addInfo then gives it
    // an object of its own.
    if (info.get("/ModDate").is(Type::reference)) modDate_ = info.get("/ModDate").id;
    const PdfObject list = opened_->resolved(shared);
    shared_ = std::make_unique<PdfSharedResources>(list);
}

void PdfDocument::keepLastPageUnderneath() {
    // With five pages this is 4, and the old page is then drawn whenever replacePagesFrom is
    // called with 4. A call with 5 keeps that page and draws nothing under the new one.
    underneathAt_ = pageCount_ == 0 ? kNoPage : pageCount_ - 1;
    if (underneathAt_ == kNoPage || !opened_) return;
    try {
        const int last = tree_->lastPage();
        const PdfObject page = opened_->object(last);
        lastPage_ = drawnPageOf(*opened_, page);
        // Reading the streams above has also left their positions in opened_, where located finds
        // them when the next update lists them again.
        lastPageParts_ = {last, contentsOf(page)};
    } catch (const PdfSyntaxError& e) {
        throw DocumentRefused{std::string("its last page is damaged (") + e.what() + ")"};
    }
}

namespace {

std::string compressed(const std::string& data) {
    // compressBound gives the largest size the result can have; compress2 then sets length to the
    // real size, to which the string is cut.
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

namespace {

// The numbers the copier gave a copied page's content streams.
std::vector<int> copiedContents(QPDFObjectHandle page, PdfObjectCopier& copier) {
    QPDFObjectHandle contents = page.getKey("/Contents");
    std::vector<int> ids;
    // /Contents is one reference or an array of them, as in contentsOf, and the numbers are those
    // in this document and not in the rendering.
    if (contents.isIndirect()) ids.push_back(copier.numberOf(contents));
    if (contents.isArray()) {
        for (QPDFObjectHandle part : contents.aitems())
            if (part.isIndirect()) ids.push_back(copier.numberOf(part));
    }
    return ids;
}

// Every page has the same transparency group: shared like a resource, not written with each page.
std::vector<QPDFObjectHandle> resourcesOf(QPDF& pages, const std::vector<QPDFObjectHandle>& drawn) {
    std::vector<QPDFObjectHandle> resources;
    for (QPDFObjectHandle page : drawn) {
        resources.push_back(page.getKey("/Resources"));
        if (QPDFObjectHandle group = page.getKey("/Group"); group.isDictionary() && !group.isIndirect()) {
            page.replaceKey("/Group", pages.makeIndirectObject(group));
            // The key is read again to get the new indirect object, not the direct dictionary it
            // replaced.
            resources.push_back(page.getKey("/Group"));
        }
    }
    return resources;
}

}  // namespace

void PdfDocument::drawLastPageUnder(QPDF& pages, QPDFObjectHandle page, PdfUpdate& update, PdfObjectCopier& copier,
                                    int& next) {
    // The old page becomes a form written straight into the update. qpdf knows nothing of it, so
    // an empty placeholder stands in the rendering and is mapped to the form's number. The
    // resources can keep their references, because they are written in this document's numbering
    // already.
    const int form = next++;
    const std::string data = compressed(lastPage_.content);
    update.addStream(form,
                     " /Type /XObject /Subtype /Form /BBox " + lastPage_.mediaBox + " /Resources " +
                         lastPage_.resources + " /Filter /FlateDecode",
                     data.data(), data.size());
    QPDFObjectHandle placeholder = pages.makeIndirectObject(QPDFObjectHandle::newDictionary());
    copier.mapTo(placeholder, form);
    drawUnder(pages, page, placeholder);
}

// The members change only after writeUpdate has returned. An exception before that leaves them
// describing the document on disk, so the call can be made again.
void PdfDocument::replacePagesFrom(size_t first, const std::string& rendered, const PaperRecord& record) {
    QPDF pages;
    pages.setSuppressWarnings(true);
    pages.processMemoryFile("rendered pages", rendered.data(), rendered.size());
    std::vector<QPDFObjectHandle> drawn = pages.getAllPages();
    if (!drawn.empty()) drawn.erase(drawn.begin());  // the type samples
    PdfUpdate update(length_);
    int next = size_;
    // The page tree takes numbers for new nodes from the same counter as the pages, so no number
    // is given out twice.
    const auto newNumber = [&next] { return next++; };
    PdfObjectCopier copier(update, next);
    PdfPageTree tree = *tree_;
    PdfSharedResources shared = *shared_;
    // References from the rendering to its own catalog and page tree are led to this document's.
    copier.mapTo(pages.getRoot(), root_);
    copier.mapTo(pages.getRoot().getKey("/Pages"), tree.top());
    while (static_cast<size_t>(tree.pageCount()) > first) tree.removeLastPage();
    // The content kept by keepLastPageUnderneath stays in memory, so the earlier page is drawn
    // again each time the run replaces that sheet.
    if (first == underneathAt_ && !drawn.empty()) drawLastPageUnder(pages, drawn.front(), update, copier, next);
    shared.share(resourcesOf(pages, drawn), copier);
    PageParts lastParts = lastPageParts_;
    for (QPDFObjectHandle page : drawn) {
        const int id = next++;
        // The tree answers with the node that the page hangs in, which the copied page needs as
        // its parent.
        copier.copyPage(page, id, tree.append(id, newNumber));
        lastParts = {id, copiedContents(page, copier)};
    }
    copier.flush();
    for (const auto& [id, body] : tree.takeChanged()) update.addObject(id, body);
    // The catalog names the top of the tree, so it is written again when the tree has got a new
    // top.
    if (tree.top() != treeTop_) update.addObject(root_, "<< /Type /Catalog /Pages " + reference(tree.top()) + " >>");
    int sharedList = sharedList_;
    if (shared.changed()) {
        if (sharedList == 0) sharedList = next++;
        update.addObject(sharedList, shared.dictionary());
    }
    const std::string now = dateNow();
    const InfoNumbers info = addInfo(update, next, record, sharedList, now);
    listReachAgain(update, tree, lastParts, {root_, info.info, sharedList});
    // next is now one more than the highest number given out, and xref_ still points to the
    // section before this update.
    const PdfUpdate::Finished finished =
        update.finish({next, " /Root " + reference(root_) + " /Info " + reference(info.info), xref_});
    writeUpdate(finished.bytes);

    length_ += finished.bytes.size();
    xref_ = finished.xref;
    size_ = finished.size;
    // An object written again replaces its earlier entry, so located finds the newest copy.
    for (const auto& [id, entry] : finished.written) written_[id] = entry;
    info_ = info.info;
    modDate_ = info.modDate;
    sharedList_ = sharedList;
    if (created_.empty()) created_ = now;
    treeTop_ = tree.top();
    pageCount_ = static_cast<size_t>(tree.pageCount());
    *tree_ = std::move(tree);
    *shared_ = std::move(shared);
    lastPageParts_ = std::move(lastParts);
    record_ = record;
}

// This session's updates come after the bytes that were opened, so their entries are looked up
// first. For the rest, opened_ knows just the objects it has fetched.
std::optional<PdfEntry> PdfDocument::located(int id) const {
    if (const auto it = written_.find(id); it != written_.end()) return it->second;
    return opened_ ? opened_->entryOf(id) : std::nullopt;
}

// What a later session reads when it opens the document, listed in this update wherever the
// update does not write it anew: that session then reads this update's section and no other.
void PdfDocument::listReachAgain(PdfUpdate& update, PdfPageTree& tree, const PageParts& lastPage,
                                 const std::vector<int>& others) {
    std::vector<int> reach = tree.pathToLastLeaf();
    reach.insert(reach.end(), others.begin(), others.end());
    if (const int last = tree.lastPage(); last != 0) {
        reach.push_back(last);
        // The streams are listed only if they belong to the page that is last now; after pages
        // were removed without new ones, lastPage may describe another page.
        if (lastPage.page == last) reach.insert(reach.end(), lastPage.contents.begin(), lastPage.contents.end());
    }
    for (const int id : reach) {
        const std::optional<PdfEntry> entry = id != 0 ? located(id) : std::nullopt;
        if (!entry) continue;
        update.listAgain(id, *entry);
        // An object of type 2 lies in an object stream, so the stream has to be listed as well, or
        // the later session would search older sections for it.
        if (entry->type != 2) continue;
        const int holder = static_cast<int>(entry->where);
        if (const std::optional<PdfEntry> stream = located(holder)) update.listAgain(holder, *stream);
    }
}

std::string PdfDocument::infoBody(const PaperRecord& record, int sharedList, int modDate,
                                  const std::string& now) const {
    // Before the first update created_ is empty and the time of that update stands for it; later
    // updates repeat the first date.
    return "<< /Creator " + textOf(kDocumentCreator) + " /CreationDate " + textOf(created_.empty() ? now : created_) +
           " /ModDate " + reference(modDate) + " /QuorvexLayout " + textOf(record.layout) + " /QuorvexCells " +
           std::to_string(record.cellsUsed) +
           (sharedList != 0 ? " /QuorvexShared " + reference(sharedList) : std::string()) + " >>";
}

// The modification date is an object of its own, so that a session that leaves the rest of the
// information as it was writes only the date again.
PdfDocument::InfoNumbers PdfDocument::addInfo(PdfUpdate& update, int& next, const PaperRecord& record, int sharedList,
                                              const std::string& now) {
    // Braces are evaluated from left to right, so in a new document the information gets the lower
    // number. Numbers that exist already are used again.
    InfoNumbers numbers{info_ != 0 ? info_ : next++, modDate_ != 0 ? modDate_ : next++};
    update.addObject(numbers.modDate, textOf(now));
    const std::string body = infoBody(record, sharedList, numbers.modDate, now);
    // Both texts are built with the same now, so the time alone makes no difference; a change of
    // layout, cells or shared list does.
    if (info_ == 0 || modDate_ == 0 || body != infoBody(record_, sharedList_, modDate_, now)) {
        update.addObject(numbers.info, body);
    }
    return numbers;
}

// The first update of a new document goes out together with the skeleton, so no file without pages
// appears in between. The skeleton is cleared last, which keeps it for another try if create
// throws.
void PdfDocument::writeUpdate(const std::string& update) {
    if (file_.exists()) {
        file_.append(update);
    } else {
        file_.create(skeleton_ + update);
    }
    skeleton_.clear();
}

}  // namespace escp
