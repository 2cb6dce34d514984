// SPDX-License-Identifier: GPL-3.0-or-later
// An alarm's note and a countdown's "finished" box in the running program,
// in simulation mode: they come by themselves, so for their first second
// neither a key nor a click closes them, a key held from before never does,
// and keys go on reaching another program that had the keyboard. What the
// firing did to a One Date alarm holds meanwhile, and the note stays until
// the person really answers it.
#include "alarms/alarm_entry.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "support/alarm_records.h"
#include "support/program_fixture.h"
#include "timers/timers_fixture.h"

#include <functional>
#include <vector>

namespace tickora::test {
namespace {

using namespace platform;

enum class Arrival { alarmNote, countdownBox };

class UnbiddenWindowsTest : public TimersTest {
protected:
    // Starts the program so that the window comes by itself a little later:
    // the note of alarm 3, One Date at 7:05, the program started at
    // 7:04:58; or the box of Countdown 1, started from one minute.
    // `beforeArrival` acts before it comes (a key goes down). Returns at the
    // moment it came; nobody answers it but the test.
    void startUntilArrival(Arrival arrival, const std::function<void(Simulation&)>& beforeArrival = {}) {
        arrival_ = arrival;
        arrivedAt_.reset();
        finished_.clear();
        reactToDialogs([this](WindowHandle, const std::string& name) {
            if (name == alarmMessageTemplate) {
                arrivedAt_ = simulation().now();
            }
        });
        closeFinishBoxes_ = false;
        // Neither comes sooner than this after the start: the alarm's
        // minute; a countdown's last second, as the updates come.
        std::int64_t notBefore = 0;
        if (arrival == Arrival::alarmNote) {
            writeConfiguration([](Settings&) {}, [](AlarmTable& table) {
                setOneDateNote(table[2], 1994, 7, 7, 7, 5, "Coffee");
            });
            startAt("1994-07-07 07:04:58");
            notBefore = 1'900;
        } else {
            startAt("1994-07-07 07:04:00");
            startTimers({{countdown1, "1"}});
            notBefore = 58'900;
        }
        Simulation& sim = simulation();
        if (beforeArrival) {
            beforeArrival(sim);
        }
        sim.runFor(notBefore);
        // Millisecond by millisecond from there, so that the steps of a case
        // count from the very moment it came.
        for (int step = 0; step < 2'000 && !arrived(); ++step) {
            sim.runFor(1);
        }
        ASSERT_TRUE(arrived()) << "nothing came";
        ASSERT_EQ(*arrivedAt_, sim.now());
        elsewhereAtArrival_ = sim.keysTypedElsewhere();
    }

    bool arrived() {
        if (!finished_.empty()) {
            arrivedAt_ = finished_.front().at;
        }
        return arrivedAt_.has_value();
    }

    bool stillOpen() {
        return arrival_ == Arrival::alarmNote ? openDialog() != noWindow : simulation().topMessageBox() != nullptr;
    }

    // A click on OK, where a person's mouse would press it (on nothing when
    // the window has gone).
    void clickOk() {
        if (arrival_ == Arrival::alarmNote) {
            simulation().act([] { clickDlgItem(openDialog(), IDOK); });
        } else if (MessageBoxState* box = simulation().topMessageBox()) {
            simulation().act([box] { pressMessageBoxButton(*box, IDOK); });
        }
    }

    // Keys that went to another program since the window came.
    int keysElsewhereSinceArrival() { return simulation().keysTypedElsewhere() - elsewhereAtArrival_; }

    std::optional<std::int64_t> arrivedAt_;
    Arrival arrival_ = Arrival::alarmNote;
    int elsewhereAtArrival_ = 0;
};

// What the person does, from the moment the window came.
struct Step {
    enum Kind { wait, pressReturn, repeatReturn, releaseReturn, typeReturn, clickOk } kind;
    std::int64_t milliseconds = 0;  // for wait
};

struct InputCase {
    const char* name;
    bool returnHeldBefore;  // Return went down before the window came, into no window
    std::vector<Step> steps;
    bool closed;
};

const InputCase inputCases[] = {
    {"Return held from before, repeating past its first second", true,
     {{Step::repeatReturn}, {Step::wait, 600}, {Step::repeatReturn}, {Step::wait, 600}, {Step::repeatReturn}},
     false},
    {"Return held from before, repeating after its first second as presses the window system does not mark",
     true, {{Step::wait, 1000}, {Step::pressReturn}, {Step::wait, 40}, {Step::pressReturn}},
     false},
    {"Return held from before, released and pressed anew after its first second", true,
     {{Step::repeatReturn}, {Step::wait, 1000}, {Step::releaseReturn}, {Step::typeReturn}},
     true},
    {"Return typed within its first second", false,
     {{Step::wait, 999}, {Step::typeReturn}, {Step::wait, 1000}},
     false},
    {"Return pressed within its first second and held past it", false,
     {{Step::wait, 500}, {Step::pressReturn}, {Step::wait, 600}, {Step::repeatReturn}},
     false},
    {"a click on OK within its first second", false,
     {{Step::clickOk}, {Step::wait, 999}, {Step::clickOk}},
     false},
    {"Return typed after its first second", false,
     {{Step::wait, 1000}, {Step::typeReturn}},
     true},
    {"a click on OK after its first second", false,
     {{Step::wait, 1000}, {Step::clickOk}},
     true},
};

TEST_F(UnbiddenWindowsTest, KeysAndClicksThatCloseIt) {
    for (const Arrival arrival : {Arrival::alarmNote, Arrival::countdownBox}) {
        for (const InputCase& c : inputCases) {
            SCOPED_TRACE(std::string(arrival == Arrival::alarmNote ? "the note: " : "the box: ") + c.name);
            startUntilArrival(arrival, [&](Simulation& sim) {
                if (c.returnHeldBefore) {
                    sim.pressKey(VK_RETURN);
                }
            });
            Simulation& sim = simulation();
            for (const Step& step : c.steps) {
                switch (step.kind) {
                    case Step::wait: sim.runFor(step.milliseconds); break;
                    case Step::pressReturn: sim.pressKey(VK_RETURN); break;
                    case Step::repeatReturn: sim.repeatKey(VK_RETURN); break;
                    case Step::releaseReturn: sim.releaseKey(VK_RETURN); break;
                    case Step::typeReturn: sim.typeKey(VK_RETURN); break;
                    case Step::clickOk: clickOk(); break;
                }
            }
            EXPECT_EQ(!stillOpen(), c.closed);
            EXPECT_EQ(keysElsewhereSinceArrival(), 0) << "the window had the keyboard: nothing else had it";
            sim.endSession();
            releaseInstanceLock();
        }
    }
}

// The note takes the keyboard at once only when the clock's own window or no
// window had it. With another program's window active, Return goes on
// reaching that program, before and after the note's first second, until
// the person clicks the note.
TEST_F(UnbiddenWindowsTest, AnotherProgramKeepsTheKeyboardUntilTheNoteIsClicked) {
    struct Case {
        const char* name;
        bool anotherProgramActive;
        bool clockActive;
    };
    const Case cases[] = {
        {"another program active", true, false},
        {"the clock active", false, true},
        {"no window active", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startUntilArrival(Arrival::alarmNote, [&](Simulation& sim) {
            if (c.anotherProgramActive) {
                sim.activateForeignWindow(sim.addForeignWindow("Editor"));
            }
            if (c.clockActive) {
                sim.activateByKeyboard(window());
            }
        });
        Simulation& sim = simulation();
        sim.typeKey(VK_RETURN);
        sim.runFor(unbiddenQuietMilliseconds);
        sim.typeKey(VK_RETURN);
        if (c.anotherProgramActive) {
            EXPECT_EQ(keysElsewhereSinceArrival(), 2);
            EXPECT_NE(openDialog(), noWindow);
            sim.clickInnermostModal();
            sim.typeKey(VK_RETURN);
        }
        EXPECT_EQ(openDialog(), noWindow) << "Return after the note's first second, with the keyboard there";
        sim.endSession();
        releaseInstanceLock();
    }
}

// A note or box comes by itself however the program came to open it: a
// reminder as the program starts (before any tick), a countdown that ran
// out while the clock was an icon and ends as the person restores it.
TEST_F(UnbiddenWindowsTest, ItComesByItselfAlsoAtTheStartAndAtARestore) {
    struct Case {
        const char* name;
        Arrival arrival;
        std::function<void()> bringIt;
    };
    const Case cases[] = {
        {"a reminder at the start", Arrival::alarmNote,
         [this] {
             reactToDialogs({});
             writeConfiguration([](Settings&) {}, [](AlarmTable& table) {
                 setOneDateNote(table[0], 1994, 7, 7, 7, 5, "Reminder");
                 table[0].remindOnStartup = 1;
             });
             startAt("1994-07-07 06:00:00");
         }},
        {"a countdown ending at a restore from the icon", Arrival::countdownBox,
         [this] {
             startAt("1994-07-07 06:00:00");
             startTimers({{countdown1, "1"}});
             simulation().act([this] { postMessage(window(), WM_SYSCOMMAND, SC_MINIMIZE, 0); });
             simulation().runFor(120'000);
             simulation().act([this] { postMessage(window(), WM_SYSCOMMAND, SC_RESTORE, 0); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrival_ = c.arrival;
        closeFinishBoxes_ = false;
        c.bringIt();
        Simulation& sim = simulation();
        ASSERT_TRUE(stillOpen());
        sim.typeKey(VK_RETURN);
        clickOk();
        EXPECT_TRUE(stillOpen()) << "a key or a click at once closed it";
        sim.runFor(unbiddenQuietMilliseconds);
        sim.typeKey(VK_RETURN);
        EXPECT_FALSE(stillOpen());
        sim.endSession();
        releaseInstanceLock();
    }
}

// While the note is up, whatever stray keys and clicks reach it, a One Date
// alarm is as the firing left it: switched off, its date cleared. The note
// stays until it is answered, and the alarm does not come again.
TEST_F(UnbiddenWindowsTest, TheOneDateAlarmIsUsedUpAndItsNoteStaysUntilAnswered) {
    startUntilArrival(Arrival::alarmNote);
    Simulation& sim = simulation();
    const auto usedUp = [] {
        const AlarmEntry& alarm = alarms()[2];
        return alarm.enabled == 0 && alarm.year == 0 && alarm.month == 0 && alarm.day == 0;
    };
    EXPECT_TRUE(usedUp());
    for (int stray = 0; stray < 4; ++stray) {
        sim.typeKey(VK_RETURN);
        sim.typeKey(VK_ESCAPE);
        clickOk();
        sim.runFor(200);
    }
    ASSERT_NE(openDialog(), noWindow) << "the note went before it was seen";
    EXPECT_EQ(getWindowText(openDialog()), "Alarm 3 - 7:05  (One Date)");
    EXPECT_EQ(getDlgItemText(openDialog(), alarmMessage::note, 130), "Coffee");
    EXPECT_TRUE(usedUp());
    sim.runFor(unbiddenQuietMilliseconds);
    clickOk();
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_TRUE(usedUp());
    EXPECT_EQ(sim.dialogsShown(), std::vector<std::string>{alarmMessageTemplate});
}

}  // namespace
}  // namespace tickora::test
