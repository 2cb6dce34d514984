// SPDX-License-Identifier: GPL-3.0-or-later
// How a wait for sound to be heard to its end is spent. Sound plays on a
// thread of its own; the program's thread waits for it where a beep series
// must end before the next step (a program started after an alarm's beeps,
// the hourly chime, "Play now"). By itself that wait blocks, but the window
// layer installs one that keeps the program's messages flowing meanwhile: the
// caption goes on, notes and boxes answer, timers fire.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace tickora::platform {

// Runs until `heard` holds; asked again after each wake-up.
using SoundWait = std::function<void(const std::function<bool()>& heard)>;

// `wait` spends the waits; `wake` (callable from any thread) makes it ask
// again. Null for both goes back to blocking.
void installSoundWait(SoundWait wait, std::function<void()> wake);

// The end of one playback, as its `played` report sets it: a flag the wait
// asks, set from the device's thread, which then wakes the wait.
class PlayedFlag {
public:
    PlayedFlag() : heard_(std::make_shared<std::atomic<bool>>(false)) {}
    // The report to hand to AudioOutput::play.
    std::function<void()> report() const;
    bool heard() const { return heard_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> heard_;
};

namespace detail {

// Spends a wait by the installed way, or by `block` when none is installed.
void waitForSound(const std::function<bool()>& heard, const std::function<void()>& block);

}  // namespace detail
}  // namespace tickora::platform
