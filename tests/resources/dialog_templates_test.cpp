// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog templates as data: within one dialog every Alt letter names
// one control, so the letter of a radio button or check box chooses it and
// that of a label reaches its field, instead of only moving the focus
// between the controls that share it.
#include "resources/dialog_templates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace tickora::platform {
void PrintTo(const DialogTemplate& dialog, std::ostream* out) { *out << dialog.name; }
}  // namespace tickora::platform

namespace tickora::test {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

// The letter after a single "&", lower case; "&&" is a plain "&".
std::optional<char> mnemonicOf(const ControlTemplate& control) {
    if ((control.style & platform::controlStyle::noPrefix) || control.kind == ControlKind::edit) {
        return std::nullopt;
    }
    const std::string& text = control.text;
    for (std::size_t index = 0; index + 1 < text.size(); ++index) {
        if (text[index] != '&') {
            continue;
        }
        if (text[index + 1] == '&') {
            ++index;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[index + 1])));
    }
    return std::nullopt;
}

class DialogTemplateTest : public ::testing::TestWithParam<DialogTemplate> {};

TEST_P(DialogTemplateTest, EveryAltLetterNamesOneControl) {
    const DialogTemplate& dialog = GetParam();
    std::map<char, std::string> owners;
    for (const ControlTemplate& control : dialog.controls) {
        const std::optional<char> letter = mnemonicOf(control);
        if (!letter) {
            continue;
        }
        const auto [owner, added] = owners.emplace(*letter, control.text);
        EXPECT_TRUE(added) << dialog.caption << ": Alt+" << *letter << " names both \"" << owner->second
                           << "\" and \"" << control.text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplateTest, ::testing::ValuesIn(dialogTemplates()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tickora::test
