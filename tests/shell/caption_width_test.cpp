// SPDX-License-Identifier: GPL-3.0-or-later
// The clock window is wide enough for its whole caption in every
// combination: the time and date in each language and order, the extra
// text, and one to four timers with and without the time and date beside
// them. The room for the text is what the window keeps beside its boxes.
#include "display/caption.h"
#include "shell/shell_state.h"
#include "timers/timers_fixture.h"

#include <cstring>
#include <functional>

namespace tickora::test {
namespace {

using namespace platform;

struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    std::vector<int> timersStarted;  // the radio buttons of the timers started, in turn
    std::vector<int> boxesClicked;   // Timers check boxes clicked before OK, which gives them to the first timer
};

void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

void noChange(Settings&) {}

// Weekday and month in full, the full year, seconds: the longest date and time.
void everythingInFull(Settings& record, std::uint16_t languageBase, std::uint16_t order) {
    record.dayNameFormat = 206;
    record.monthFormat = 308;
    record.yearFormat = 506;
    record.showSeconds = 1;
    record.languageBase = languageBase;
    record.dateOrder = order;
}

class CaptionWidthTest : public TimersTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CaptionWidthTest, TheWindowShowsTheWholeCaption) {
    const Case& row = GetParam();
    writeConfiguration(row.change);
    // A Tuesday in September, two minutes before Wednesday: the longest
    // names in most languages come at midnight.
    Simulation& sim = startAt("2026-09-29 23:58:00");
    sim.runFor(200);  // the first housekeeping tick lays the window out
    if (!row.timersStarted.empty()) {
        sim.chooseSystemCommand(window(), timersCommand);
        const WindowHandle dialog = openDialog();
        ASSERT_NE(dialog, noWindow);
        sim.act([&] {
            for (const int timer : row.timersStarted) {
                clickDlgItem(dialog, timer);
                if (timer == countdown1 || timer == countdown2) {
                    typeIntoDlgItem(dialog, timers::countdownFrom, "90");
                }
                clickDlgItem(dialog, timers::startStop);
            }
            for (const int box : row.boxesClicked) {
                clickDlgItem(dialog, box);
            }
            clickDlgItem(dialog, IDOK);
        });
    }
    // Past midnight too: the day's name and the date change under the window.
    for (const std::int64_t step : {1'000, 150'000}) {
        sim.runFor(step);
        const std::string caption = getWindowText(window());
        const Rect rect = getWindowRect(window());
        int boxes = 0;
        for (const std::uint32_t box : {WS_SYSMENU, WS_MINIMIZEBOX}) {
            boxes += (getWindowStyle(window()) & box) != 0 ? 1 : 0;
        }
        const int textRoom = rect.width() - boxes * getSystemMetrics(Metric::captionHeight);
        EXPECT_GE(textRoom, captionTextWidth(caption))
            << "\"" << caption << "\" in a window " << rect.width() << " px wide with " << boxes << " boxes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionWidthTest,
    ::testing::Values(
        Case{"TheDefaults", noChange, {}, {}},
        Case{"EnglishInFull", [](Settings& record) { everythingInFull(record, 2000, 605); }, {}, {}},
        Case{"FrenchInFull", [](Settings& record) { everythingInFull(record, 2100, 606); }, {}, {}},
        Case{"GermanInFull", [](Settings& record) { everythingInFull(record, 2200, 607); }, {}, {}},
        Case{"ItalianInFull", [](Settings& record) { everythingInFull(record, 2300, 605); }, {}, {}},
        Case{"JapaneseInFull", [](Settings& record) { everythingInFull(record, 2400, 606); }, {}, {}},
        Case{"SpanishInFull", [](Settings& record) { everythingInFull(record, 2500, 607); }, {}, {}},
        Case{"ExtraTextAndTheMinimiseBox",
             [](Settings& record) {
                 everythingInFull(record, 2400, 605);
                 std::strcpy(record.leftSpace, "<<<<<<<");
                 std::strcpy(record.rightSpace, ">>>>>>>");
                 record.minimizeBox = 1;
             },
             {}, {}},
        Case{"OneTimer", noChange, {stopwatch1}, {}},
        Case{"TwoTimers", noChange, {stopwatch1, stopwatch2}, {}},
        Case{"ThreeTimers", noChange, {stopwatch1, stopwatch2, countdown1}, {}},
        Case{"FourTimers", noChange, {stopwatch1, stopwatch2, countdown1, countdown2}, {}},
        Case{"FourTimersWithTheTime", noChange, {stopwatch1, stopwatch2, countdown1, countdown2},
             {timers::displayTime}},
        Case{"FourTimersWithTheTimeAndDateInFull", [](Settings& record) { everythingInFull(record, 2400, 605); },
             {stopwatch1, stopwatch2, countdown1, countdown2}, {timers::displayTime, timers::displayDate}},
        Case{"TwoTimersWithTheDateOnly", noChange, {stopwatch1, stopwatch2}, {timers::displayDate}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tickora::test
