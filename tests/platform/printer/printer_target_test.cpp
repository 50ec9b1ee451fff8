// SPDX-License-Identifier: MIT
// A --printer value read once into its kind, with the path, queue or command it names, and
// --printer-model into the model, each fault with one message.
#include "platform/printer_target.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// Checks how the text of the two printer options becomes a PrinterTarget, without opening a
// printer. parsePrinterTarget and parsePrinterModel fill a target handed to them and return a
// message, empty when the value is accepted. printerTargetOf returns the target instead and throws
// on a refused value. Both options can fill the same target, so neither may undo what the other
// has set.
struct TargetCase {
    const char* value;
    PrinterTargetKind kind;
    const char* path;
    const char* queue;
    const char* command;
    escp::DocumentKind document;
};

TEST(PrinterTarget, EachValueIsItsKind) {
    using enum PrinterTargetKind;
    // Fields that a value does not name keep their defaults: a command or queue still has the path
    // quorvex-labels.pdf, and a plain file such as labels.jpg still has the document kind pdf. The
    // kind of target therefore has to be looked at before path or document mean anything.
    const TargetCase cases[] = {
        {"", document, "quorvex-labels.pdf", "", "", escp::DocumentKind::pdf},
        {"labels.pdf", document, "labels.pdf", "", "", escp::DocumentKind::pdf},
        {"out/SHOTS.PNG", document, "out/SHOTS.PNG", "", "", escp::DocumentKind::png},
        {".pdf", file, ".pdf", "", "", escp::DocumentKind::pdf},
        {"LPT1.PRN", file, "LPT1.PRN", "", "", escp::DocumentKind::pdf},
        {"labels.ps", document, "labels.ps", "", "", escp::DocumentKind::postScript},
        {"labels.txt", document, "labels.txt", "", "", escp::DocumentKind::text},
        {"labels.jpg", file, "labels.jpg", "", "", escp::DocumentKind::pdf},
        {"/dev/null", device, "/dev/null", "", "", escp::DocumentKind::pdf},
        {"|lp -o raw", command, "quorvex-labels.pdf", "", "lp -o raw", escp::DocumentKind::pdf},
        {"cups:Dymo", cupsQueue, "quorvex-labels.pdf", "Dymo", "", escp::DocumentKind::pdf},
        {"cups:", cupsQueue, "quorvex-labels.pdf", "", "", escp::DocumentKind::pdf},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.value);
        PrinterTarget target;
        ASSERT_EQ(parsePrinterTarget(c.value, target), "");
        EXPECT_EQ(target.kind, c.kind);
        EXPECT_EQ(target.path, c.path);
        EXPECT_EQ(target.queue, c.queue);
        EXPECT_EQ(target.command, c.command);
        EXPECT_EQ(target.document, c.document);
        // The empty value stands for the default document and is not compared; the others must
        // come back as they were typed.
        if (*c.value != 0) {
            EXPECT_EQ(target.text(), c.value);
        }
    }
}

TEST(PrinterTarget, ADocumentIsKnownByItsExtensionInAnyCase) {
    using enum escp::DocumentKind;
    // Only the last extension of the file name counts, and a name must stand before it:
    // labels.pdf.txt is text, while .pdf, pdf and dir.pdf/file are no documents.
    const struct {
        const char* path;
        std::optional<escp::DocumentKind> kind;
    } cases[] = {
        {"labels.pdf", pdf},      {"LABELS.PDF", pdf},          {"out/page.Png", png},
        {"a.ps", postScript},     {"Label.EPS", eps},           {"x/labels.svg", svg},
        {"labels.pdf.txt", text}, {"labels.prn", std::nullopt}, {"pdf", std::nullopt},
        {".pdf", std::nullopt},   {".ps", std::nullopt},        {"dir.pdf/file", std::nullopt},
        {"a.eps.", std::nullopt}, {"labels.jpg", std::nullopt}, {"/dev/usb/lp0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(escp::documentKindOf(c.path), c.kind);
    }
}

// Text is written, not drawn: like a raw file it takes no paper.
TEST(PrinterTarget, EveryDocumentButTextIsDrawnOnPaper) {
    // A queue is drawn on paper although its value has no extension; a spooler command and a
    // device are not.
    for (const char* value : {"l.pdf", "l.png", "l.ps", "l.eps", "l.svg", "cups:"}) {
        EXPECT_TRUE(printerTargetOf(value).drawsOnPaper()) << value;
    }
    for (const char* value : {"l.txt", "l.prn", "l.jpg", "|lp", "/dev/null"}) {
        EXPECT_FALSE(printerTargetOf(value).drawsOnPaper()) << value;
    }
}

TEST(PrinterTarget, ABareBarIsRefusedWithOneMessage) {
    PrinterTarget target;
    // A command may not be empty, unlike a queue name: "cups:" alone is accepted.
    EXPECT_EQ(parsePrinterTarget("|", target), "--printer=| needs a spooler command after the bar");
    EXPECT_THROW(printerTargetOf("|"), std::invalid_argument);
}

TEST(PrinterTarget, TheModelIsKeptWhicheverOptionComesFirst) {
    PrinterTarget target;
    ASSERT_EQ(parsePrinterModel("epson-fx", target), "");
    // The target already holds a model here, which must survive; the second model below must in
    // turn replace the first and leave the queue alone.
    ASSERT_EQ(parsePrinterTarget("cups:Dymo", target), "");
    EXPECT_EQ(target.model, escp::PrinterModel::epsonFx);
    ASSERT_EQ(parsePrinterModel("ibm", target), "");
    EXPECT_EQ(target.model, escp::PrinterModel::ibm);
    EXPECT_EQ(target.queue, "Dymo");
}

TEST(PrinterTarget, AnUnknownModelIsRefused) {
    // Model names have to match exactly, unlike extensions: IBM is refused though ibm is a model,
    // and epson does not pass for epson-fx.
    for (const char* name : {"epson", "", "IBM"}) {
        PrinterTarget target;
        EXPECT_EQ(parsePrinterModel(name, target),
                  "unknown printer model '" + std::string(name) + "' (ibm or epson-fx)");
    }
}

}  // namespace
