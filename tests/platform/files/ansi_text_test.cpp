// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/ansi_text.h"

#include <gtest/gtest.h>

namespace tickora::platform {
namespace {

TEST(AnsiText, ConversionTable) {
    struct Case {
        std::string_view ansi;
        std::string_view utf8;
    };
    const Case cases[] = {
        {"Monday", "Monday"},
        {"f\xe9vrier", "février"},
        {"M\xe4rz", "März"},
        {"mi\xe9", "mié"},
        {"ven\x65rd\xec", "venerdì"},
        {"\x80 \x85 \x99 \x9f", "€ … ™ Ÿ"},   // the bytes where the code page differs from Latin-1
        {"\xa0\xff", "\u00a0ÿ"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ansiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(utf8ToAnsi(c.utf8), std::string(c.ansi));
    }
}

TEST(AnsiText, EveryDefinedByteRoundTrips) {
    for (int value = 1; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        const std::string shown = ansiToUtf8(byte);
        if (value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D) {
            EXPECT_EQ(shown, "\uFFFD") << "undefined byte " << value;
            continue;
        }
        EXPECT_EQ(utf8ToAnsi(shown), byte) << "byte " << value;
    }
}

TEST(AnsiText, CharactersTheCodePageCannotHoldAreRefused) {
    struct Case {
        std::string_view typed;
        std::string_view kept;
    };
    const Case cases[] = {
        {"Wake up \xCE\xB1!", "Wake up !"},              // Greek alpha
        {"\xF0\x9F\x94\x94 ring", " ring"},             // an emoji
        {"caf\xC3\xA9 \xE2\x82\xAC", "café €"},         // all representable
        {"bad \xC3", "bad "},                           // cut short
        {"over\xC0\xAFlong", "overlong"},               // overlong slash
        {"sur\xED\xA0\x80rogate", "surrogate"},         // an encoded surrogate
        {"\x80stray", "stray"},                         // stray continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keepAnsiRepresentable(c.typed), c.kept) << c.typed;
        EXPECT_EQ(utf8ToAnsi(c.typed).has_value(), c.typed == c.kept) << c.typed;
    }
}

}  // namespace
}  // namespace tickora::platform
