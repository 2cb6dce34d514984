// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/simulation.h"

#include "platform/layer_state.h"
#include "platform/sound/simulated_audio.h"
#include "platform/sound/sound_reset.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace tickora::platform {
namespace {

// Thrown on the program thread to unwind a program that is still running
// when its simulation ends.
struct SimulationStopped {};

}  // namespace

// Shared state of a simulation, read and written by the test's thread and the program's thread.
// The two take turns under `mutex`: `programsTurn` says whose turn it is, and only the thread
// whose turn it is runs. The plain fields below are used without the lock because the turns keep
// the two threads apart.
struct Simulation::Shared {
    explicit Shared(Options chosen) : options(chosen), startUtc(utcMillisecondsOf(chosen.start)) {}

    Options options;
    std::mutex mutex;
    std::condition_variable turnChanged;
    // True while the program's thread runs. The test's thread waits in runProgram until it is
    // false again.
    bool programsTurn = false;
    // Set only by the destructor. The program's thread, woken in yieldToTest, then throws
    // SimulationStopped instead of going on.
    bool stopping = false;
    // Set once the program's entry function has returned or been unwound. After that runProgram
    // does not hand over the turn.
    bool finished = false;
    int exitCode = 0;
    std::thread thread;

    std::int64_t now = 0;     // virtual steady milliseconds
    std::int64_t target = 0;  // the program runs until `now` reaches this
    std::int64_t startUtc;    // the wall clock at the start, milliseconds since 1970 UTC
    std::int64_t wallOffset = 0;  // what setting the clock and sleeping added to the wall clock
    std::int64_t slept = 0;       // milliseconds the virtual computer slept, which the boot clock counts
    // Test actions queued by act(). The backend's wait runs them on the program's thread, one per
    // call.
    std::deque<std::function<void()>> actions;

    // Reactors set by the test. The backend and the dialog view call them on the program's thread
    // when a box, menu or dialog opens, or when it takes input.
    std::function<void(MessageBoxState&)> boxReactor;
    std::function<void(MenuState&)> menuReactor;
    std::function<void(WindowHandle, const std::string&)> dialogReactor;
    std::function<void(MessageBoxState&)> boxReadyReactor;
    std::function<void(WindowHandle, const std::string&)> dialogReadyReactor;
    std::set<std::uintptr_t> keysHeld;  // the keyboard's keys that are down
    int keysElsewhere = 0;              // presses that went to another program's window
    KeyTime keyEvents = 0;              // key events so far: the time of each
    // Boxes and dialogs shown but not on the screen yet, with the time they
    // appear (Options::windowsAppearAfter).
    std::vector<std::pair<std::int64_t, UnbiddenGuard*>> appearing;

    // A box or dialog is shown: it is on the screen at once, or later.
    void show(UnbiddenGuard& guard) {
        // Zero or less means no delay: the window counts as on the screen before the caller goes
        // on.
        if (options.windowsAppearAfter <= 0) {
            windowAppeared(guard);
        } else {
            // Example: with `now` at 1000 and windowsAppearAfter 250, the entry is due at 1250.
            // wait() moves the clock there if that time lies within the target.
            appearing.emplace_back(now + options.windowsAppearAfter, &guard);
        }
    }
    // A box closed or dialog hidden before its time comes never appears.
    void forget(const UnbiddenGuard& guard) {
        std::erase_if(appearing, [&](const auto& entry) { return entry.second == &guard; });
    }
    // The earliest appearance time pending, or nothing when no window is waiting to appear.
    std::optional<std::int64_t> nextAppearance() const {
        std::optional<std::int64_t> next;
        for (const auto& [at, guard] : appearing) {
            next = std::min(next.value_or(at), at);
        }
        return next;
    }
    // Reports every entry that is due, in the order the windows were shown, and then drops those
    // entries. Entries that are not due yet stay.
    void appearDue() {
        for (const auto& [at, guard] : appearing) {
            if (at <= now) {
                windowAppeared(*guard);
            }
        }
        std::erase_if(appearing, [&](const auto& entry) { return entry.first <= now; });
    }
    std::vector<std::string> dialogsShown;
    std::vector<ShownBox> boxes;
    std::vector<MessageBoxState*> openBoxes;
    std::vector<std::string> documents;
    // When false, openDocument fails and records nothing.
    bool documentViewer = true;
    // Other programs' windows by handle index, bottom first; a removed one
    // stays as a gap so that handles keep their meaning.
    std::vector<std::optional<Simulation::OtherWindow>> foreignWindows;
    // Either noWindow or a foreign handle. foreignActiveWindow falls back to the program's own
    // active window when this names no live foreign window.
    WindowHandle foreignActive = noWindow;
    bool screenSaverRunning = false;
    std::vector<Simulation::BlackFill> blackFills;
    std::vector<std::pair<std::string, std::uintptr_t>> foreignCommands;
    std::map<WindowHandle, int> raises;
    std::map<WindowHandle, bool> flashed;
    std::map<WindowHandle, std::vector<Simulation::FlashChange>> flashChanges;
    // Set by startSystemMove. Cleared by a caption press, a click or a button release. A drag
    // moves the window only while this is set and the button is held.
    std::map<WindowHandle, bool> moveArmed;
    // Where the desktop put windows without telling them.
    std::map<WindowHandle, Point> unseenPlaces;
    // Counts each placeOnScreen call on any view.
    int placeQuestions = 0;
    std::optional<Point> menuPlace;
    std::map<WindowHandle, bool> topmost;
    std::map<WindowHandle, int> topmostChanges;
    bool buttonHeld = false;
    Cursor cursor = Cursor::arrow;
    Point cursorPosition{500, 500};
    int beeps = 0;
    SetClockResult clockAnswer = SetClockResult::set;  // what setting the clock answers
    int synchronisationSwitchedOff = 0;
    // Playing sound takes virtual time: it reads and moves `now`.
    std::shared_ptr<detail::SimulatedAudio> audio = std::make_shared<detail::SimulatedAudio>(now);

    // Test thread: give the turn to the program and wait until it is back.
    void runProgram() {
        // Runs on the test's thread. It gives the turn to the program and blocks until the program
        // waits with nothing to do before `target`, or until it finishes.
        std::unique_lock lock(mutex);
        if (finished) {
            // No program is left to run queued actions, so they are dropped rather than kept for
            // later.
            actions.clear();
            return;
        }
        programsTurn = true;
        turnChanged.notify_all();
        turnChanged.wait(lock, [&] { return !programsTurn; });
    }

    // Program thread: give the turn to the test and wait until it is back.
    void yieldToTest() {
        // Runs on the program's thread, from the backend's wait. It hands the turn back and sleeps
        // until runProgram or the destructor gives it the turn again.
        std::unique_lock lock(mutex);
        programsTurn = false;
        turnChanged.notify_all();
        turnChanged.wait(lock, [&] { return programsTurn; });
        if (stopping) {
            // The throw unwinds the program's stack out of whatever loop it was in. The thread
            // started in start() catches it and records the exit code -1.
            throw SimulationStopped{};
        }
    }
};

// Virtual clock. All three readings derive from `now`. Example: with now = 5000, slept = 0 and
// wallOffset = 0, the steady clock reads 5000, the boot clock 5000 and the UTC clock startUtc +
// 5000. After suspendFor(60000) the steady clock still reads 5000, while the boot and UTC clocks
// are 60000 ahead.
class Simulation::Clock final : public ClockSource {
public:
    explicit Clock(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::int64_t steadyMilliseconds() const override { return shared_->now; }
    std::int64_t bootMilliseconds() const override { return shared_->now + shared_->slept; }
    std::int64_t utcMilliseconds() const override { return shared_->startUtc + shared_->now + shared_->wallOffset; }
    // Only the virtual clock moves: a test never sets the computer's clock.
    SetClockResult setLocalTime(const LocalTime& time) override {
        // An answer other than `set` is returned as the result of the call, and the clock is left
        // unchanged.
        if (shared_->clockAnswer != SetClockResult::set) {
            return shared_->clockAnswer;
        }
        setWallClock(*shared_, time);
        return SetClockResult::set;
    }
    static void setWallClock(Shared& shared, const LocalTime& time) {
        // The offset is chosen so that startUtc + now + wallOffset equals the requested time at
        // this moment. From then on, the UTC clock advances with `now`.
        shared.wallOffset = utcMillisecondsOf(time) - shared.startUtc - shared.now;
    }
    bool switchOffSynchronisation() override {
        // The call is counted for the test. A pending answer of synchronisationOn turns into
        // `set`, so the next attempt to set the clock succeeds.
        ++shared_->synchronisationSwitchedOff;
        if (shared_->clockAnswer == SetClockResult::synchronisationOn) {
            shared_->clockAnswer = SetClockResult::set;
        }
        return true;
    }

private:
    std::shared_ptr<Shared> shared_;
};

namespace {

// Window view that records what the program asks of its window in Shared, for the test to read.
// Text, style, visibility and painting are ignored.
class SimulatedView final : public WindowView {
public:
    SimulatedView(std::shared_ptr<Simulation::Shared> shared, WindowHandle window)
        : shared_(std::move(shared)), window_(window) {}
    // The program's own move puts the window where the program says.
    void setGeometry(const Rect&) override { shared_->unseenPlaces.erase(window_); }
    void setVisible(bool, bool) override {}
    void setText(const std::string&) override {}
    void setStyle(std::uint32_t) override {}
    void setIconic(bool) override {}
    void raise() override { ++shared_->raises[window_]; }
    void setTopmost(bool topmost) override {
        shared_->topmost[window_] = topmost;
        ++shared_->topmostChanges[window_];
    }
    void setFlashed(bool flashed) override {
        shared_->flashed[window_] = flashed;
        shared_->flashChanges[window_].push_back(Simulation::FlashChange{shared_->now, flashed});
    }
    void repaint() override {}
    void startSystemMove(MoveBy) override { shared_->moveArmed[window_] = true; }
    // True only between a startSystemMove and the button's release, while the simulated button is
    // still held.
    bool mouseMoveRunning() override { return shared_->moveArmed[window_] && shared_->buttonHeld; }
    // Returns a place only when moveWindowUnseen put the window somewhere the program has not
    // overridden with setGeometry since. Otherwise it returns nothing. Every call is counted.
    std::optional<Point> placeOnScreen() override {
        ++shared_->placeQuestions;
        const auto unseen = shared_->unseenPlaces.find(window_);
        return unseen != shared_->unseenPlaces.end() ? std::optional<Point>(unseen->second) : std::nullopt;
    }

private:
    std::shared_ptr<Simulation::Shared> shared_;
    WindowHandle window_;
};

// A dialog in simulation: no widgets; its opening is reported to the test.
class SimulatedDialogView final : public DialogView {
public:
    // Keeps a reference to the dialog's guard, so the DialogState that owns the guard must outlive
    // the view.
    SimulatedDialogView(std::shared_ptr<Simulation::Shared> shared, WindowHandle dialog, UnbiddenGuard& guard)
        : shared_(std::move(shared)), dialog_(dialog), guard_(guard) {}
    void show() override;
    // Hiding the dialog before its appearance time drops it from the pending appearances.
    void hide() override { shared_->forget(guard_); }
    void controlChanged(int) override {}
    void focusChanged() override {}
    void sizeChanged() override {}
    void captionChanged() override {}
    void positionChanged() override {}
    void inputAllowed() override;

private:
    std::shared_ptr<Simulation::Shared> shared_;
    WindowHandle dialog_;
    UnbiddenGuard& guard_;
};

}  // namespace

// The desktop as the program sees it during a test. wait() is the one place where virtual time
// advances and where the program hands the turn back to the test.
class Simulation::Backend final : public platform::Backend {
public:
    explicit Backend(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    std::unique_ptr<WindowView> createView(WindowHandle window, const std::string&, const std::string&) override {
        return std::make_unique<SimulatedView>(shared_, window);
    }

    // Wakes the program for the first of these that applies: a queued test action, a sound that
    // ends, a window that appears, or the layer's deadline. Sounds and appearances count only if
    // they fall within the target and no later than the deadline. If none applies, time moves to
    // the target and the test takes its turn.
    void wait(std::optional<std::int64_t> deadline) override {
        Shared& shared = *shared_;
        for (;;) {
            if (!shared.actions.empty()) {
                std::function<void()> action = std::move(shared.actions.front());
                shared.actions.pop_front();
                // One action per call: the layer then handles what the action posted before the
                // next action runs.
                action();
                // What a test does stands for an event the ticks read (the
                // mouse moved, a setting changed): held timers wake, as the
                // desktop's events wake them.
                wakeTimers();
                return;
            }
            // A sound that ends before the next timer is due is heard to
            // its end first, and its done report goes out then.
            const std::optional<std::int64_t> soundEnd = shared.audio->nextCompletion();
            // Example: with now 100, target 1000 and deadline 500, a sound ending at 300 moves now
            // to 300 and is completed. With a deadline of 200 instead, the sound waits and the
            // deadline branch moves now to 200.
            if (soundEnd && *soundEnd <= shared.target && (!deadline || *soundEnd <= *deadline)) {
                // The max keeps the virtual clock from going backwards when the event's time lies
                // in the past.
                shared.now = std::max(shared.now, *soundEnd);
                shared.audio->completeDue();
                return;
            }
            // So does a window that is due to appear on the screen.
            const std::optional<std::int64_t> appearance = shared.nextAppearance();
            if (appearance && *appearance <= shared.target && (!deadline || *appearance <= *deadline)) {
                shared.now = std::max(shared.now, *appearance);
                shared.appearDue();
                return;
            }
            // A deadline beyond the target is not reached in this turn. Time stops at the target
            // instead.
            if (deadline && *deadline <= shared.target) {
                shared.now = std::max(shared.now, *deadline);
                return;
            }
            // Time goes exactly to the target, so the next runFor counts from there.
            shared.now = std::max(shared.now, shared.target);
            shared.yieldToTest();
            // Back from the test: another thread may have posted meanwhile,
            // so the layer looks at its queue before waiting again.
            if (shared.actions.empty()) {
                return;
            }
        }
    }

    // Nothing to do: the program is only ever blocked in yieldToTest, and the test's next
    // runProgram is what resumes it.
    void wake() override {}

    int systemMetric(Metric metric) override {
        switch (metric) {
            case Metric::screenWidth:
                return shared_->options.screenWidth;
            case Metric::screenHeight:
                return shared_->options.screenHeight;
            case Metric::captionHeight:
                return shared_->options.captionHeight;
        }
        // Any other metric reads 0.
        return 0;
    }
    FontMetrics captionFont() override { return shared_->options.captionFont; }
    // The simulated caption font sets every character in the average width.
    int captionTextWidth(const std::string& utf8) override {
        // Counts the bytes that are not UTF-8 continuation bytes (form 10xxxxxx), which is one per
        // code point. Example: "né" is three bytes but two characters, so its width is twice
        // averageCharWidth.
        const auto characters = std::ranges::count_if(utf8, [](char byte) { return (byte & 0xC0) != 0x80; });
        return static_cast<int>(characters) * shared_->options.captionFont.averageCharWidth;
    }
    Point cursorPos() override { return shared_->cursorPosition; }
    // No key ever reads as down here. The keys held are reported through keysHeldNow instead.
    bool keyDown(std::uintptr_t) override { return false; }
    void showCursor(Cursor cursor) override { shared_->cursor = cursor; }
    void beep() override { ++shared_->beeps; }

    void openMessageBox(MessageBoxState& box) override {
        shared_->show(box.guard);
        // A result of 0 marks the box as still unanswered. closeMessageBox fills the result in.
        shared_->boxes.push_back(ShownBox{box.text, box.title, box.flags, box.owner, 0});
        shared_->openBoxes.push_back(&box);
        if (shared_->boxReactor) {
            // The reactor may answer the box before this call returns.
            shared_->boxReactor(box);
        }
    }
    void messageBoxInputAllowed(MessageBoxState& box) override {
        if (shared_->boxReadyReactor) {
            shared_->boxReadyReactor(box);
        }
    }
    std::vector<std::uint32_t> keysHeldNow() override {
        return std::vector<std::uint32_t>(shared_->keysHeld.begin(), shared_->keysHeld.end());
    }
    void closeMessageBox(MessageBoxState& box) override {
        shared_->forget(box.guard);
        auto& open = shared_->openBoxes;
        open.erase(std::remove(open.begin(), open.end(), &box), open.end());
        // Searches from the newest record for an unanswered one with the same text and title. Of
        // two identical boxes open at once, the newest record receives the first answer.
        for (auto shown = shared_->boxes.rbegin(); shown != shared_->boxes.rend(); ++shown) {
            if (shown->result == 0 && shown->text == box.text && shown->title == box.title) {
                shown->result = box.result;
                break;
            }
        }
    }
    std::unique_ptr<DialogView> createDialogView(WindowHandle dialog, DialogState& state) override {
        return std::make_unique<SimulatedDialogView>(shared_, dialog, state.guard);
    }
    void openMenu(MenuState& menu, Point at) override {
        shared_->menuPlace = at;
        if (shared_->menuReactor) {
            shared_->menuReactor(menu);
        }
    }
    void closeMenu(MenuState&) override {}

    // Searches from the top of the stacking order (the last index) downwards. Among several
    // windows of one class, the topmost wins, and gaps left by removed windows are skipped. A
    // handle is foreignWindowBit combined with the index.
    WindowHandle findForeignWindow(std::string_view className) override {
        const auto& windows = shared_->foreignWindows;
        for (std::size_t index = windows.size(); index-- > 0;) {
            if (windows[index] && windows[index]->className == className) {
                return foreignWindowBit | static_cast<WindowHandle>(index);
            }
        }
        return noWindow;
    }
    void sendForeignSystemCommand(WindowHandle window, std::uintptr_t command) override {
        if (const Simulation::OtherWindow* other = foreign(window)) {
            shared_->foreignCommands.emplace_back(other->className, command);
        }
    }
    WindowHandle foreignActiveWindow() override {
        return foreign(shared_->foreignActive) ? shared_->foreignActive : getActiveWindow();
    }
    std::string foreignClassName(WindowHandle window) override {
        const Simulation::OtherWindow* other = foreign(window);
        return other ? other->className : std::string();
    }
    bool foreignMaximized(WindowHandle window) override {
        const Simulation::OtherWindow* other = foreign(window);
        return other && other->maximized;
    }
    bool foreignMinimized(WindowHandle window) override {
        const Simulation::OtherWindow* other = foreign(window);
        return other && other->minimized;
    }
    // Other programs' windows lie above the program's own here.
    WindowHandle foreignWindowAt(Point point) override {
        const auto& windows = shared_->foreignWindows;
        for (std::size_t index = windows.size(); index-- > 0;) {
            const auto& other = windows[index];
            if (other && !other->minimized && point.x >= other->rect.left && point.x < other->rect.right &&
                point.y >= other->rect.top && point.y < other->rect.bottom) {
                return foreignWindowBit | static_cast<WindowHandle>(index);
            }
        }
        return noWindow;
    }
    std::optional<Rect> foreignWindowRect(WindowHandle window) override {
        const Simulation::OtherWindow* other = foreign(window);
        return other ? std::optional<Rect>(other->rect) : std::nullopt;
    }
    // Fails for handles that name no live foreign window; otherwise records the fill for the test.
    bool fillForeignBlack(WindowHandle window, const Rect& rect) override {
        if (!foreign(window)) {
            return false;
        }
        shared_->blackFills.push_back({window, rect});
        return true;
    }
    bool screenSaverRunning() override { return shared_->screenSaverRunning; }
    IdleSource idleSource() override { return IdleSource::xServer; }
    // No idle reading is available, although the idle source is reported as the X server.
    std::optional<std::uint64_t> idleMilliseconds() override { return std::nullopt; }
    bool openDocument(const std::string& path) override {
        if (!shared_->documentViewer) {
            return false;
        }
        shared_->documents.push_back(path);
        return true;
    }

private:
    // Decodes a handle. Returns null for the program's own windows, for indices past the list and
    // for removed windows.
    const Simulation::OtherWindow* foreign(WindowHandle window) const {
        const std::size_t index = window & ~foreignWindowBit;
        if (!(window & foreignWindowBit) || index >= shared_->foreignWindows.size() ||
            !shared_->foreignWindows[index]) {
            return nullptr;
        }
        return &*shared_->foreignWindows[index];
    }

    std::shared_ptr<Shared> shared_;
};

namespace {

void SimulatedDialogView::show() {
    shared_->show(guard_);
    // The template name is recorded only when this dialog is the one openDialog() reports.
    // Otherwise an empty name is recorded.
    const std::string name = openDialog() == dialog_ ? dialogTemplateName(dialog_) : std::string();
    shared_->dialogsShown.push_back(name);
    if (shared_->dialogReactor) {
        shared_->dialogReactor(dialog_, name);
    }
}

void SimulatedDialogView::inputAllowed() {
    if (shared_->dialogReadyReactor) {
        shared_->dialogReadyReactor(dialog_, dialogTemplateName(dialog_));
    }
}

// The buttons of a simulated box: Return presses its first (the default),
// Escape answers as closing it does.
void pressBoxKey(MessageBoxState& box, std::uintptr_t virtualKey) {
    // Other keys press nothing.
    if (virtualKey == VK_ESCAPE) {
        pressMessageBoxButton(box, detail::closingAnswer(box.flags));
    } else if (virtualKey == VK_RETURN) {
        // Only the low four bits of the flags select the button set. A Yes/No box answers IDYES,
        // and every other set answers IDOK.
        pressMessageBoxButton(box, (box.flags & 0x000F) == MB_YESNO ? IDYES : IDOK);
    }
}

// A key goes to the innermost box or dialog of the program when that has
// the keyboard, and to the other program's window that has it otherwise.
void deliverKey(Simulation::Shared& shared, std::uintptr_t virtualKey, KeyStroke stroke) {
    const std::vector<detail::ModalWindow>& modals = detail::state().openModals;
    UnbiddenGuard* guard = modals.empty() ? nullptr : detail::guardOf(modals.back());
    // With no modal open, or one that lacks the keyboard, presses and repeats count as typed into
    // another program. Releases are not counted.
    if (!guard || !guard->hasKeyboard) {
        if (stroke != KeyStroke::release) {
            ++shared.keysElsewhere;
        }
        return;
    }
    // Held by value, taken before takeKey runs, so the box or dialog pressed is the one that was
    // innermost when the key came.
    const detail::ModalWindow innermost = modals.back();
    // Every key event of the simulated keyboard has a time of its own: its
    // repeats are told as such.
    if (!takeKey(*guard, static_cast<std::uint32_t>(virtualKey), stroke, ++shared.keyEvents) ||
        stroke == KeyStroke::release) {
        return;
    }
    if (innermost.box) {
        pressBoxKey(*innermost.box, virtualKey);
    } else {
        pressDialogKey(innermost.dialog, virtualKey);
    }
}

}  // namespace

// Puts the process-wide layer into simulation: the layer's state is reset, and the simulated
// backend, clock and audio device are installed. The destructor undoes all of these.
Simulation::Simulation(Options options) : shared_(std::make_shared<Shared>(options)) {
    detail::resetState();
    // The option, when given, overrides the setting the layer read from the environment.
    if (options.everyTimerMessage) {
        detail::state().everyTimerMessage = *options.everyTimerMessage;
    }
    installBackend(std::make_unique<Backend>(shared_));
    installClock(std::make_unique<Clock>(shared_));
    detail::resetSpeakerDriver();
    detail::resetWaveOutput();
    installAudioDevice(shared_->audio->makeDevice());
}

Simulation::~Simulation() {
    if (shared_->thread.joinable()) {
        // The program is first asked to end itself through an end of session.
        if (!shared_->finished) {
            endSession();
        }
        if (!shared_->finished) {
            std::unique_lock lock(shared_->mutex);
            shared_->stopping = true;
            // A program that is still running gets the turn with `stopping` set. It throws at its
            // next yield, and the thread can then be joined.
            shared_->programsTurn = true;
            shared_->turnChanged.notify_all();
        }
        shared_->thread.join();
    }
    // Sounds still playing end with the program; the real device is back.
    detail::resetSpeakerDriver();
    detail::resetWaveOutput();
    installAudioDevice(nullptr);
    // Reset only after the join, once the program's thread no longer uses the layer.
    detail::resetState();
}

void Simulation::start(std::function<int()> entry) {
    std::shared_ptr<Shared> shared = shared_;
    // The thread holds its own shared pointer, so Shared lives as long as the thread. It waits for
    // its first turn before entering the program.
    shared->thread = std::thread([shared, entry = std::move(entry)] {
        {
            std::unique_lock lock(shared->mutex);
            shared->turnChanged.wait(lock, [&] { return shared->programsTurn; });
        }
        int code = 0;
        try {
            code = entry();
        } catch (const SimulationStopped&) {
            code = -1;
        }
        std::lock_guard lock(shared->mutex);
        shared->finished = true;
        shared->exitCode = code;
        // Hands the turn back for the last time. runProgram in the test's thread then returns.
        shared->programsTurn = false;
        shared->turnChanged.notify_all();
    });
    // Runs the program up to the current target, which is 0 at first, unless runFor was called
    // earlier.
    shared_->runProgram();
}

void Simulation::runFor(std::int64_t milliseconds) {
    // Example: with now at 2000, runFor(500) sets the target to 2500. The program runs until it
    // waits with nothing due before 2500.
    shared_->target = shared_->now + milliseconds;
    shared_->runProgram();
}

void Simulation::act(std::function<void()> action) {
    // The target stays as it is: the action runs, and the program continues only up to the time
    // already reached.
    shared_->actions.push_back(std::move(action));
    shared_->runProgram();
}

bool Simulation::finished() const { return shared_->finished; }
int Simulation::exitCode() const { return shared_->exitCode; }

void Simulation::onMessageBox(std::function<void(MessageBoxState&)> reactor) {
    shared_->boxReactor = std::move(reactor);
}
void Simulation::onMessageBoxReady(std::function<void(MessageBoxState&)> reactor) {
    shared_->boxReadyReactor = std::move(reactor);
}
void Simulation::onMenu(std::function<void(MenuState&)> reactor) { shared_->menuReactor = std::move(reactor); }
void Simulation::onDialog(std::function<void(WindowHandle, const std::string&)> reactor) {
    shared_->dialogReactor = std::move(reactor);
}
void Simulation::onDialogReady(std::function<void(WindowHandle, const std::string&)> reactor) {
    shared_->dialogReadyReactor = std::move(reactor);
}
const std::vector<std::string>& Simulation::dialogsShown() const { return shared_->dialogsShown; }

void Simulation::clickCaption(WindowHandle window, std::uintptr_t hitTest) {
    act([this, window, hitTest] {
        const LParam at = makeLParam(shared_->cursorPosition.x, shared_->cursorPosition.y);
        // A mouse-activate message is posted only when the window is not active yet.
        if (getActiveWindow() != window) {
            postMessage(window, WM_MOUSEACTIVATE, window, 0);
        }
        postMessage(window, WM_NCLBUTTONDOWN, hitTest, at);
        if (getActiveWindow() != window) {
            // Called directly rather than posted, so the activation is reported before the program
            // handles the button-down message queued above.
            reportWindowActivated(window, true, true);
        }
        // The button comes up without the mouse having moved, so no drag
        // takes place.
        shared_->moveArmed[window] = false;
        postMessage(window, WM_NCLBUTTONUP, hitTest, at);
    });
}

void Simulation::doubleClickCaption(WindowHandle window) {
    // A full click comes first, as a desktop sends it: down, up, then the double click and a
    // second up.
    clickCaption(window);
    act([this, window] {
        const LParam at = makeLParam(shared_->cursorPosition.x, shared_->cursorPosition.y);
        postMessage(window, WM_NCLBUTTONDBLCLK, HTCAPTION, at);
        postMessage(window, WM_NCLBUTTONUP, HTCAPTION, at);
    });
}

void Simulation::rightClickCaption(WindowHandle window) {
    act([this, window] {
        const LParam at = makeLParam(shared_->cursorPosition.x, shared_->cursorPosition.y);
        postMessage(window, WM_NCRBUTTONDOWN, HTCAPTION, at);
        postMessage(window, WM_NCRBUTTONUP, HTCAPTION, at);
    });
}

void Simulation::dragCaption(WindowHandle window, int dx, int dy) {
    // Three separate actions: the program handles the press, and may start a system move, before
    // the drag is tried.
    pressCaption(window);
    dragBy(window, dx, dy);
    releaseButton();
}

void Simulation::pressCaption(WindowHandle window) {
    act([this, window] {
        shared_->moveArmed[window] = false;
        shared_->buttonHeld = true;
        const LParam at = makeLParam(shared_->cursorPosition.x, shared_->cursorPosition.y);
        postMessage(window, WM_NCLBUTTONDOWN, HTCAPTION, at);
    });
}

// The window manager moves the window only when the program let it.
void Simulation::dragBy(WindowHandle window, int dx, int dy) {
    act([this, window, dx, dy] {
        // Without a startSystemMove since the press, the drag moves nothing.
        if (shared_->moveArmed[window] && shared_->buttonHeld) {
            const Rect rect = getWindowRect(window);
            reportWindowMoved(window, Point{rect.left + dx, rect.top + dy});
        }
    });
}

// The release goes to the window manager, which was moving the window, so
// the program hears nothing of it but what isDraggedByMouse tells.
void Simulation::releaseButton() {
    act([this] {
        shared_->buttonHeld = false;
        // Every window's armed move ends, whichever window was pressed.
        for (auto& [window, armed] : shared_->moveArmed) {
            armed = false;
        }
    });
}

void Simulation::activateByKeyboard(WindowHandle window) {
    act([window] { reportWindowActivated(window, true, false); });
}

void Simulation::openSystemMenu(WindowHandle window) {
    act([this, window] {
        const LParam at = makeLParam(shared_->cursorPosition.x, shared_->cursorPosition.y);
        postMessage(window, WM_NCLBUTTONDOWN, HTSYSMENU, at);
    });
}

namespace {

// Index of the first non-separator item that carries the command, or -1 when there is none.
int indexOfCommand(const MenuState& menu, std::uintptr_t command) {
    for (std::size_t index = 0; index < menu.items.size(); ++index) {
        if (!(menu.items[index].flags & MF_SEPARATOR) && menu.items[index].command == command) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

}  // namespace

bool Simulation::chooseInOpenMenu(std::uintptr_t command) {
    bool chosen = false;
    // Captures by reference; act() returns only after the program has yielded, so `chosen` is set
    // by then.
    act([&] {
        MenuState* menu = openMenu();
        if (!menu) {
            return;
        }
        const int index = indexOfCommand(*menu, command);
        if (index < 0) {
            // A command that is not in the menu closes the menu, and the call returns false.
            closeMenu(*menu);
            return;
        }
        chooseMenuItem(*menu, index);
        chosen = true;
    });
    return chosen;
}

bool Simulation::chooseSystemCommand(WindowHandle window, std::uintptr_t command) {
    openSystemMenu(window);
    return chooseInOpenMenu(command);
}

void Simulation::pressF1InMenu(WindowHandle window, std::uintptr_t command, int position) {
    openSystemMenu(window);
    act([command, position] {
        MenuState* menu = openMenu();
        if (!menu) {
            return;
        }
        // A nonzero command picks its item. A command that is not found gives -1. A zero command
        // uses `position` instead.
        highlightMenuItem(*menu, command != 0 ? indexOfCommand(*menu, command) : position);
        pressMenuKey(*menu, VK_F1);
    });
}

void Simulation::pressKey(std::uintptr_t virtualKey) {
    act([this, virtualKey] {
        // The key is recorded as held before delivery, so keysHeldNow already lists it while the
        // key is handled.
        shared_->keysHeld.insert(virtualKey);
        deliverKey(*shared_, virtualKey, KeyStroke::press);
    });
}

void Simulation::repeatKey(std::uintptr_t virtualKey) {
    // A repeat leaves the set of held keys unchanged.
    act([this, virtualKey] { deliverKey(*shared_, virtualKey, KeyStroke::repeat); });
}

void Simulation::releaseKey(std::uintptr_t virtualKey) {
    act([this, virtualKey] {
        shared_->keysHeld.erase(virtualKey);
        deliverKey(*shared_, virtualKey, KeyStroke::release);
    });
}

void Simulation::typeKey(std::uintptr_t virtualKey) {
    // Two separate actions, so the program handles the press before the release.
    pressKey(virtualKey);
    releaseKey(virtualKey);
}

int Simulation::keysTypedElsewhere() const { return shared_->keysElsewhere; }

void Simulation::clickInnermostModal() {
    act([] {
        const std::vector<detail::ModalWindow>& modals = detail::state().openModals;
        // A click on the innermost box or dialog gives it the keyboard. With no modal open,
        // nothing happens.
        if (UnbiddenGuard* guard = modals.empty() ? nullptr : detail::guardOf(modals.back())) {
            keyboardArrived(*guard);
        }
    });
}

void Simulation::moveCursor(Point point) {
    act([this, point] { shared_->cursorPosition = point; });
}

void Simulation::moveByOtherProgram(WindowHandle window, Point topLeft) {
    act([window, topLeft] { reportWindowMoved(window, topLeft); });
}

void Simulation::endSession() {
    act([] { reportEndSession(); });
}

// The desktop's picture and the wall clock change on the test's thread while
// the program waits: its held timers wake, as the desktop's events and the
// wall clock's watch wake them on a real desktop.
WindowHandle Simulation::addForeignWindow(const OtherWindow& window) {
    // Called on the test's thread between turns, when the program is waiting. The first window
    // added gets foreignWindowBit | 0.
    wakeTimers();
    shared_->foreignWindows.emplace_back(window);
    return foreignWindowBit | static_cast<WindowHandle>(shared_->foreignWindows.size() - 1);
}

void Simulation::removeForeignWindow(WindowHandle window) {
    wakeTimers();
    // The slot stays as an empty gap, so later handles keep their indices. Handles past the end
    // are ignored.
    const std::size_t index = window & ~foreignWindowBit;
    if (index < shared_->foreignWindows.size()) {
        shared_->foreignWindows[index].reset();
    }
}

void Simulation::activateForeignWindow(WindowHandle window) {
    wakeTimers();
    shared_->foreignActive = window;
}
void Simulation::setScreenSaverRunning(bool running) {
    wakeTimers();
    shared_->screenSaverRunning = running;
}
void Simulation::reportDesktopInput() { detail::reportDesktopActivity(); }
// Does not wake held timers, unlike the other desktop changes.
void Simulation::moveWindowUnseen(WindowHandle window, Point topLeft) { shared_->unseenPlaces[window] = topLeft; }
std::optional<Point> Simulation::lastMenuPlace() const { return shared_->menuPlace; }
void Simulation::setDocumentViewer(bool available) { shared_->documentViewer = available; }
const std::vector<Simulation::BlackFill>& Simulation::blackFills() const { return shared_->blackFills; }

void Simulation::answerClockSettingWith(SetClockResult answer) { shared_->clockAnswer = answer; }
int Simulation::synchronisationSwitchedOff() const { return shared_->synchronisationSwitchedOff; }

// The steady clock does not move. Example: suspendFor(60000) puts the boot and UTC clocks 60000 ms
// ahead of it.
void Simulation::suspendFor(std::int64_t milliseconds) {
    wakeTimers();
    shared_->slept += milliseconds;
    shared_->wallOffset += milliseconds;
}

void Simulation::setWallClock(const LocalTime& time) {
    wakeTimers();
    Clock::setWallClock(*shared_, time);
}

// While set, setTimer fails for every window.
void Simulation::refuseTimers(bool refuse) { detail::state().timersRefused = refuse; }

void Simulation::setScreenSize(int width, int height) {
    wakeTimers();
    shared_->options.screenWidth = width;
    shared_->options.screenHeight = height;
}

MessageBoxState* Simulation::topMessageBox() const {
    // The box opened most recently among those still open.
    return shared_->openBoxes.empty() ? nullptr : shared_->openBoxes.back();
}

const std::vector<Simulation::ShownBox>& Simulation::messageBoxes() const { return shared_->boxes; }
const std::vector<std::string>& Simulation::documentsOpened() const { return shared_->documents; }
const std::vector<std::pair<std::string, std::uintptr_t>>& Simulation::foreignCommands() const {
    return shared_->foreignCommands;
}
int Simulation::raiseCount(WindowHandle window) const {
    const auto found = shared_->raises.find(window);
    return found == shared_->raises.end() ? 0 : found->second;
}
std::uint64_t Simulation::timerMessages() const { return detail::state().timerMessagesDelivered; }

bool Simulation::isTopmost(WindowHandle window) const {
    const auto found = shared_->topmost.find(window);
    return found != shared_->topmost.end() && found->second;
}
int Simulation::topmostChanges(WindowHandle window) const {
    const auto found = shared_->topmostChanges.find(window);
    return found == shared_->topmostChanges.end() ? 0 : found->second;
}
int Simulation::beepCount() const { return shared_->beeps; }
bool Simulation::isFlashed(WindowHandle window) const {
    const auto found = shared_->flashed.find(window);
    return found != shared_->flashed.end() && found->second;
}
std::vector<Simulation::FlashChange> Simulation::flashChanges(WindowHandle window) const {
    const auto found = shared_->flashChanges.find(window);
    return found == shared_->flashChanges.end() ? std::vector<FlashChange>{} : found->second;
}
Cursor Simulation::cursorShown() const { return shared_->cursor; }

void Simulation::setAudioDevice(AudioDevice state) {
    using detail::SimulatedDeviceState;
    // Any value other than working or cannotOpen maps to failsToStart.
    shared_->audio->state = state == AudioDevice::working      ? SimulatedDeviceState::working
                            : state == AudioDevice::cannotOpen ? SimulatedDeviceState::cannotOpen
                                                               : SimulatedDeviceState::failsToStart;
}

std::vector<Simulation::PlayedSound> Simulation::soundsPlayed() const {
    std::vector<PlayedSound> played;
    for (const detail::SimulatedSound& sound : shared_->audio->sounds) {
        // The end is stoppedAt when the sound was stopped and endsAt otherwise. The last field
        // tells which of the two it was.
        played.push_back(PlayedSound{sound.format, sound.samples, sound.startedAt,
                                     sound.stoppedAt.value_or(sound.endsAt), sound.stoppedAt.has_value()});
    }
    return played;
}

int Simulation::audioOutputsOpen() const { return shared_->audio->outputsOpen; }
// Virtual steady milliseconds, the same value the simulated clock reports.
std::int64_t Simulation::now() const { return shared_->now; }

}  // namespace tickora::platform
