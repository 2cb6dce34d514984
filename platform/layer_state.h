// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's own model of windows, timers, menus and the queue. Internal to
// platform/: the program sees it only through window.h.
#pragma once

#include "platform/backend.h"
#include "platform/window.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tickora::platform::detail {

struct WindowRecord {
    WindowHandle handle = noWindow;
    std::string className;
    WindowProcedure procedure = nullptr;
    std::uint32_t classStyle = 0;
    std::string text;  // Windows-1252
    std::uint32_t style = 0;
    Rect rect;
    bool visible = false;
    bool iconic = false;
    bool topmost = false;
    bool flashed = false;
    int disabledBy = 0;  // modal windows open over it: its input is not taken
    MenuHandle systemMenu = noMenu;
    std::unique_ptr<WindowView> view;
    // Dialogs only: their controls and their view.
    std::unique_ptr<DialogState> dialog;
    std::unique_ptr<DialogView> dialogView;
};

struct TimerRecord {
    WindowHandle window = noWindow;
    std::uintptr_t timer = 0;
    std::uint32_t interval = 0;
    std::int64_t due = 0;       // steady milliseconds
    std::uint64_t sequence = 0; // creation order, to order timers due together
    // Held by the program (holdTimer): no message before `due`, which is the
    // moment it named, or until something wakes it when it named none.
    bool held = false;
    std::int64_t lastDelivered = std::numeric_limits<std::int64_t>::min() / 2;  // steady milliseconds
};

// An open modal dialog or message box.
struct ModalWindow {
    WindowHandle dialog = noWindow;  // a dialog
    MessageBoxState* box = nullptr;  // or a message box
};

struct MenuRecord {
    std::vector<MenuItem> items;
};

struct LayerState {
    std::map<std::string, WindowClass> classes;  // by lower-case name
    std::map<WindowHandle, std::unique_ptr<WindowRecord>> windows;
    WindowHandle nextWindow = 1;
    std::vector<TimerRecord> timers;
    std::uint64_t nextTimerSequence = 0;
    std::map<MenuHandle, MenuRecord> menus;
    MenuHandle nextMenu = 1;
    WindowHandle activeWindow = noWindow;
    Cursor cursor = Cursor::arrow;
    bool quitPending = false;
    int quitCode = 0;
    bool timersRefused = false;  // simulation: every setTimer fails
    std::set<std::uintptr_t> keysHeld;  // keys reported down by the views
    MenuState* openMenu = nullptr;      // the popup menu being tracked
    std::vector<ModalWindow> openModals;      // modal dialogs and message boxes up, innermost last
    std::map<std::string, DialogTemplate> dialogTemplates;  // by lower-case name
    bool endingSession = false;         // the session's end has begun: no box may hold it up

    // Posted messages: the one part any thread may touch.
    std::mutex postedMutex;
    std::deque<Message> posted;
    // Set from any thread when something a tick reads has changed: the held
    // timers come due at once (wakeTimers).
    std::atomic<bool> wakeRequested{false};
    // Whether every timer message comes, holds or not: TICKORA_EVERY_TICK, or
    // what a simulation asked for.
    bool everyTimerMessage = false;
    std::uint64_t timerMessagesDelivered = 0;  // for tests and measurements
};

LayerState& state();
// Forgets every window, timer, menu and message (a fresh program start, or
// the end of the program: the views of the windows go with them).
void resetState();
WindowRecord* findWindowRecord(WindowHandle window);

// Names of classes and templates, list entries: compared without regard to
// ASCII case.
std::string lowerCase(std::string_view text);

// Opens the window's system menu as a popup at `at` and runs its modal loop
// until the person chooses an item or closes it.
// Opens the window's system menu below its top left corner, at its real
// place on the screen.
void trackSystemMenu(WindowHandle window);
// Takes in the window's real place on the screen (WindowView::placeOnScreen)
// as a move of the desktop's: before anything is placed by it or saved.
void takeInRealPlace(WindowHandle window);

// The next message without waiting, and the deadline of the next timer or
// of the next modal window whose buttons are to take input.
bool peekNext(Message& message);
std::optional<std::int64_t> nextDeadline();

// The guard of an open dialog or box; nothing for a dialog that is gone.
UnbiddenGuard* guardOf(const ModalWindow& modal);
// Tells the views of the open dialogs and boxes whose buttons take input
// from now on (once each); true when it told any, which may have answered
// a box or ended a dialog meanwhile (a test's reaction).
bool announceInput();
// The answer of a box closed without a button (from its title bar, or by
// the end of the session): OK when it has nothing else, else its last
// button.
int closingAnswer(std::uint32_t flags);

// Takes one message and dispatches it, or waits once. False when the quit
// message was taken (it is posted again for the outer loop).
bool pumpOnce();

}  // namespace tickora::platform::detail
