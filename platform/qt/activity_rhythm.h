// SPDX-License-Identifier: GPL-3.0-or-later
// What a desktop idle source (desktop_idle.h) makes of the compositor's two
// events, "quiet for a second" and "input again": a report of input at once
// when it comes after quiet, and once a second while the source has not said
// quiet again, since until then there was input within the last second. So
// a person typing for ten minutes keeps being reported, and a person who
// stopped is not reported again. Also the idle time, to within the second.
//
// Lives on the thread of the source that drives it; the repeat is a timer of
// that thread, running only while the person is active.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace tickora::platform::qt {

// How long without input the sources are asked to call quiet, and so how
// often input that goes on is reported.
inline constexpr std::chrono::milliseconds quietSpan{1000};

class ActivityRhythm final : public QObject {
    Q_OBJECT

public:
    // `report` is called on this thread for each report of input.
    explicit ActivityRhythm(std::function<void()> report);

    // The source's events. Input again while already active changes nothing.
    void quiet();
    void inputAgain();

    bool active() const { return active_.load(); }
    // Milliseconds since the last input, to within quietSpan; readable from
    // any thread. Nothing before the source's first event.
    std::optional<std::uint64_t> idleMilliseconds() const;

private:
    std::function<void()> report_;
    QTimer repeat_;
    QElapsedTimer sinceStart_;
    std::atomic<bool> known_{false};
    std::atomic<bool> active_{false};
    // While quiet: when the last input was, on sinceStart_, in ms.
    std::atomic<std::int64_t> lastInputAt_{0};
};

}  // namespace tickora::platform::qt
