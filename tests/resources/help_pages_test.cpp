// SPDX-License-Identifier: GPL-3.0-or-later
// The help folder "tickora.hlp" as the build puts it beside the program: every
// topic the program can ask for is there, every page is a complete page, and
// every link leads somewhere that exists, without leaving the folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/constants.h"

namespace {

namespace fs = std::filesystem;
using tickora::platform::SC_CLOSE;
using tickora::platform::SC_MOVE;

const fs::path helpDir{TICKORA_HELP_DIR};

// The help context of a system-menu command is the command plus 1000, kept
// to 16 bits as the menu computes it.
std::uint16_t contextOfCommand(std::uintptr_t command) {
    return static_cast<std::uint16_t>(command + 1000);
}

// Every context number the program opens: its own menu items (About 1,
// Preferences 2, Set Time/Date 3, Alarms 4, Hourly alert 5, Timers 6,
// Snoozed alarms 7, Help 400), the Enhanced Alarms dialog's Help button, and the standard items
// that stay on the system menu, and the Move a drag starts.
std::vector<std::uint16_t> requiredContexts() {
    std::vector<std::uint16_t> contexts;
    for (std::uintptr_t command : {1, 2, 3, 4, 5, 6, 7, 400}) {
        contexts.push_back(contextOfCommand(command));
    }
    contexts.push_back(1104);
    contexts.push_back(contextOfCommand(SC_MOVE));
    contexts.push_back(contextOfCommand(SC_CLOSE));
    // A drag of the caption is Move with the caption's hit-test code added.
    contexts.push_back(contextOfCommand(SC_MOVE | tickora::platform::HTCAPTION));
    return contexts;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> pagesInFolder() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(helpDir)) {
        if (entry.path().extension() == ".html") {
            pages.push_back(entry.path());
        }
    }
    return pages;
}

// Strict UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The text between <tag ...> and </tag>, or nothing when the pair is missing.
std::optional<std::string> elementText(const std::string& page, const std::string& tag) {
    const std::regex pattern("<" + tag + R"((\s[^>]*)?>([\s\S]*?)</)" + tag + ">",
                             std::regex::icase);
    std::smatch match;
    if (!std::regex_search(page, match, pattern)) return std::nullopt;
    return match[2].str();
}

std::vector<std::string> linkTargets(const std::string& page) {
    static const std::regex pattern(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    std::vector<std::string> targets;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        targets.push_back((*it)[1].str());
    }
    return targets;
}

std::set<std::string> anchorIds(const std::string& page) {
    static const std::regex pattern(R"re(\bid\s*=\s*"([^"]*)")re", std::regex::icase);
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        ids.insert((*it)[1].str());
    }
    return ids;
}

TEST(HelpPages, EveryTopicTheProgramOpensIsThere) {
    ASSERT_TRUE(fs::is_directory(helpDir)) << helpDir;
    EXPECT_TRUE(fs::is_regular_file(helpDir / "index.html"));
    for (std::uint16_t context : requiredContexts()) {
        const fs::path page = helpDir / ("context-" + std::to_string(context) + ".html");
        EXPECT_TRUE(fs::is_regular_file(page)) << "missing topic " << page;
    }
}

TEST(HelpPages, EveryPageIsACompletePage) {
    const auto pages = pagesInFolder();
    EXPECT_GE(pages.size(), requiredContexts().size() + 1);
    for (const fs::path& path : pages) {
        SCOPED_TRACE(path.string());
        const std::string page = readFile(path);
        EXPECT_TRUE(isValidUtf8(page));
        EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);

        const auto title = elementText(page, "title");
        ASSERT_TRUE(title.has_value());
        EXPECT_NE(title->find_first_not_of(" \t\r\n"), std::string::npos) << "empty title";
        EXPECT_TRUE(elementText(page, "h1").has_value());
        EXPECT_TRUE(elementText(page, "body").has_value());

        const auto lastTag = page.find_last_not_of(" \t\r\n");
        ASSERT_NE(lastTag, std::string::npos);
        EXPECT_TRUE(page.substr(0, lastTag + 1).ends_with("</html>"));

        EXPECT_EQ(page.find("<script"), std::string::npos) << "pages carry no scripts";
        if (path.filename() != "index.html") {
            EXPECT_NE(page.find("href=\"index.html\""), std::string::npos) << "no way back to the contents";
        }
    }
}

TEST(HelpPages, EveryLinkLeadsToSomethingInTheFolder) {
    std::map<std::string, std::set<std::string>> idsOfPage;
    for (const fs::path& path : pagesInFolder()) {
        idsOfPage[path.filename().string()] = anchorIds(readFile(path));
    }
    ASSERT_FALSE(idsOfPage.empty());

    std::size_t linksSeen = 0;
    for (const auto& [name, ids] : idsOfPage) {
        for (const std::string& target : linkTargets(readFile(helpDir / name))) {
            SCOPED_TRACE(name + " -> " + target);
            ++linksSeen;
            ASSERT_FALSE(target.empty());
            // The pages are read without a network: no scheme, no absolute path.
            EXPECT_EQ(target.find(':'), std::string::npos);
            EXPECT_NE(target.front(), '/');

            const auto hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const std::string fragment = hash == std::string::npos ? "" : target.substr(hash + 1);
            const std::string pageName = file.empty() ? name : file;
            EXPECT_TRUE(fs::is_regular_file(helpDir / pageName));
            if (!fragment.empty()) {
                const auto found = idsOfPage.find(pageName);
                ASSERT_NE(found, idsOfPage.end()) << "fragment into a file that is not a page";
                EXPECT_TRUE(found->second.contains(fragment)) << "no element with id " << fragment;
            }
        }
    }
    // Each page links at least back to the contents, and the contents to each topic.
    EXPECT_GE(linksSeen, 2 * (idsOfPage.size() - 1));
}

TEST(HelpPages, ContentsLinksEveryTopic) {
    const std::string contents = readFile(helpDir / "index.html");
    const auto targets = linkTargets(contents);
    const std::set<std::string> linked(targets.begin(), targets.end());
    for (std::uint16_t context : requiredContexts()) {
        const std::string page = "context-" + std::to_string(context) + ".html";
        EXPECT_TRUE(linked.contains(page)) << "contents does not link " << page;
    }
}

}  // namespace
