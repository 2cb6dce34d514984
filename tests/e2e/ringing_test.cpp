// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's caption on a real desktop while an alarm's note or a
// countdown's box is up: it shows the alarm's minute when the note appears
// and keeps counting the seconds for as long as the note or box stays.
#include "e2e/desktop_fixture.h"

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
    const std::optional<NoteOnTheScreen> arrived =
        startClockForNote("Tea", [](Settings& record) { record.showSeconds = 1; });
    ASSERT_TRUE(arrived);
    const WindowId window = arrived->window;
    EXPECT_NE(probe().title(window).find(" 3:05:"), std::string::npos) << probe().title(window);
    EXPECT_TRUE(captionCounts(window, " 3:05:", 4, 8000ms)) << "title: " << probe().title(window);
    EXPECT_TRUE(probe().viewable(arrived->note));
    EXPECT_TRUE(arrived->clock->running());
}

// A countdown of one minute, started by keyboard, finishes with its box left
// open; the caption shows the time again under it. The box is the same under
// every window manager, and the minute is long: one of them is enough.
class CountdownBoxOnTheDesktopTest : public RingingOnTheDesktopTest {};

TEST_P(CountdownBoxOnTheDesktopTest, TheTimeComesBackToTheCaptionWhileTheBoxIsUp) {
    startClockAt("1994-07-07 15:04:00");
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    ASSERT_TRUE(startCountdownByKeyboard(*window, "1")) << "title: " << probe().title(*window) << "\n"
                                                       << programOutput();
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
