// SPDX-License-Identifier: MIT
// A PDF document on disk that grows by incremental updates: a print run's pages are appended
// (or replace the last few, which the run went on drawing) without the old pages being read,
// drawn or copied object by object. The pages hang in a balanced tree and the fonts are shared
// with the earlier sessions', so an update's size and the wait after a run do not grow with the
// document. Each update is written to a staged copy that replaces the document in one step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/documents/pdf/pdf_page_tree.h"
#include "platform/paper/paper_record.h"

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

    explicit PdfDocument(std::string path);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    size_t pageCount() const { return pageCount_; }
    const PaperRecord& record() const { return record_; }

    // The document keeps its pages before first; the pages of rendered (a whole PDF in memory,
    // as renderPdfSheets writes it with its type samples first, which are not copied) follow them. Throws std::runtime_error when it cannot be written; the
    // document on disk is then the one before.
    void replacePagesFrom(size_t first, const std::string& rendered, const PaperRecord& record);
    // The document's last page as it is now is drawn under whatever page replaces it, so that
    // a sheet partly used by an earlier session keeps its labels.
    void keepLastPageUnderneath() { underneathAt_ = pageCount_ == 0 ? kNoPage : pageCount_ - 1; }

private:
    static constexpr size_t kNoPage = static_cast<size_t>(-1);
    void startAfresh();
    void readExisting(int fd);
    void writeDocument(const std::string& update);
    struct InfoNumbers {
        int info;
        int modDate;
    };
    InfoNumbers addInfo(class PdfUpdate& update, int& next, const PaperRecord& record, int sharedList,
                        const std::string& now);
    std::string infoBody(const PaperRecord& record, int sharedList, int modDate, const std::string& now) const;
    struct Opened;

    std::string path_;
    int committed_ = -1;    // the document as last written, read for the next update
    uint64_t length_ = 0;   // its bytes
    std::string skeleton_;  // the bytes of an empty document, before the first write
    uint64_t xref_ = 0;     // where its last cross-reference section starts
    int size_ = 0;          // one more than its highest object number
    int root_ = 0;          // the catalog
    int info_ = 0;
    int modDate_ = 0;                 // the info's /ModDate, an object of its own; 0 in older documents
    int sharedList_ = 0;              // the digests of its shared resources; 0 before there are any
    std::string created_;             // CreationDate of the first session
    std::unique_ptr<Opened> opened_;  // the document as it was opened, for the nodes of its page tree
    std::optional<PdfPageTree> tree_;
    int treeTop_ = 0;  // the catalog's /Pages
    size_t pageCount_ = 0;
    std::unique_ptr<class PdfSharedResources> shared_;
    PaperRecord record_;
    DrawnPage lastPage_;
    size_t underneathAt_ = kNoPage;
};

}  // namespace escp
