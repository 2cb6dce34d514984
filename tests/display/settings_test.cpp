// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/settings.h"

#include "support/record_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tickora {
namespace {

using test::RecordBytes;

// The defaults written over a record that holds `fill` everywhere: every
// field with a default gets it; the rest keeps the fill.
RecordBytes defaultsOver(std::uint8_t fill) {
    RecordBytes expected(260, fill);
    expected.text(0, "04.00")
        .word(6, 105).word(8, 0).word(10, 205).word(12, 305).word(14, 406).word(16, 505)
        .word(18, 1).word(20, 1).word(22, 0).word(24, 605).word(26, 705)
        .word(32, 1).word(34, 0).word(36, 0).word(38, 0)
        .word(40, 1).word(42, 0).word(44, 905).word(46, 296).word(48, 4).word(50, 0)
        .word(54, 0).word(56, 0).word(58, 1002).word(60, 1).word(62, 1006)
        .byte(64, 0)
        .word(194, 2000)
        .text(198, ":").text(208, "").text(218, " ").text(228, "/").text(238, "/").text(248, "")
        .word(258, 148);
    return expected;
}

TEST(Settings, DefaultsOnAFreshRecordByteForByte) {
    Settings settings{};
    setSettingsDefaults(settings);
    const auto actual = test::bytesOf(settings);
    EXPECT_EQ(actual, defaultsOver(0).bytes()) << "first differing offset: "
                                                << test::differingOffsets(actual, defaultsOver(0).bytes()).front();
    EXPECT_EQ(settings.leadingZero, 0);
}

// Set defaults touches exactly the listed fields: xPos, yPos, timeEntryMode,
// leadingZero, the wave-file text after its first byte and the bytes after
// each text's terminator keep what they held.
TEST(Settings, DefaultsTouchExactlyTheirFields) {
    Settings settings;
    std::memset(&settings, 0xA5, sizeof settings);
    setSettingsDefaults(settings);
    const auto actual = test::bytesOf(settings);
    const auto expected = defaultsOver(0xA5).bytes();
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(settings.xPos, static_cast<std::int16_t>(0xA5A5));
    EXPECT_EQ(settings.timeEntryMode, 0xA5A5);
    EXPECT_EQ(settings.leadingZero, 0xA5A5);
}

}  // namespace
}  // namespace tickora
