// SPDX-License-Identifier: GPL-3.0-or-later
// The caption bar of the built program on a real X desktop: how its text
// runs, what its pixels look like, and what the mouse does on it (the system
// box opens the menu, a double click takes the box away or brings it back,
// a right click hides the clock for a few seconds).
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"
#include "resources/dialog_templates.h"

#include <algorithm>
#include <regex>
#include <set>
#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr Rgb activeCaption{0, 0, 128};
constexpr Rgb inactiveCaption{128, 128, 128};
constexpr Rgb captionText{255, 255, 255};
constexpr Rgb boxFace{192, 192, 192};

struct CaptionCase {
    const char* name;
    std::uint16_t showSeconds;
    std::uint16_t blinkColon;
    // What every title shown in the first 1.5 s looks like, and whether it
    // changes in that time.
    const char* pattern;
    bool changes;
};

// Test names and failure messages show the row by its name.
void PrintTo(const CaptionCase& row, std::ostream* out) { *out << row.name; }

class CaptionRunTest : public DesktopCaseTest<CaptionCase> {};

TEST_P(CaptionRunTest, TheTitleFollowsTheSettingsOfTheConfigurationFile) {
    const CaptionCase& row = this->row();
    ASSERT_TRUE(writeConfiguration(home(), [&](Settings& record) {
        record.showSeconds = row.showSeconds;
        record.blinkColon = row.blinkColon;
    }));
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();

    std::set<std::string> titles;
    const auto end = SteadyClock::now() + 1500ms;
    while (SteadyClock::now() < end) {
        titles.insert(probe().title(*window));
        std::this_thread::sleep_for(20ms);
    }
    for (const std::string& title : titles) {
        EXPECT_TRUE(std::regex_match(title, std::regex(row.pattern))) << '"' << title << '"';
    }
    EXPECT_EQ(titles.size() > 1, row.changes) << titles.size() << " different titles in 1.5 s";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CaptionRunTest,
    ::testing::Combine(everyWindowManager,
                       ::testing::Values(CaptionCase{"Minutes", 0, 0, R"( 3:04 PM Thu 7/07/94  )", false},
                                         CaptionCase{"Seconds", 1, 0, R"( 3:04:0\d PM Thu 7/07/94  )", true},
                                         CaptionCase{"BlinkingColon", 0, 1, R"( 3[: ]04 PM Thu 7/07/94  )", true},
                                         // Seconds never blink.
                                         CaptionCase{"SecondsAndBlink", 1, 1, R"( 3:04:0\d PM Thu 7/07/94  )", true})),
    caseAndWindowManagerName<CaptionCase>);

TEST_P(DesktopTest, ThePixelsShowAnInactiveCaptionWithWhiteText) {
    const WindowId other = otherWindow(50, 300);
    client().activate(other);
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == other; }));
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();

    // Looked at again until the first layout and its repaint are done.
    std::optional<WindowPixels> pixels;
    int background = 0;
    int text = 0;
    eventually([&] {
        pixels = probe().capture(*window);
        if (!pixels) {
            return false;
        }
        const int boxEnd = pixels->height;  // the system box is as wide as the bar is high
        background = pixels->count(inactiveCaption, boxEnd, 1, pixels->width - 1, pixels->height - 1);
        text = pixels->count(captionText, boxEnd, 1, pixels->width - 1, pixels->height - 1);
        return background + text > (pixels->width - boxEnd - 1) * (pixels->height - 2) / 2 && text > 20;
    }, 2000ms);
    ASSERT_TRUE(pixels) << "the clock window could not be captured";
    const int area = (pixels->width - pixels->height - 1) * (pixels->height - 2);
    EXPECT_GT(background, area / 2) << "of " << area << " pixels beside the box, " << background
                                    << " have the inactive colour and "
                                    << pixels->count(activeCaption, 0, 0, pixels->width, pixels->height)
                                    << " in the whole bar the active one";
    EXPECT_GT(text, 20) << "hardly any white text on the caption";
    const int middle = pixels->height / 2;
    EXPECT_EQ(pixels->at(pixels->width / 2 - 60, 2), inactiveCaption) << "above the text, left of the middle";
    EXPECT_EQ(pixels->at(3, 3), boxFace) << "the system box at the left";
    EXPECT_EQ(pixels->at(0, middle), (Rgb{0, 0, 0})) << "the frame";
}

// A click makes the clock the active window, drawn in the active colour;
// when another window takes the focus the clock is drawn inactive again at
// once, although nothing else happens on the desktop (the toolkit learns of
// the loss of focus through a timer of its own, which the loop keeps).
TEST_P(DesktopTest, TheCaptionGoesInactiveAtOnceWhenAnotherWindowTakesTheFocus) {
    const WindowId other = otherWindow(50, 300);
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> place = waitForFirstStartPlace(*window);
    ASSERT_TRUE(place);
    auto drawnIn = [&](Rgb colour) {
        const std::optional<WindowPixels> pixels = probe().capture(*window);
        return pixels && pixels->at(pixels->width / 2 - 60, 2) == colour;
    };
    ASSERT_TRUE(clickAt(*window, place->width / 2, place->height / 2, 1));
    ASSERT_TRUE(eventually([&] { return drawnIn(activeCaption); }, 2000ms)) << "the click did not activate the clock";
    std::this_thread::sleep_for(500ms);

    client().activate(other);
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == other; }));
    EXPECT_TRUE(eventually([&] { return drawnIn(inactiveCaption); }, 1500ms)) << "the clock still looks active";
    EXPECT_TRUE(clock.running()) << programOutput();
}

struct ClickCase {
    const char* name;
    bool onTheBox;
    bool opensMenu;
};

// Test names and failure messages show the row by its name.
void PrintTo(const ClickCase& row, std::ostream* out) { *out << row.name; }

class SystemBoxTest : public DesktopCaseTest<ClickCase> {};

TEST_P(SystemBoxTest, AClickOnTheBoxOpensTheSystemMenuAndEscapeClosesIt) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> atFirstPlace = waitForFirstStartPlace(*window);
    ASSERT_TRUE(atFirstPlace);
    const ScreenRect place = *atFirstPlace;
    const std::vector<WindowId> popupsBefore = probe().viewablePopups();
    auto newPopup = [&]() -> std::optional<WindowId> {
        for (const WindowId popup : probe().viewablePopups()) {
            if (std::find(popupsBefore.begin(), popupsBefore.end(), popup) == popupsBefore.end()) {
                return popup;
            }
        }
        return std::nullopt;
    };

    const int x = row().onTheBox ? place.height / 2 : place.width / 2;
    ASSERT_TRUE(clickAt(*window, x, place.height / 2, 1));
    if (!row().opensMenu) {
        EXPECT_FALSE(eventually([&] { return newPopup().has_value(); }, 1000ms)) << "a menu opened";
        EXPECT_EQ(probe().screenRect(*window), place) << "a click without a drag moved the clock";
        return;
    }
    std::optional<WindowId> menu;
    ASSERT_TRUE(eventually([&] { return (menu = newPopup()).has_value(); }, 2000ms)) << "no menu opened";
    // The menu hangs from the bottom-left corner of the bar and is long
    // enough for its nine items and a separator.
    const ScreenRect menuPlace = probe().screenRect(*menu).value();
    EXPECT_EQ(menuPlace.left, place.left);
    EXPECT_EQ(menuPlace.top, place.bottom());
    EXPECT_GT(menuPlace.height, 9 * 12);

    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*menu); }, 1000ms)) << "Escape left the menu open";
    EXPECT_TRUE(probe().viewable(*window));
    EXPECT_TRUE(clock.running()) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(Clicks, SystemBoxTest,
                         ::testing::Combine(everyDesktop, ::testing::Values(ClickCase{"OnTheBox", true, true},
                                                                                  ClickCase{"OnTheText", false, false})),
                         caseAndWindowManagerName<ClickCase>);

struct FitCase {
    const char* name;
    std::uint16_t languageBase;  // 0: the defaults, the short date
    bool timeAndDate;            // Display Time and Display Date beside the timers
};

void PrintTo(const FitCase& row, std::ostream* out) { *out << row.name; }

class CaptionFitTest : public DesktopCaseTest<FitCase> {
protected:
    // The columns of the caption's text, between the system box and the
    // window's right edge: the first and last that hold a pixel of text.
    static std::optional<std::pair<int, int>> textColumns(const WindowPixels& pixels, int left, int right) {
        std::optional<std::pair<int, int>> columns;
        for (int x = left; x < right; ++x) {
            for (int y = 1; y + 1 < pixels.height; ++y) {
                if (pixels.at(x, y) == captionText) {
                    columns = std::pair{columns ? columns->first : x, x};
                    break;
                }
            }
        }
        return columns;
    }
};

// Four timers beside the longest time and date of each language: the window
// is as wide as its whole caption, which shows with room to spare at both
// ends (a cut text runs into both edges, being centred).
TEST_P(CaptionFitTest, FourTimersAndEachLanguageShowTheWholeCaption) {
    if (row().languageBase != 0) {
        ASSERT_TRUE(writeConfiguration(home(), [&](Settings& record) {
            record.dayNameFormat = 206;
            record.monthFormat = 308;
            record.yearFormat = 506;
            record.showSeconds = 1;
            record.languageBase = row().languageBase;
        }));
    }
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "t", "Timers");
    ASSERT_TRUE(dialog) << programOutput();
    struct Timer {
        int radio;
        const char* label;
        bool countdown;
    };
    for (const Timer& timer : {Timer{timers::stopwatch1, "S1 ", false}, Timer{timers::stopwatch1 + 1, "S2 ", false},
                               Timer{timers::stopwatch1 + 2, "C1 ", true}, Timer{timers::countdown2, "C2 ", true}}) {
        ASSERT_TRUE(clickControl(*dialog, timersTemplate, timer.radio));
        if (timer.countdown) {
            ASSERT_TRUE(clickControl(*dialog, timersTemplate, timers::countdownFrom));
            keys({"ctrl+a"});
            type("90");
        }
        ASSERT_TRUE(clickControl(*dialog, timersTemplate, timers::startStop));
        ASSERT_TRUE(eventually([&] { return probe().title(*window).find(timer.label) != std::string::npos; }, 3000ms))
            << timer.label << "did not start: \"" << probe().title(*window) << "\"";
    }
    // OK gives the first timer the display choices checked as it is pressed.
    if (row().timeAndDate) {
        ASSERT_TRUE(clickControl(*dialog, timersTemplate, timers::displayTime));
        ASSERT_TRUE(clickControl(*dialog, timersTemplate, timers::displayDate));
    }
    ASSERT_TRUE(clickControl(*dialog, timersTemplate, platform::IDOK));
    ASSERT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 3000ms));

    std::optional<std::pair<int, int>> columns;
    int boxEnd = 0;
    int width = 0;
    const bool fits = eventually([&] {
        const std::optional<ScreenRect> place = probe().screenRect(*window);
        const std::optional<WindowPixels> pixels = probe().capture(*window);
        if (!place || !pixels || !probe().viewable(*window)) {
            return false;
        }
        boxEnd = place->height;
        width = pixels->width;
        columns = textColumns(*pixels, boxEnd, width - 1);
        return columns && columns->first > boxEnd + 1 && columns->second < width - 3;
    }, 5000ms);
    if (const std::optional<WindowPixels> pixels = probe().capture(*window)) {
        saveScreenshot(*pixels, "caption");
    }
    EXPECT_TRUE(fits) << "\"" << probe().title(*window) << "\" in a window " << width << " px wide: text from column "
                      << (columns ? columns->first : -1) << " to " << (columns ? columns->second : -1)
                      << ", the room from " << boxEnd << " to " << width - 1;
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionFitTest,
                         ::testing::Combine(everyWindowManager,
                                            ::testing::Values(FitCase{"TheDefaults", 0, false},
                                                              FitCase{"English", 2000, true},
                                                              FitCase{"French", 2100, true},
                                                              FitCase{"German", 2200, true},
                                                              FitCase{"Italian", 2300, true},
                                                              FitCase{"Japanese", 2400, true},
                                                              FitCase{"Spanish", 2500, true})),
                         caseAndWindowManagerName<FitCase>);

struct MenuKeyCase {
    const char* name;
    const char* key;  // xdotool's name
};

void PrintTo(const MenuKeyCase& row, std::ostream* out) { *out << row.name; }

class MenuKeyTest : public DesktopCaseTest<MenuKeyCase> {};

// The keys README, the help and the About box name for the system menu open
// it once a click has given the clock the focus. (Alt+Space is the window
// manager's: openbox and metacity open their own menu with it.)
TEST_P(MenuKeyTest, TheKeyOpensTheSystemMenuOfTheClickedClock) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> place = waitForFirstStartPlace(*window);
    ASSERT_TRUE(place);
    const std::vector<WindowId> popupsBefore = probe().viewablePopups();
    ASSERT_TRUE(clickAt(*window, place->width / 2, place->height / 2, 1));
    ASSERT_TRUE(eventually([&] { return probe().hasFocus(*window); }, 3000ms)) << "the click gave no focus";
    ASSERT_TRUE(xdotool({"key", row().key}));
    EXPECT_TRUE(eventually([&] { return probe().viewablePopups().size() > popupsBefore.size(); }, 2000ms))
        << row().key << " opened no menu";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         ::testing::Combine(everyWindowManager, ::testing::Values(MenuKeyCase{"ShiftF10", "shift+F10"},
                                                                                  MenuKeyCase{"MenuKey", "Menu"})),
                         caseAndWindowManagerName<MenuKeyCase>);

// Each double click re-lays the window out (hidden, resized, shown and
// painted again); under the sanitizers with other tests beside it that can
// take a few seconds, hence the slow desktop's ceilings.
//
// Once intermittent in the sanitizer pass (a double click not taken at all,
// or the box not drawn again in time). Two causes, both mended: the window
// manager's handling of a click on an unfocused window (a grab, then the
// press passed on late on a busy machine) came between the two clicks, so
// the test now gives the clock the focus first; and the clock, hidden and
// shown again by its new layout before the window manager had finished
// mapping it, was sometimes left unmapped by openbox, so a hide now waits
// until the window manager has mapped the window.
TEST_P(DesktopTest, ADoubleClickTakesTheBoxAwayAndASecondBringsItBack) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> atFirstPlace = waitForFirstStartPlace(*window);
    ASSERT_TRUE(atFirstPlace);
    const ScreenRect withBox = *atFirstPlace;
    const int right = withBox.right();

    // A first click gives the clock the focus, so the window manager's own
    // handling of a click on an unfocused window (a grab, then the press
    // passed on late on a busy machine) does not come between the clicks.
    ASSERT_TRUE(clickAt(*window, withBox.width / 2, withBox.height / 2, 1));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(clickAt(*window, withBox.width / 2, withBox.height / 2, 1, 2));
    std::optional<ScreenRect> without;
    EXPECT_TRUE(eventually([&] {
        without = probe().screenRect(*window);
        return without && without->width < withBox.width && probe().viewable(*window);
    }, slowDesktop)) << "the double click did not make the clock narrower";
    ASSERT_TRUE(without);
    // Three average characters narrower, the right edge where it was: the
    // width with the box is a whole number of those characters.
    const int shrink = withBox.width - without->width;
    EXPECT_EQ(shrink % 3, 0) << shrink;
    EXPECT_TRUE(shrink > 0 && withBox.width % (shrink / 3) == 0) << withBox.width << " less " << shrink;
    EXPECT_EQ(without->right(), right);
    EXPECT_EQ(without->top, withBox.top);
    auto boxDrawn = [&] {
        const std::optional<WindowPixels> pixels = probe().capture(*window);
        return pixels && pixels->at(3, 3) == boxFace;
    };
    EXPECT_TRUE(eventually([&] { return !boxDrawn(); }, slowDesktop)) << "the system box is still drawn";

    // Hidden and shown again by its new layout, the clock has lost the focus:
    // a click gives it back first, then, past the desktop's double-click
    // time, the next two clicks are a double click of their own.
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(clickAt(*window, without->width / 2, without->height / 2, 1));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(clickAt(*window, without->width / 2, without->height / 2, 1, 2));
    EXPECT_TRUE(eventually([&] { return probe().screenRect(*window) == withBox && probe().viewable(*window); },
                           slowDesktop))
        << "the second double click did not bring back the former width";
    EXPECT_TRUE(eventually(boxDrawn, slowDesktop)) << "the system box did not come back";
}

// A right click hides the clock until more than six whole seconds have
// passed: no sooner on any machine, and on a busy one maybe much later.
constexpr auto clickHidingLeast = 6000ms;
constexpr auto clickHidingCeiling = 30000ms;

TEST_P(DesktopTest, ARightClickHidesTheClockForMoreThanSixSeconds) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> atFirstPlace = waitForFirstStartPlace(*window);
    ASSERT_TRUE(atFirstPlace);
    const ScreenRect place = *atFirstPlace;

    ASSERT_TRUE(eventually([&] { return probe().hasState(*window, "_NET_WM_STATE_ABOVE"); }, 1000ms));

    const auto beforeTheClick = SteadyClock::now();
    ASSERT_TRUE(clickAt(*window, place.width / 2, place.height / 2, 3));
    ASSERT_TRUE(eventually([&] { return !probe().viewable(*window); }, slowDesktop))
        << "the right click did not hide it";
    // Hidden, the clock is out of the window manager's above state.
    EXPECT_TRUE(eventually([&] { return !probe().hasState(*window, "_NET_WM_STATE_ABOVE"); }, slowDesktop));
    ASSERT_TRUE(eventually([&] { return probe().viewable(*window); }, clickHidingCeiling))
        << "not back " << clickHidingCeiling.count() << " ms after the click";
    // The clock counts more than six whole seconds from the click it took
    // before it shows itself again, however busy the machine; the tick it
    // comes back at is pinned in simulation. Back, it is where it was and
    // in front again as it was.
    EXPECT_GE(SteadyClock::now() - beforeTheClick, clickHidingLeast);
    EXPECT_EQ(probe().screenRect(*window), place);
    EXPECT_TRUE(eventually([&] { return probe().hasState(*window, "_NET_WM_STATE_ABOVE"); }, slowDesktop))
        << "back from hiding, the clock is not in the above state";
}

}  // namespace
}  // namespace tickora::test
