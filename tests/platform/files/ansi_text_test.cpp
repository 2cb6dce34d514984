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

// Typed text keeps what the code page holds; shown text (a file's name in a
// list) marks each character it cannot hold, and each byte that is not
// UTF-8, with the undefined byte that shows as U+FFFD.
TEST(AnsiText, CharactersTheCodePageCannotHoldAreRefused) {
    struct Case {
        std::string_view typed;
        std::string_view kept;
        std::string_view shown;
    };
    const Case cases[] = {
        {"Wake up \xCE\xB1!", "Wake up !", "Wake up \x81!"},                 // Greek alpha
        {"\xF0\x9F\x94\x94 ring", " ring", "\x81 ring"},                     // an emoji
        {"caf\xC3\xA9 \xE2\x82\xAC", "café €", "caf\xE9 \x80"},            // all representable
        {"bad \xC3", "bad ", "bad \x81"},                                     // cut short
        {"over\xC0\xAFlong", "overlong", "over\x81\x81long"},                 // overlong slash
        {"sur\xED\xA0\x80rogate", "surrogate", "sur\x81\x81\x81rogate"},      // an encoded surrogate
        {"\x80stray", "stray", "\x81stray"},                                  // stray continuation byte
        {"Wecker \xF6.wav", "Wecker .wav", "Wecker \x81.wav"},                // a Latin-1 name on disk
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keepAnsiRepresentable(c.typed), c.kept) << c.typed;
        EXPECT_EQ(utf8ToAnsi(c.typed).has_value(), c.typed == c.kept) << c.typed;
        EXPECT_EQ(utf8ToAnsiWithStandIns(c.typed), c.shown) << c.typed;
    }
    EXPECT_EQ(ansiToUtf8(std::string(1, ansiStandIn)), "\uFFFD");
}

}  // namespace
}  // namespace tickora::platform
