// SPDX-License-Identifier: MIT
#include "host/stock/queue_paper.h"

#include <cmath>
#include <cstdlib>

#include "platform/documents/cups/cups_connection.h"
#include "platform/documents/cups/cups_media.h"
#include "platform/documents/cups/cups_sink.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/paper/label_roll.h"

namespace {

// Adjusts a paper setup that is already chosen to the media a CUPS queue reports. A chosen sheet
// is checked against the media and may be refused; without a sheet, the media itself becomes the
// label or the paper. It has to run after choosePaperSetup, whose sheet and paperChosen decide
// which way is taken. Sizes are compared with a slack of one point, because the same paper can
// differ slightly once rounded in different units.
constexpr int32_t kPoint = escp::kUnitsPerInch / 72;

std::string millimetres(int32_t units) { return std::to_string(std::lround(units * 25.4 / escp::kUnitsPerInch)); }

std::string sizeText(const escp::PaperSize& size) {
    return millimetres(size.width) + "x" + millimetres(size.height) + " mm";
}

// Width is compared with width and height with height, without turning the page. A page 612 points
// wide fits media of 611 points, but not of 610.
bool holds(const escp::PaperSize& media, const escp::PaperSize& page) {
    return page.width <= media.width + kPoint && page.height <= media.height + kPoint;
}

// Holding each other both ways means that neither side differs by more than the slack.
bool sameSize(const escp::PaperSize& a, const escp::PaperSize& b) { return holds(a, b) && holds(b, a); }

escp::UnprintedEdges edgesOf(const QueueMedia& media) { return {media.left, media.top, media.right, media.bottom}; }

std::string mediaText(const QueueMedia& media) {
    return sizeText(media.size) + (media.name.empty() ? "" : " (" + media.name + ")");
}

std::optional<std::string> fitSheet(const std::string& queue, const QueueMedia& media, escp::PaperSetup& paper) {
    escp::SheetTemplate& sheet = *paper.sheet;
    if (!holds(media.size, sheet.paper)) {
        return sheet.name + " is a " + sizeText(sheet.paper) + " sheet, which " + cupsQueueName(queue) +
               " cannot take: its media is " + mediaText(media);
    }
    // A template of the label the printer holds: the printer's reach, not the template's
    // margin, is where the print goes.
    if (sheet.labelsPerSheet() == 1 && escp::isLabelSized(media.size) && sameSize(sheet.paper, media.size)) {
        // Built as a separate object because sheet is a reference into the setup, and its name and
        // paper are still read here. The description is not passed to labelRollSheet, so it is
        // carried over before the old template is replaced.
        escp::SheetTemplate roll = escp::labelRollSheet(sheet.name, sheet.paper, edgesOf(media));
        roll.description = sheet.description;
        sheet = roll;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> fitPaperToQueue(const HostOptions& options, escp::PaperSetup& paper) {
    if (options.printer.kind != PrinterTargetKind::cupsQueue) return std::nullopt;
    const std::string& queue = options.printer.queue;
    const QueueMediaAnswer answer = readQueueMedia(queue);
    // Not an error at this point: the setup stays as chosen.
    if (!answer.queueFound) return std::nullopt;
    if (!answer.media) {
        addExitNote(cupsQueueName(queue) + " does not say what media it holds (" + answer.reason +
                    "); its labels are drawn on " + sizeText(paper.sheet ? paper.sheet->paper : paper.paper) +
                    " pages");
        return std::nullopt;
    }
    const QueueMedia& media = *answer.media;
    if (paper.sheet) return fitSheet(queue, media, paper);
    // Media of label size wins even over a paper named with --paper, since the printer holds
    // nothing larger to draw on.
    if (escp::isLabelSized(media.size)) {
        paper.sheet = escp::labelRollSheet("the " + sizeText(media.size) + " label", media.size, edgesOf(media));
        paper.paper = media.size;
    } else if (!paper.paperChosen) {
        paper.paper = media.size;
    }
    return std::nullopt;
}
