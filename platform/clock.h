// The program's clock: the local date and time of day, the elapsed-
// milliseconds clock, and the steady clock that window timers are due by.
//
// One clock source is in force for the whole process:
//  - the real clock: CLOCK_REALTIME in local time, CLOCK_MONOTONIC for timers;
//  - TICKORA_TIME=YYYY-MM-DD HH:MM:SS: the local time starts there and runs on
//    at normal speed; setting the date or time moves only this clock;
//  - the virtual clock of simulation mode, which stands still until the
//    simulation moves it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tickora::platform {

// A local date and time of day as the program reads it.
struct LocalTime {
    int year = 0;        // full year
    int month = 0;       // 1..12
    int day = 0;         // 1..31
    int dayOfWeek = 0;   // 0 = Sunday .. 6 = Saturday
    int hour = 0;        // 0..23
    int minute = 0;
    int second = 0;
    int hundredths = 0;

    bool operator==(const LocalTime&) const = default;
};

// Milliseconds since 1 January 1970 of the local date and time of day: the
// "date and time of day" a whole-number clock is computed from.
std::int64_t localMilliseconds(const LocalTime& time);

// The local date and time at that many local milliseconds (inverse of the above).
LocalTime localTimeAt(std::int64_t localMilliseconds);

// Parses "YYYY-MM-DD HH:MM:SS"; nothing when the text is not a valid time.
std::optional<LocalTime> parseLocalTime(std::string_view text);

// What came of setting the clock.
enum class SetClockResult {
    set,                // the clock now reads the time asked for
    outOfRange,         // a value outside the ranges the program accepts (system_time.h)
    notPermitted,       // the process may not, and the user did not authorise it
    synchronisationOn,  // the time service refuses while automatic time synchronisation is on
    failed,             // anything else: no time service, no bus, a time the system cannot hold
};

// A source of time. The steady count only ever grows; the local time may
// jump (daylight saving, suspend, the user setting the clock).
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual std::int64_t steadyMilliseconds() const = 0;
    virtual LocalTime localTime() const = 0;
    // Sets the local date and time (dayOfWeek is not read). Values are not
    // range-checked here: setSystemTime and setSystemDate do that first.
    virtual SetClockResult setLocalTime(const LocalTime& time) = 0;
    // Switches off the automatic synchronisation that keeps the clock from
    // being set by hand; true when it is off now. A clock of the program's
    // own has none.
    virtual bool switchOffSynchronisation() { return true; }
};

// The real clock of the computer.
std::unique_ptr<ClockSource> makeSystemClock();

// A clock that starts at `start` and runs on at normal speed (TICKORA_TIME).
std::unique_ptr<ClockSource> makeOffsetClock(const LocalTime& start);

// The clock the process uses: the one given, or the system clock (or the
// TICKORA_TIME clock when that variable is set) when none has been installed.
ClockSource& clock();
void installClock(std::unique_ptr<ClockSource> source);

// The local date and time now.
LocalTime localTime();

// The elapsed-milliseconds clock: milliseconds since the program started,
// computed from the date and time of day in steps of 10 ms, so setting the
// computer's clock moves it. 64-bit, so it does not wrap after 24.8 days.
std::int64_t elapsedMilliseconds();

// Marks the start of the program for elapsedMilliseconds.
void markProgramStart();

}  // namespace tickora::platform
