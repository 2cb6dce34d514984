// SPDX-License-Identifier: GPL-3.0-or-later
// Windows the clock opens by itself, on a real desktop under each window
// manager: an alarm's note and a countdown's "finished" box. They come while
// the person types into another program, or holds Return, and neither takes
// those keys, nor the focus, nor closes before it has been seen; a click on
// OK once its first second is over closes it.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"
#include "support/alarm_records.h"

#include <atomic>
#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

enum class Arrival { alarmNote, countdownBox };

struct ArrivalCase {
    const char* name;
    Arrival arrival;
};

void PrintTo(const ArrivalCase& row, std::ostream* out) { *out << row.name; }

class UnbiddenWindowTest : public DesktopCaseTest<ArrivalCase> {
protected:
    // OK once it is drawn enabled, and a screenshot of the window then.
    std::optional<ScreenPoint> waitForOk(WindowId window) {
        const std::optional<ScreenPoint> ok = waitForEnabledOk(window);
        if (const std::optional<WindowPixels> pixels = probe().capture(window)) {
            std::cerr << "OK enabled: " << saveScreenshot(*pixels, "ok-enabled").value_or("") << "\n";
        }
        return ok;
    }

    // Starts the clock so that the window comes by itself a little later:
    // the note of an alarm at 15:05, the clock started at 15:04:55; the box
    // of Countdown 1, started from one minute in the Timers dialog by the
    // keyboard. The clock stays in front of other windows, or not. The
    // clock's window, once it is ready.
    enum class ClockInFront { yes, no };
    std::optional<WindowId> startClockForArrival(ClockInFront inFront = ClockInFront::yes) {
        const bool note = row().arrival == Arrival::alarmNote;
        EXPECT_TRUE(writeConfiguration(
            home(), [&](Settings& settings) { settings.stayInFront = inFront == ClockInFront::yes ? 1 : 0; },
            [&](AlarmTable& table) {
                if (note) {
                    setOneDateNote(table[2], 1994, 7, 7, 15, 5, "Coffee with Anna");
                }
            }));
        if (note) {
            startClockAt("1994-07-07 15:04:55");
        }
        ChildProcess& clock = startClock();
        const std::optional<WindowId> window = waitForClock(clock);
        if (!window || row().arrival == Arrival::alarmNote) {
            return window;
        }
        if (!startCountdownByKeyboard(*window, "1")) {
            return std::nullopt;
        }
        return window;
    }

    // The window that came, once it is on the screen with its text drawn,
    // and its pixels at the first look that found it so; nothing when it
    // did not come in time (the countdown takes its minute).
    struct Arrived {
        WindowId window = 0;
        WindowPixels firstLook;
    };
    std::optional<Arrived> waitForArrival(WindowId clock) {
        const bool note = row().arrival == Arrival::alarmNote;
        const std::optional<WindowId> arrived =
            waitForTitled(note ? "Alarm 3 - 15:05  (One Date)" : "Tickora", clock, note ? 10000ms : 70000ms);
        if (!arrived) {
            ADD_FAILURE() << "no window came; the clock's title is \"" << probe().title(clock) << "\"";
            return std::nullopt;
        }
        std::optional<WindowPixels> look;
        if (!eventually([&] {
                look = probe().capture(*arrived);
                return look && messageDrawn(*look);
            }, 2000ms)) {
            ADD_FAILURE() << "the window came but its text was not seen drawn: "
                          << (look ? saveScreenshot(*look, "not-drawn").value_or("") : "no pixels");
            return std::nullopt;
        }
        return Arrived{*arrived, *look};
    }

    // Presses Return on whatever window has the focus every 250 ms, as a
    // person typing into another program, on a thread of its own.
    class ReturnTyper {
    public:
        ReturnTyper()
            : thread_([this] {
                  auto next = std::chrono::steady_clock::now();
                  while (running_) {
                      if (xdotool({"key", "Return"})) {
                          ++sent_;
                      }
                      next += 250ms;
                      std::this_thread::sleep_until(next);
                  }
              }) {}
        ~ReturnTyper() { stop(); }
        // Stops typing; the presses sent.
        int stop() {
            running_ = false;
            if (thread_.joinable()) {
                thread_.join();
            }
            return sent_;
        }

    private:
        std::atomic<bool> running_{true};
        std::atomic<int> sent_{0};
        std::thread thread_;
    };
};

// Another program has the focus and gets Return four times a second while
// the window comes: every key reaches that program, the focus stays there,
// the window stays up, in front of that program's (though the clock itself
// does not stay in front) and asking for attention, its OK drawn disabled in
// its first second. A click on it (beside its OK) gives it the keyboard, and
// Return then closes it.
TEST_P(UnbiddenWindowTest, TypingIntoAnotherProgramNeitherReachesNorClosesIt) {
    const WindowId other = otherWindow(0, 0, 600, 400);  // where the note comes, not over the clock
    client().countKeyPresses(other);
    const std::optional<WindowId> clock = startClockForArrival(ClockInFront::no);
    ASSERT_TRUE(clock) << programOutput();
    client().activate(other);
    ASSERT_TRUE(eventually([&] { return probe().hasFocus(other); }));

    ReturnTyper typer;
    const std::optional<Arrived> arrival = waitForArrival(*clock);
    ASSERT_TRUE(arrival) << "nothing came\n" << programOutput();
    const std::optional<WindowId> arrived = arrival->window;
    const WindowPixels& quiet = arrival->firstLook;
    std::cerr << "in its first second: " << saveScreenshot(quiet, "first-second").value_or("") << "\n";
    EXPECT_FALSE(enabledOk(quiet)) << "OK is drawn enabled at once";
    EXPECT_TRUE(eventually([&] { return probe().stackedAbove(*arrived, other); }, 2000ms)) << "not in front";
    EXPECT_TRUE(eventually([&] { return probe().hasState(*arrived, "_NET_WM_STATE_DEMANDS_ATTENTION"); }, 2000ms))
        << "it does not ask for attention";
    EXPECT_TRUE(throughout([&] { return probe().viewable(*arrived) && probe().hasFocus(other); }, 5000ms))
        << "shown " << probe().viewable(*arrived) << ", the active window " << probe().activeWindow().value_or(0)
        << ", the other program's " << other;
    const int sent = typer.stop();
    EXPECT_GE(sent, 20);
    EXPECT_TRUE(eventually([&] { return client().keyPressesReceived(other) == sent; }, 2000ms))
        << "sent " << sent << ", the other program got " << client().keyPressesReceived(other);

    ASSERT_TRUE(waitForOk(*arrived)) << "OK was never drawn enabled";
    ASSERT_TRUE(clickAt(*arrived, 4, 4, 1));  // the top left corner, where nothing is
    ASSERT_TRUE(eventually([&] { return probe().hasFocus(*arrived); }))
        << "a click did not give it the keyboard; the active window is " << probe().activeWindow().value_or(0);
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*arrived); }, 2000ms)) << programOutput();
}

// Return is held down as the window comes, into no window in particular:
// the window takes the keyboard (nothing else had it), but neither the held
// key nor its repeats close it, also after its first second, nor its
// release; a click on OK then does.
TEST_P(UnbiddenWindowTest, AReturnHeldAsItComesDoesNotCloseIt) {
    const std::optional<WindowId> clock = startClockForArrival();
    ASSERT_TRUE(clock) << programOutput();
    xdotool({"mousemove", "600", "600"});  // the pointer over the bare desktop
    // Down a moment before the window comes: the countdown in its last ten
    // seconds, the clock running up to the alarm's minute.
    ASSERT_TRUE(eventually([&] { return probe().title(*clock).starts_with(" C1 00:00:0") ||
                                         row().arrival == Arrival::alarmNote; }, 70000ms));
    ASSERT_TRUE(xdotool({"keydown", "Return"}));
    struct Release {
        ~Release() { xdotool({"keyup", "Return"}); }
    } release;
    const std::optional<Arrived> arrival = waitForArrival(*clock);
    ASSERT_TRUE(arrival) << "nothing came\n" << programOutput();
    const std::optional<WindowId> arrived = arrival->window;
    EXPECT_TRUE(eventually([&] { return probe().hasFocus(*arrived); }))
        << "the active window is " << probe().activeWindow().value_or(0) << " ("
        << probe().className(probe().activeWindow().value_or(0)) << " \"" << probe().title(probe().activeWindow().value_or(0))
        << "\"), the clock's " << *clock << ", the focus on " << probe().focusedTopLevel().value_or(0);
    EXPECT_TRUE(throughout([&] { return probe().viewable(*arrived); }, 3000ms)) << "a held Return closed it";
    ASSERT_TRUE(xdotool({"keyup", "Return"}));
    EXPECT_TRUE(throughout([&] { return probe().viewable(*arrived); }, 500ms)) << "the release closed it";
    const std::optional<ScreenPoint> ok = waitForOk(*arrived);
    ASSERT_TRUE(ok) << "OK was never drawn enabled";
    ASSERT_TRUE(clickAt(*arrived, ok->x, ok->y, 1));
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*arrived); }, 2000ms)) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(Rows, UnbiddenWindowTest,
                         ::testing::Combine(everyWindowManager,
                                            ::testing::Values(ArrivalCase{"AlarmNote", Arrival::alarmNote},
                                                              ArrivalCase{"CountdownBox", Arrival::countdownBox})),
                         caseAndWindowManagerName<ArrivalCase>);

}  // namespace
}  // namespace tickora::test
