// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/sound_wait.h"

#include <mutex>
#include <utility>

namespace tickora::platform {
namespace {

// The installed wait and its wake share one mutex because installSoundWait runs on the program's
// thread while wakes come from the sound's threads.
struct InstalledWait {
    std::mutex mutex;  // `wake` is read from the sound's own threads
    SoundWait wait;
    std::function<void()> wake;
};

InstalledWait& installed() {
    // Created once and never destroyed, so a late wake from a sound thread never finds the mutex
    // gone.
    static InstalledWait& instance = *new InstalledWait;
    return instance;
}

void wakeTheWait() {
    InstalledWait& waits = installed();
    std::function<void()> wake;
    {
        std::lock_guard lock(waits.mutex);
        // Copied under the lock and called outside it, so a wake that installs again does not
        // deadlock.
        wake = waits.wake;
    }
    if (wake) {
        wake();
    }
}

}  // namespace

void installSoundWait(SoundWait wait, std::function<void()> wake) {
    InstalledWait& waits = installed();
    std::lock_guard lock(waits.mutex);
    waits.wait = std::move(wait);
    waits.wake = std::move(wake);
}

std::function<void()> PlayedFlag::report() const {
    // The lambda shares the flag, so a report after the PlayedFlag is gone still has somewhere to
    // write.
    return [heard = heard_] {
        heard->store(true);
        wakeTheWait();
    };
}

namespace detail {

void waitForSound(const std::function<bool()>& heard, const std::function<void()>& block) {
    SoundWait wait;
    {
        std::lock_guard lock(installed().mutex);
        wait = installed().wait;
    }
    // With no wait installed, `block` spends it.
    if (!wait) {
        block();
        return;
    }
    wait(heard);
}

}  // namespace detail
}  // namespace tickora::platform
