// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/activity_rhythm.h"

namespace tickora::platform::qt {

ActivityRhythm::ActivityRhythm(std::function<void()> report) : report_(std::move(report)) {
    repeat_.setInterval(quietSpan);
    repeat_.setTimerType(Qt::CoarseTimer);
    connect(&repeat_, &QTimer::timeout, this, [this] { report_(); });
    sinceStart_.start();
}

void ActivityRhythm::quiet() {
    repeat_.stop();
    // The source calls quiet once the person has not touched anything for
    // quietSpan: the last input was that long ago.
    lastInputAt_.store(sinceStart_.elapsed() - quietSpan.count());
    active_.store(false);
    known_.store(true);
}

void ActivityRhythm::inputAgain() {
    known_.store(true);
    if (active_.exchange(true)) {
        return;
    }
    report_();
    repeat_.start();
}

std::optional<std::uint64_t> ActivityRhythm::idleMilliseconds() const {
    if (!known_.load()) {
        return std::nullopt;
    }
    if (active_.load()) {
        return 0;
    }
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, sinceStart_.elapsed() - lastInputAt_.load()));
}

}  // namespace tickora::platform::qt
