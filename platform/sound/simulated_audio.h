// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device of simulation mode: playing takes virtual time, the
// samples are rendered by the same sources as on a real device and kept for
// the tests to measure. Everything runs on the program's thread. Internal to
// the layer; tests see it through Simulation.
#pragma once

#include "platform/sound/audio_device.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tickora::platform::detail {

// What a test can ask the simulated device to do.
enum class SimulatedDeviceState { working, cannotOpen, failsToStart };

struct SimulatedSound {
    PcmFormat format;
    std::vector<std::uint8_t> samples;  // as heard, up to keptBytes
    std::int64_t startedAt = 0;         // virtual milliseconds
    std::int64_t endsAt = 0;            // when the last frame is heard
    std::optional<std::int64_t> stoppedAt;  // cut off here before its end
};

class SimulatedAudio : public std::enable_shared_from_this<SimulatedAudio> {
public:
    // At most this much of one sound is kept; more is not rendered.
    static constexpr std::size_t keptBytes = std::size_t{64} * 1024 * 1024;

    // `now` is the virtual clock, read and moved on by waiting for sound.
    explicit SimulatedAudio(std::int64_t& now) : now_(now) {}

    std::unique_ptr<AudioDevice> makeDevice();

    // The virtual time at which the next playback ends, if one plays.
    std::optional<std::int64_t> nextCompletion() const;
    // Finishes the playbacks that end by now, running their `played`.
    void completeDue();

    SimulatedDeviceState state = SimulatedDeviceState::working;
    std::vector<SimulatedSound> sounds;
    int outputsOpen = 0;

private:
    friend class SimulatedOutput;
    struct Playing {
        std::size_t sound = 0;  // index into sounds
        std::unique_ptr<SampleSource> source;
        std::uint64_t framesRendered = 0;
        std::function<void()> played;
    };

    int start(const PcmFormat& format, std::unique_ptr<SampleSource> source, std::function<void()> played);
    void renderUntil(Playing& playing, std::int64_t time);
    void finish(int playback);  // renders all of it, runs `played`
    void stop(int playback);    // renders what was heard by now
    std::int64_t& now_;
    std::map<int, Playing> playing_;
    int nextPlayback_ = 1;
};

}  // namespace tickora::platform::detail
