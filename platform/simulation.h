// SPDX-License-Identifier: GPL-3.0-or-later
// Simulation mode: the real program and the real layer on a virtual clock,
// driven by a test that acts where a person would.
//
// The virtual clock keeps a wall clock in UTC (shown in the process's time
// zone, so a test that sets TZ runs through that zone's daylight saving
// changes), a steady clock and a boot-time clock; the start is given as a
// local time.
//
// The program runs on a thread of its own; the test thread and the program
// thread take turns, so exactly one of them runs at any moment and the test
// may read the layer's state whenever it has the turn. Running to a virtual
// time delivers every due timer message in order, instantly: a simulated
// week of ticks takes seconds.
//
//     Simulation sim({.start = *parseLocalTime("1994-07-07 15:04:00")});
//     sim.onMessageBox([](MessageBoxState& box) { pressMessageBoxButton(box, IDOK); });
//     sim.start(programEntry);
//     sim.runFor(60'000);
//     sim.chooseSystemCommand(window, 1);
#pragma once

#include "platform/sound/audio_device.h"
#include "platform/backend.h"
#include "platform/time/clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tickora::platform {

class Simulation {
public:
    struct Options {
        LocalTime start = *parseLocalTime("1994-07-07 15:04:00");
        int screenWidth = 1024;
        int screenHeight = 768;
        int captionHeight = 20;
        FontMetrics captionFont{7, 16};
        // How long a box or dialog takes to be on the screen once shown, as
        // on a busy desktop (virtual milliseconds).
        std::int64_t windowsAppearAfter = 0;
        // Every timer message comes, as with TICKORA_EVERY_TICK=1, whatever
        // the program holds (none: as the environment says).
        std::optional<bool> everyTimerMessage = std::nullopt;
    };

    // A record of something the program showed or did, for the test to read.
    struct ShownBox {
        std::string text;
        std::string title;
        std::uint32_t flags = 0;
        WindowHandle owner = noWindow;
        int result = 0;
    };

    explicit Simulation(Options options);
    ~Simulation();  // ends a program still running, as the end of the session does
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Starts the program's entry on the program thread and runs it until it
    // waits with nothing due at the start time (or ends).
    void start(std::function<int()> entry);
    // Runs the program until the virtual clock has moved on by `milliseconds`.
    void runFor(std::int64_t milliseconds);
    // Runs `action` on the program thread at the current virtual time, then
    // lets the program settle (handle what the action caused).
    void act(std::function<void()> action);

    bool finished() const;
    int exitCode() const;

    // Reactions the program thread runs as things open; each may act at once
    // (press a button, choose an item) or leave it open for a later act().
    void onMessageBox(std::function<void(MessageBoxState&)> reactor);
    void onMenu(std::function<void(MenuState&)> reactor);
    // A dialog has opened (its controls filled): the handle and the template's
    // name. Act on it with the dialog functions of platform/dialog.h.
    void onDialog(std::function<void(WindowHandle, const std::string&)> reactor);
    // A box or dialog starts to take the person's keys and clicks: as it
    // opens when the person asked for it, a second later when the program
    // opened it by itself (platform/unbidden_guard.h). The reactions run
    // after those of the opening.
    void onMessageBoxReady(std::function<void(MessageBoxState&)> reactor);
    void onDialogReady(std::function<void(WindowHandle, const std::string&)> reactor);

    // What the person does.
    void clickCaption(WindowHandle window, std::uintptr_t hitTest = HTCAPTION);
    void doubleClickCaption(WindowHandle window);
    void rightClickCaption(WindowHandle window);
    // Presses on the caption, moves the window by (dx, dy) while the button
    // is held, and releases it.
    void dragCaption(WindowHandle window, int dx, int dy);
    // The same in steps, for a drag that takes its time: the left button
    // goes down on the caption; while it is held, the window manager moves
    // the window by (dx, dy) at each dragBy when the program let it; the
    // button comes up, which ends the window manager's move.
    void pressCaption(WindowHandle window);
    void dragBy(WindowHandle window, int dx, int dy);
    void releaseButton();
    void activateByKeyboard(WindowHandle window);
    void openSystemMenu(WindowHandle window);
    // Opens the system menu and chooses the item of `command`; false when the
    // menu has no such item (the menu is then closed).
    bool chooseSystemCommand(WindowHandle window, std::uintptr_t command);
    // Opens the system menu, highlights the item of `command` (or the item
    // at `position` when command is 0) and presses F1.
    void pressF1InMenu(WindowHandle window, std::uintptr_t command, int position = -1);
    void moveCursor(Point point);
    // The keyboard: a key goes down, the window system repeats it while it
    // is held, and it comes up. Keys go to the program's innermost box or
    // dialog when that has the keyboard, else to the window of another
    // program that has it (counted).
    void pressKey(std::uintptr_t virtualKey);
    void repeatKey(std::uintptr_t virtualKey);
    void releaseKey(std::uintptr_t virtualKey);
    void typeKey(std::uintptr_t virtualKey);  // down and up
    int keysTypedElsewhere() const;
    // A click on the program's innermost box or dialog, beside its buttons:
    // it gets the keyboard, as the desktop gives it to a window clicked.
    void clickInnermostModal();
    // Another program (or the window manager) moves the window.
    void moveByOtherProgram(WindowHandle window, Point topLeft);
    void endSession();

    // The desktop around the program: windows of other programs, each put
    // on top of the others as it is added, and the desktop's screen saver.
    struct OtherWindow {
        std::string className;
        Rect rect{100, 100, 400, 300};
        bool maximized = false;
        bool minimized = false;
    };
    WindowHandle addForeignWindow(const OtherWindow& window);
    WindowHandle addForeignWindow(const std::string& className) { return addForeignWindow(OtherWindow{className}); }
    void removeForeignWindow(WindowHandle window);
    // Makes a window of another program the desktop's active one (noWindow: none).
    void activateForeignWindow(WindowHandle window);
    void setScreenSaverRunning(bool running);
    // The window manager moves the window without a word to it (as some
    // Wayland compositors place X windows): the window learns of it only by
    // asking the desktop.
    void moveWindowUnseen(WindowHandle window, Point topLeft);
    // Where the last popup menu opened; nothing before the first.
    std::optional<Point> lastMenuPlace() const;
    // Input that only the desktop's idle source sees (typing into a native
    // window of a Wayland session), told to the program as that source
    // tells it.
    void reportDesktopInput();
    // Whether the desktop has a program that opens documents (the help's
    // pages); without one, opening a page fails.
    void setDocumentViewer(bool available);
    // Every black rectangle the program drew on another program's window.
    struct BlackFill {
        WindowHandle window = noWindow;
        Rect rect;
    };
    const std::vector<BlackFill>& blackFills() const;
    void refuseTimers(bool refuse);
    // The virtual computer is suspended for that long while the program
    // waits: the wall clock and the boot-time clock move on, the steady clock
    // does not, so no timer comes due during the sleep. Run the program
    // afterwards to let it wake.
    void suspendFor(std::int64_t milliseconds);
    // Someone else (the user in another program, the network) sets the
    // computer's clock to this local time: only the wall clock moves.
    void setWallClock(const LocalTime& time);
    // Setting the clock answers this, as a computer's clock may (no
    // permission, synchronisation on) until synchronisation is switched off.
    void answerClockSettingWith(SetClockResult answer);
    int synchronisationSwitchedOff() const;
    void setScreenSize(int width, int height);

    // The sound device: working (the default), missing, or one that opens
    // but will not start playing (it went away in between).
    enum class AudioDevice { working, cannotOpen, failsToStart };
    void setAudioDevice(AudioDevice state);

    // The message box open on top, if any (act on it with act()).
    MessageBoxState* topMessageBox() const;
    // Chooses the item of `command` in the open menu; false when none is open
    // or it has no such item.
    bool chooseInOpenMenu(std::uintptr_t command);

    // What the program did.
    const std::vector<ShownBox>& messageBoxes() const;
    const std::vector<std::string>& documentsOpened() const;
    // The names of the dialog templates shown, in order.
    const std::vector<std::string>& dialogsShown() const;
    const std::vector<std::pair<std::string, std::uintptr_t>>& foreignCommands() const;
    int raiseCount(WindowHandle window) const;
    bool isTopmost(WindowHandle window) const;
    // How often the window was told to enter or leave the topmost state.
    int topmostChanges(WindowHandle window) const;
    int beepCount() const;
    // Timer messages the layer delivered since the start.
    std::uint64_t timerMessages() const;
    bool isFlashed(WindowHandle window) const;
    // Every time the window's caption was told to take its flashed look or
    // its normal one, in order, with the virtual time of each.
    struct FlashChange {
        std::int64_t at = 0;  // virtual steady milliseconds
        bool flashed = false;
        bool operator==(const FlashChange&) const = default;
    };
    std::vector<FlashChange> flashChanges(WindowHandle window) const;
    Cursor cursorShown() const;

    // Every sound the program played, in order: its samples as they were
    // heard (a sound cut off keeps what was heard until then) and when.
    struct PlayedSound {
        PcmFormat format;
        std::vector<std::uint8_t> samples;
        std::int64_t startedAt = 0;  // virtual steady milliseconds
        std::int64_t endsAt = 0;     // when its last frame is, or was to be, heard
        bool cutOff = false;
    };
    std::vector<PlayedSound> soundsPlayed() const;
    // Outputs of the sound device open now.
    int audioOutputsOpen() const;
    std::int64_t now() const;  // virtual steady milliseconds since the start

    struct Shared;
    class Backend;
    class Clock;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace tickora::platform
