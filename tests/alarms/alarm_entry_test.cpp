// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarm_entry.h"

#include "support/record_bytes.h"

#include <gtest/gtest.h>

namespace tickora {
namespace {

// After setAlarmDefaults every entry of the table must match one 416-byte record: the expected
// record starts all zero and only the listed offsets are set, so any other byte that comes out
// non-zero fails, for each alarm in turn.
TEST(AlarmEntry, DefaultsOfEveryRecordByteForByte) {
    test::RecordBytes expected(416, 0);
    expected.word(0, 118).byte(2, 12).byte(3, 0).word(10, 600).word(12, 0)
        .word(224, 124).word(226, 129).word(228, 557).word(230, 1)
        .word(362, 525).word(364, 505).word(414, 1);

    AlarmTable alarms{};
    setAlarmDefaults(alarms);
    for (std::size_t index = 0; index < alarms.size(); ++index) {
        EXPECT_EQ(test::bytesOf(alarms[index]), expected.bytes()) << "alarm " << index + 1;
    }
}

// Only the stored values 310 and 311 change on load, to 601 and 600; every other value, including
// 0 and 65535, is kept as it is.
TEST(AlarmEntry, LoadConvertsOnlyTheOldDateModes) {
    struct Case {
        std::uint16_t stored;
        std::uint16_t loaded;
    };
    const Case cases[] = {{310, 601}, {311, 600}, {600, 600}, {601, 601}, {0, 0}, {312, 312}, {602, 602}, {65535, 65535}};
    for (const Case& c : cases) {
        AlarmTable alarms{};
        setAlarmDefaults(alarms);
        alarms[6].dateMode = c.stored;
        alarms[6].hour = 7;
        const AlarmEntry before = alarms[6];
        convertLoadedAlarms(alarms);
        EXPECT_EQ(alarms[6].dateMode, c.loaded) << "stored " << c.stored;
        // The copy gets its old dateMode back, so the byte comparison proves that every other
        // field, the hour of 7 among them, came through the conversion unchanged.
        AlarmEntry withoutMode = alarms[6];
        withoutMode.dateMode = before.dateMode;
        EXPECT_EQ(test::bytesOf(withoutMode), test::bytesOf(before)) << "only dateMode may change";
        // Alarm 0 is not touched by the case and must still hold 600 after the conversion.
        EXPECT_EQ(alarms[0].dateMode, 600);
    }
}

}  // namespace
}  // namespace tickora
