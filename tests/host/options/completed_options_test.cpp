// SPDX-License-Identifier: MIT
#include "host/options/completed_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/catalogue/catalogue_formats.h"
#include "host/catalogue/store/catalogue_store.h"
#include "platform/printer_target.h"

namespace {

// Holds the shell completion's tables against the code that will receive their words. Options with
// a value must have a completion entry, and the offered words are fed back through
// parseHostOptions, the catalogue format lookup or the renderer's own name lookups. The last test
// covers optionSummary, which turns an option's help into a short description. Nothing is shared
// between the tests except the tables they read.
TEST(CompletedValues, EveryOptionThatTakesAValueHasOneAndNoOtherOptionDoes) {
    for (const HostOption& option : hostOptionTable()) {
        SCOPED_TRACE(option.name);
        // Comparing the two null checks tests both directions at once: a switch, whose valueName
        // is null, must have no completion entry.
        EXPECT_EQ(completedValueOf(option.name) != nullptr, option.valueName != nullptr);
    }
    for (const CompletedValue& value : completedValues()) {
        SCOPED_TRACE(value.option);
        bool named = false;
        // Wrapping one side in std::string compares the text; two equal literals need not share an
        // address.
        for (const HostOption& option : hostOptionTable()) named = named || option.name == std::string(value.option);
        EXPECT_TRUE(named) << "no such option";
    }
}

// A word a shell offers that the program then refuses would be worse than none.
TEST(CompletedValues, EveryWordOfferedIsOneTheProgramTakes) {
    for (const CompletedValue& value : completedValues()) {
        std::vector<std::string> offered;
        for (const std::string& word : value.words)
            offered.push_back(value.kind == ValueCompletion::catalogue ? "disks." + word : word);
        if (value.kind == ValueCompletion::sound) offered.push_back("wav:chimes.wav");
        for (const std::string& word : offered) {
            SCOPED_TRACE(std::string(value.option) + "=" + word);
            HostOptions options;
            EXPECT_EQ(parseHostOptions({"--" + std::string(value.option) + "=" + word}, options), std::nullopt);
            if (value.kind == ValueCompletion::catalogue) {
                EXPECT_TRUE(catalogueFormatOf(word).has_value() || isCatalogueDatabase(word));
            }
        }
        const bool needsWords = value.kind == ValueCompletion::word || value.kind == ValueCompletion::sound ||
                                value.kind == ValueCompletion::catalogue;
        // An empty list fails for these three kinds, and a filled one fails for the others.
        EXPECT_EQ(!value.words.empty(), needsWords) << value.option;
    }
}

// quorvex-render takes a printer model by the names the host options do, the papers the
// completion offers for quorvex, and a format by the extension of its kind of document.
TEST(RenderOptions, EveryWordOfferedIsOneTheRendererTakes) {
    for (const CompletedOption& option : renderCompletedOptions()) {
        for (const std::string& word : option.value.words) {
            SCOPED_TRACE(option.name + "=" + word);
            if (option.name == "printer-model") {
                EXPECT_TRUE(escp::printerModelNamed(word).has_value());
            } else if (option.name == "paper") {
                EXPECT_TRUE(word == "letter" || word == "a4");
            } else {
                // An option added to the renderer's table lands here and fails until it has a
                // branch of its own.
                EXPECT_EQ(option.name, "format");
                EXPECT_TRUE(escp::documentKindOf("document." + word).has_value());
            }
        }
    }
}

TEST(OptionSummary, TheFirstLineWithoutItsAsidesCutAtAColonWhereTheHelpGoesOn) {
    struct Case {
        const char* help;
        const char* summary;
    };
    // The order of the rows matters: "the same for drive B:" borrows its wording from the drive A:
    // row above it, while the last row finds no earlier match and stays as written.
    const Case cases[] = {
        {"one line (an aside) of help,", "one line of help"},
        {"a single line: its colon stays", "a single line: its colon stays"},
        {"goes on: past its colon (and an aside\nthat closes here)", "goes on"},
        {"an aside (that is left open\nand closes on the next line)", "an aside"},
        {"a comma (then an aside) , and more", "a comma, and more"},
        {"image of the disk for drive A: (raw,\nor packed)", "image of the disk for drive A:"},
        {"the same for drive B:", "image of the disk for drive B:"},
        {"the same for nothing earlier has", "the same for nothing earlier has"},
    };
    std::vector<HostOption> table;
    for (const Case& c : cases) table.push_back({"option", 0, nullptr, c.help, nullptr});
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(cases[i].help);
        EXPECT_EQ(optionSummary(table, i), cases[i].summary);
    }
}

}  // namespace
