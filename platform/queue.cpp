// SPDX-License-Identifier: GPL-3.0-or-later
// The message queue, window timers and the message loop.
#include "platform/initiative.h"
#include "platform/layer_state.h"
#include "platform/sound/sound_wait.h"
#include "platform/time/clock.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <numeric>
#include <string_view>

namespace tickora::platform {
namespace detail {

// Never destroyed: a program that ends through exit() (the window system
// library does so when the X server goes) runs the destructors of statics
// after the toolkit has shut down, and destroying a window view then would
// crash. The normal end of the program empties it first (endDesktop).
namespace {

bool everyTickAsked() {
    const char* value = std::getenv("TICKORA_EVERY_TICK");
    return value && std::string_view(value) == "1";
}

}  // namespace

LayerState& state() {
    static LayerState& layer = []() -> LayerState& {
        auto* fresh = new LayerState;
        fresh->everyTimerMessage = everyTickAsked();
        return *fresh;
    }();
    return layer;
}

void resetState() {
    LayerState& layer = state();
    layer.windows.clear();
    layer.classes.clear();
    layer.nextWindow = 1;
    layer.timers.clear();
    layer.menus.clear();
    layer.nextMenu = 1;
    layer.activeWindow = noWindow;
    layer.cursor = Cursor::arrow;
    layer.quitPending = false;
    layer.quitCode = 0;
    layer.timersRefused = false;
    layer.keysHeld.clear();
    layer.openMenu = nullptr;
    layer.openModals.clear();
    layer.endingSession = false;
    layer.wakeRequested.store(false);
    layer.everyTimerMessage = everyTickAsked();
    layer.timerMessagesDelivered = 0;
    std::lock_guard lock(layer.postedMutex);
    layer.posted.clear();
}

namespace {

// Never destroyed either, for the same reason as the layer's state.
std::unique_ptr<Backend>& installedBackend() {
    static std::unique_ptr<Backend>& instance = *new std::unique_ptr<Backend>;
    return instance;
}

bool takePosted(Message& message) {
    LayerState& layer = state();
    std::lock_guard lock(layer.postedMutex);
    if (layer.posted.empty()) {
        return false;
    }
    message = layer.posted.front();
    layer.posted.pop_front();
    return true;
}

// The first deadline at or after `earliest` for a timer of `interval` ms,
// lined up with another running timer where that costs less than half the
// interval: the clock's 200-ms and 500-ms timers then fall due together
// whenever their periods meet, and the process wakes six times a second
// instead of seven. A timer of the original platform had a resolution of
// 55 ms, so a message that comes a little late is what callers expect; one
// never comes early.
std::int64_t alignedDeadline(std::int64_t earliest, std::uint32_t interval, const TimerRecord* self) {
    std::int64_t best = earliest;
    std::int64_t bestShift = interval / 2;  // exclusive bound
    for (const TimerRecord& other : state().timers) {
        if (&other == self || other.held) {
            continue;
        }
        const std::int64_t step = std::gcd<std::int64_t>(interval, other.interval);
        const std::int64_t shift = ((other.due - earliest) % step + step) % step;
        if (shift < bestShift) {
            bestShift = shift;
            best = earliest + shift;
        }
    }
    return best;
}

TimerRecord* earliestTimer() {
    std::vector<TimerRecord>& timers = state().timers;
    auto earliest = std::min_element(timers.begin(), timers.end(), [](const TimerRecord& a, const TimerRecord& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    return earliest == timers.end() ? nullptr : &*earliest;
}

// Held timers come due now, or one interval after their last message when
// that is later: a burst of events wakes the ticks no more often than their
// timers always ran.
void wakeHeldTimers() {
    const std::int64_t now = clock().steadyMilliseconds();
    for (TimerRecord& timer : state().timers) {
        if (timer.held) {
            timer.held = false;
            timer.due = std::max(now, timer.lastDelivered + timer.interval);
        }
    }
}

// The next message without waiting: posted messages first, then the quit
// message, then a timer that is due. Like the original platform, timer
// messages are not queued up: a late timer gives one message, not a burst.
}  // namespace

bool peekNext(Message& message) {
    if (state().wakeRequested.exchange(false)) {
        wakeHeldTimers();
    }
    if (takePosted(message)) {
        return true;
    }
    LayerState& layer = state();
    if (layer.quitPending) {
        layer.quitPending = false;
        message = Message{noWindow, WM_QUIT, static_cast<WParam>(layer.quitCode), 0};
        return true;
    }
    TimerRecord* timer = earliestTimer();
    const std::int64_t now = clock().steadyMilliseconds();
    if (timer && timer->due <= now) {
        message = Message{timer->window, WM_TIMER, timer->timer, 0};
        timer->held = false;
        timer->lastDelivered = now;
        ++layer.timerMessagesDelivered;
        timer->due += timer->interval;
        if (timer->due <= now) {
            timer->due = alignedDeadline(now + timer->interval, timer->interval, timer);
        }
        return true;
    }
    return false;
}

std::optional<std::int64_t> nextDeadline() {
    const TimerRecord* timer = earliestTimer();
    std::optional<std::int64_t> deadline =
        timer && timer->due != untilWoken ? std::optional<std::int64_t>(timer->due) : std::nullopt;
    for (const ModalWindow& modal : state().openModals) {
        // One not on the screen yet wakes the loop as it appears.
        if (const UnbiddenGuard* guard = guardOf(modal); guard && guard->appeared && !guard->inputAnnounced) {
            deadline = std::min(deadline.value_or(guard->inputFrom), guard->inputFrom);
        }
    }
    return deadline;
}

WindowRecord* findWindowRecord(WindowHandle window) {
    auto found = state().windows.find(window);
    return found == state().windows.end() ? nullptr : found->second.get();
}

bool pumpOnce() {
    if (announceInput()) {
        return true;  // the modal loop looks again whether it is done
    }
    Message message;
    if (peekNext(message)) {
        if (message.message == WM_QUIT) {
            postQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        translateMessage(message);
        dispatchMessage(message);
        return true;
    }
    // What the views hand on while the loop waits is what the person did.
    const InitiativeScope personsDoing(Initiative::person);
    backend().wait(nextDeadline());
    return true;
}

}  // namespace detail

using detail::state;

void installBackend(std::unique_ptr<Backend> newBackend) {
    const bool installing = newBackend != nullptr;
    detail::installedBackend() = std::move(newBackend);
    // A wait for sound keeps the messages flowing, as a modal window's loop
    // does; the end of the sound, reported on the device's thread, wakes it.
    if (installing) {
        installSoundWait(
            [](const std::function<bool()>& heard) {
                while (!heard() && detail::pumpOnce()) {
                }
            },
            [] { backend().wake(); });
    } else {
        installSoundWait(nullptr, nullptr);
    }
}

bool backendInstalled() { return detail::installedBackend() != nullptr; }

Backend& backend() {
    assert(detail::installedBackend() && "a backend is installed before the layer is used");
    return *detail::installedBackend();
}

LResult sendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (window & foreignWindowBit) {
        // Another program's window understands only system commands, carried
        // to it as a client message of the window system.
        if (message == WM_SYSCOMMAND) {
            backend().sendForeignSystemCommand(window, wParam);
        }
        return 0;
    }
    detail::WindowRecord* record = detail::findWindowRecord(window);
    if (!record || !record->procedure) {
        return 0;
    }
    const LResult result = record->procedure(window, message, wParam, lParam);
    // What the person did may change what the next tick does (a setting, a
    // timer started, the window moved): the held timers wake. What a tick
    // sends on its own way does not.
    if (message != WM_TIMER && currentInitiative() == Initiative::person) {
        detail::wakeHeldTimers();
    }
    return result;
}

bool postMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    {
        std::lock_guard lock(state().postedMutex);
        state().posted.push_back(Message{window, message, wParam, lParam});
    }
    backend().wake();
    return true;
}

void postQuitMessage(int exitCode) {
    state().quitPending = true;
    state().quitCode = exitCode;
}

bool getMessage(Message& message) {
    while (!detail::peekNext(message)) {
        backend().wait(detail::nextDeadline());
    }
    return message.message != WM_QUIT;
}

void translateMessage(const Message& message) {
    // A key that types a character also gives a character message; the view
    // puts the character, if any, in lParam of the key message.
    if ((message.message == WM_KEYDOWN) && message.lParam > 0) {
        postMessage(message.window, WM_CHAR, static_cast<WParam>(message.lParam), 0);
    }
}

namespace {

// Messages a person's mouse or keyboard makes.
bool isInput(std::uint32_t message) {
    switch (message) {
        case WM_MOUSEACTIVATE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
            return true;
        default:
            return false;
    }
}

}  // namespace

LResult dispatchMessage(const Message& message) {
    if (message.window == noWindow) {
        return 0;
    }
    if (isInput(message.message) && !isWindowEnabled(message.window)) {
        return 0;  // the window is under a modal box of its own
    }
    if (message.message == WM_TIMER) {
        // A timer killed after its message was taken delivers nothing.
        const auto& timers = state().timers;
        const bool alive = std::any_of(timers.begin(), timers.end(), [&](const detail::TimerRecord& timer) {
            return timer.window == message.window && timer.timer == message.wParam;
        });
        if (!alive) {
            return 0;
        }
    }
    // The tick is the program's own doing; everything else the person's
    // (platform/initiative.h).
    const InitiativeScope initiative(message.message == WM_TIMER ? Initiative::program : Initiative::person);
    return sendMessage(message.window, message.message, message.wParam, message.lParam);
}

int runMessageLoop() {
    Message message;
    while (getMessage(message)) {
        translateMessage(message);
        dispatchMessage(message);
    }
    return static_cast<int>(message.wParam);
}

bool setTimer(WindowHandle window, std::uintptr_t timer, std::uint32_t milliseconds) {
    if (state().timersRefused || !detail::findWindowRecord(window) || milliseconds == 0) {
        return false;
    }
    killTimer(window, timer);
    const std::int64_t now = clock().steadyMilliseconds();
    const std::int64_t due = detail::alignedDeadline(now + milliseconds, milliseconds, nullptr);
    state().timers.push_back(detail::TimerRecord{window, timer, milliseconds, due, state().nextTimerSequence++});
    backend().wake();
    return true;
}

void holdTimer(WindowHandle window, std::uintptr_t timer, std::int64_t until) {
    if (everyTimerMessage()) {
        return;
    }
    for (detail::TimerRecord& record : state().timers) {
        if (record.window == window && record.timer == timer) {
            record.held = true;
            record.due = until;
        }
    }
}

void wakeTimers() {
    state().wakeRequested.store(true);
    if (detail::installedBackend()) {
        backend().wake();
    }
}

bool everyTimerMessage() { return state().everyTimerMessage; }

bool killTimer(WindowHandle window, std::uintptr_t timer) {
    auto& timers = state().timers;
    const auto before = timers.size();
    std::erase_if(timers, [&](const detail::TimerRecord& record) {
        return record.window == window && record.timer == timer;
    });
    return timers.size() != before;
}

}  // namespace tickora::platform
