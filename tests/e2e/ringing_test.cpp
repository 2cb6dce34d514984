// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's caption on a real desktop while an alarm's note or a
// countdown's box is up: it shows the alarm's minute when the note appears
// and keeps counting the seconds for as long as the note or box stays.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"

#include <cstring>
#include <set>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

class RingingOnTheDesktopTest : public DesktopTest {
protected:
    // True when the clock's title shows `count` different times, one after
    // another, each containing `prefix` (" 3:05:"), within the time.
    bool captionCounts(WindowId clock, const std::string& prefix, std::size_t count,
                       std::chrono::milliseconds timeout) {
        std::set<std::string> seen;
        eventually(
            [&] {
                const std::string title = probe().title(clock);
                if (title.find(prefix) != std::string::npos) {
                    seen.insert(title);
                }
                return seen.size() >= count;
            },
            timeout);
        return seen.size() >= count;
    }
};

TEST_P(RingingOnTheDesktopTest, TheCaptionKeepsTheSecondsWhileTheNoteIsUp) {
    ASSERT_TRUE(writeConfiguration(
        home(), [](Settings& record) { record.showSeconds = 1; },
        [](AlarmTable& table) {
            AlarmEntry& alarm = table[2];
            alarm.enabled = 1;
            alarm.hour = 15;
            alarm.minute = 5;
            alarm.year = 1994;
            alarm.month = 7;
            alarm.day = 7;
            std::strcpy(alarm.note, "Tea");
        }));
    startClockAt("1994-07-07 15:04:57");
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> message = waitForTitled("Alarm 3 - 15:05  (One Date)", std::nullopt, 8000ms);
    ASSERT_TRUE(message) << "no alarm message\n" << programOutput();
    EXPECT_NE(probe().title(*window).find(" 3:05:"), std::string::npos) << probe().title(*window);
    EXPECT_TRUE(captionCounts(*window, " 3:05:", 4, 8000ms)) << "title: " << probe().title(*window);
    EXPECT_TRUE(probe().viewable(*message));
    EXPECT_TRUE(clock.running());
}

// A countdown of one minute, started by keyboard, finishes with its box left
// open; the caption shows the time again under it. The box is the same under every window
// manager, and the minute is long: one of them is enough.
class CountdownBoxOnTheDesktopTest : public RingingOnTheDesktopTest {};

TEST_P(CountdownBoxOnTheDesktopTest, TheTimeComesBackToTheCaptionWhileTheBoxIsUp) {
    startClockAt("1994-07-07 15:04:00");
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "t", "Timers");
    ASSERT_TRUE(dialog) << programOutput();
    // From Stopwatch 1 down to Countdown 1, then over the four Display boxes
    // and Start into "Countdown From"; Alt+S starts it, Return is OK.
    keys({"Down", "Down", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    type("1");
    keys({"alt+s"});
    ASSERT_TRUE(eventually([&] { return probe().title(*window).starts_with(" C1 00:0"); }, 3000ms))
        << "title: " << probe().title(*window) << "\n" << programOutput();
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 2000ms)) << programOutput();
    const std::optional<WindowId> box = waitForTitled("Tickora", *window, 70000ms);
    ASSERT_TRUE(box) << "no finished box; title: " << probe().title(*window) << "\n" << programOutput();
    // The box opened at 3:05; the countdown is gone from the caption at
    // once, and the time is back well before the next minute.
    EXPECT_TRUE(eventually([&] { return probe().title(*window).starts_with(" 3:05 PM"); }, 3000ms))
        << "title: " << probe().title(*window);
    EXPECT_TRUE(probe().viewable(*box));
    EXPECT_TRUE(clock.running());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RingingOnTheDesktopTest, everyWindowManager, windowManagerName);
INSTANTIATE_TEST_SUITE_P(OneWindowManager, CountdownBoxOnTheDesktopTest, ::testing::Values(WindowManager::openbox),
                         windowManagerName);

}  // namespace
}  // namespace tickora::test
