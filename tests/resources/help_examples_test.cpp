// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages say what the program does: each date a page shows as
// typed is read by the dialogs' own date reader as the date the page
// means, and no page keeps a sentence that an older program made true.
#include "display/date_time_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace tickora::test {
namespace {

namespace fs = std::filesystem;

const fs::path helpDir{TICKORA_HELP_DIR};

std::string page(const std::string& name) {
    std::ifstream in(helpDir / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TypedDateCase {
    const char* page;
    const char* typed;       // as the page shows it in <samp>
    std::uint16_t dateOrder;  // 605 MDY, 606 DMY, 607 YMD
    int month;
    int day;
    int year;
};

void PrintTo(const TypedDateCase& row, std::ostream* out) { *out << row.page << " " << row.typed; }

class HelpDateTest : public ::testing::TestWithParam<TypedDateCase> {};

TEST_P(HelpDateTest, ADateThePageShowsReadsAsTheDateItMeans) {
    const TypedDateCase& row = GetParam();
    EXPECT_NE(page(row.page).find(std::string("<samp>") + row.typed + "</samp>"), std::string::npos)
        << row.page << " does not show " << row.typed;
    const FieldDate read = readDateField(row.typed, row.dateOrder);
    EXPECT_EQ(read.month, row.month);
    EXPECT_EQ(read.day, row.day);
    EXPECT_EQ(read.year, row.year);
}

INSTANTIATE_TEST_SUITE_P(Examples, HelpDateTest,
                         ::testing::Values(TypedDateCase{"context-1003.html", "7-3-2025", 605, 7, 3, 2025},
                                           TypedDateCase{"context-1003.html", "7-3-25", 605, 7, 3, 2025},
                                           TypedDateCase{"context-1003.html", "3-7-2025", 606, 7, 3, 2025},
                                           TypedDateCase{"context-1003.html", "25-7-3", 607, 7, 3, 2025},
                                           TypedDateCase{"context-1003.html", "2-29-2024", 605, 2, 29, 2024},
                                           TypedDateCase{"context-1004.html", "2025-7-3", 607, 7, 3, 2025},
                                           TypedDateCase{"context-1104.html", "6-3-2025", 605, 6, 3, 2025},
                                           TypedDateCase{"context-1104.html", "6-3-25", 605, 6, 3, 2025}));

// Sentences that were once true of the program and are no longer.
struct StaleCase {
    const char* name;
    const char* words;
};

void PrintTo(const StaleCase& row, std::ostream* out) { *out << row.name; }

class StaleHelpTest : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleHelpTest, NoPageSaysIt) {
    for (const auto& entry : fs::directory_iterator(helpDir)) {
        if (entry.path().extension() == ".html") {
            EXPECT_EQ(page(entry.path().filename().string()).find(GetParam().words), std::string::npos)
                << entry.path().filename() << " says \"" << GetParam().words << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, StaleHelpTest,
    ::testing::Values(
        // The caption shows two digits of the year (26), the dialogs the full year.
        StaleCase{"YearMinus1900", "minus 1900"}, StaleCase{"YearCountedFrom1900", "counted from 1900"},
        StaleCase{"YearAs125", "as 125"}, StaleCase{"FullYearRefused", "3925"},
        // The window manager keeps Alt+Space for its own menu.
        StaleCase{"AltSpaceOpensTheMenu", "<kbd>Alt</kbd>+<kbd>Space</kbd> while the clock has the focus"},
        StaleCase{"AltSpaceAfterAClick", "then press <kbd>Alt</kbd>+<kbd>Space</kbd>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tickora::test
