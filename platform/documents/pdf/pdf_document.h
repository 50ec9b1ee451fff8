// SPDX-License-Identifier: MIT
// A PDF document on disk that grows by incremental updates: a print run's pages are appended
// (or replace the last few, which the run went on drawing) without the old pages being read,
// drawn or copied. Opening it reads its last cross-reference section and the path to its last
// page; each update lists those objects again, so that the next session reads no further back.
// The pages hang in a balanced tree and the fonts are shared with the earlier sessions', so
// what a session reads and writes does not grow with the document.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/documents/pdf/pdf_document_file.h"
#include "platform/documents/pdf/pdf_file.h"
#include "platform/documents/pdf/pdf_page_tree.h"
#include "platform/paper/paper_record.h"

class QPDF;
class QPDFObjectHandle;

namespace escp {

inline constexpr const char* kDocumentCreator = "Quorvex virtual ESC/P printer";

class PdfDocument {
public:
    // Continues the document of this printer at path; no file, or an empty one, starts afresh.
    // Throws DocumentRefused for a file that is not one of this printer's or is damaged.
    // What the last page was drawn with: its content, resources and paper.
    struct DrawnPage {
        std::string content;
        std::string resources;
        std::string mediaBox;
    };

    // An update left unfinished by a session that was stopped mid-append is dropped: hold the
    // document's lock.
    explicit PdfDocument(std::string path);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    size_t pageCount() const { return pageCount_; }
    // The bytes of the document as this session last read or wrote it.
    uint64_t length() const { return length_; }
    const PaperRecord& record() const { return record_; }

    // The document keeps its pages before first; the pages of rendered (a whole PDF in memory,
    // as renderPdfSheets writes it with its type samples first, which are not copied) follow them. Throws std::runtime_error when it cannot be written; the
    // document on disk is then the one before.
    void replacePagesFrom(size_t first, const std::string& rendered, const PaperRecord& record);
    // The document's last page as it is now is drawn under whatever page replaces it, so that
    // a sheet partly used by an earlier session keeps its labels.
    // Throws DocumentRefused when that page cannot be read.
    void keepLastPageUnderneath();

private:
    static constexpr size_t kNoPage = static_cast<size_t>(-1);
    void startAfresh();
    void readExisting();
    void readInfo(const PdfObject& info);
    struct PageParts {
        int page = 0;
        std::vector<int> contents;
    };
    void drawLastPageUnder(QPDF& pages, QPDFObjectHandle page, class PdfUpdate& update, class PdfObjectCopier& copier,
                           int& next);
    std::optional<PdfEntry> located(int id) const;
    void listReachAgain(class PdfUpdate& update, PdfPageTree& tree, const PageParts& lastPage,
                        const std::vector<int>& others);
    void writeUpdate(const std::string& update);
    struct InfoNumbers {
        int info;
        int modDate;
    };
    InfoNumbers addInfo(class PdfUpdate& update, int& next, const PaperRecord& record, int sharedList,
                        const std::string& now);
    std::string infoBody(const PaperRecord& record, int sharedList, int modDate, const std::string& now) const;

    std::string path_;
    PdfDocumentFile file_;
    uint64_t length_ = 0;   // its bytes
    std::string skeleton_;  // the bytes of an empty document, before the first write
    uint64_t xref_ = 0;     // where its last cross-reference section starts
    int size_ = 0;          // one more than its highest object number
    int root_ = 0;          // the catalog
    int info_ = 0;
    int modDate_ = 0;                  // the info's /ModDate, an object of its own; 0 in older documents
    int sharedList_ = 0;               // the digests of its shared resources; 0 before there are any
    std::string created_;              // CreationDate of the first session
    std::unique_ptr<PdfFile> opened_;  // the document as it was opened, for the nodes of its page tree
    std::map<int, PdfEntry> written_;  // where this session's updates put their objects
    PageParts lastPageParts_;          // the streams a later session reads to draw the last page again
    std::optional<PdfPageTree> tree_;
    int treeTop_ = 0;  // the catalog's /Pages
    size_t pageCount_ = 0;
    std::unique_ptr<class PdfSharedResources> shared_;
    PaperRecord record_;
    DrawnPage lastPage_;
    size_t underneathAt_ = kNoPage;
};

}  // namespace escp
