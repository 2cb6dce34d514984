// SPDX-License-Identifier: GPL-3.0-or-later
// The program's clocks: the wall clock in UTC and the local date and time
// derived from it by the time zone's rules, the elapsed-milliseconds clock,
// and the two counting clocks of the kernel: the monotonic one that window
// timers are due by, which stands still while the computer sleeps, and the
// boot-time one, which counts the sleep.
//
// One clock source is in force for the whole process:
//  - the real clock: CLOCK_REALTIME, CLOCK_MONOTONIC and CLOCK_BOOTTIME;
//  - TICKORA_TIME=YYYY-MM-DD HH:MM:SS: the wall clock starts at that local
//    time (read by the time zone's rules) and runs on in UTC with the
//    boot-time clock, so a run goes through a change of daylight saving time
//    and through a sleep as the real clock would; setting the date or time
//    moves only this clock;
//  - the virtual clock of simulation mode, which stands still until the
//    simulation moves it.
#pragma once

#include <cstdint>
#include <functional>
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

// Milliseconds since 1 January 1970 of the local date and time of day, read
// as if the day had no time zone: plain calendar arithmetic, in which every
// local minute exists once (also the hour that daylight saving skips).
std::int64_t localMilliseconds(const LocalTime& time);

// The local date and time at that many local milliseconds (inverse of the above).
LocalTime localTimeAt(std::int64_t localMilliseconds);

// The local date and time of a moment of the wall clock (milliseconds since
// 1970 UTC), by the rules of the process's time zone (TZ, localtime_r).
LocalTime localTimeOfUtc(std::int64_t utcMilliseconds);

// The moment a local date and time names, by the time zone's rules (see
// utcMicrosecondsOf in computer_clock.h for the hours that daylight saving skips
// or repeats); a time the C library cannot place is read as UTC.
std::int64_t utcMillisecondsOf(const LocalTime& time);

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

// The kernel's two counting clocks, in milliseconds from some start of their own.
struct CountingClocks {
    std::int64_t monotonic = 0;  // CLOCK_MONOTONIC: stands still while the computer sleeps
    std::int64_t boot = 0;       // CLOCK_BOOTTIME: counts the sleep as well
};

// The computer's counting clocks now.
CountingClocks kernelCountingClocks();

// A source of time. The steady and boot counts only ever grow; the wall
// clock may jump (the user or the network setting it), and the local time
// derived from it also when the time zone's offset changes.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    // The monotonic clock, which window timers are due by.
    virtual std::int64_t steadyMilliseconds() const = 0;
    // As the steady clock, but counting the time the computer slept.
    virtual std::int64_t bootMilliseconds() const = 0;
    // The wall clock: milliseconds since 1 January 1970 UTC.
    virtual std::int64_t utcMilliseconds() const = 0;
    // Sets the local date and time (dayOfWeek is not read). Values are not
    // range-checked here: setSystemTime and setSystemDate do that first.
    virtual SetClockResult setLocalTime(const LocalTime& time) = 0;
    // Switches off the automatic synchronisation that keeps the clock from
    // being set by hand; true when it is off now. A clock of the program's
    // own has none.
    virtual bool switchOffSynchronisation() { return true; }
};

// The real clock of the computer (computer_clock.cpp).
std::unique_ptr<ClockSource> makeSystemClock();

// A clock whose wall clock starts at the local time `start` and runs on
// with the boot-time clock of `counting` (TICKORA_TIME); its steady and boot
// clocks are those of `counting`.
std::unique_ptr<ClockSource> makeOffsetClock(const LocalTime& start,
                                             std::function<CountingClocks()> counting = kernelCountingClocks);

// The clock the process uses: the one given, or the system clock (or the
// TICKORA_TIME clock when that variable is set) when none has been installed.
ClockSource& clock();
void installClock(std::unique_ptr<ClockSource> source);

// The local date and time now.
LocalTime localTime();

// Every clock at one moment, for telling apart why the local time jumped.
struct ClockReadings {
    LocalTime local;                // the wall clock in the time zone
    std::int64_t utc = 0;           // the wall clock, milliseconds since 1970 UTC
    std::int64_t utcOffset = 0;     // local time minus UTC in milliseconds (daylight saving included)
    std::int64_t monotonic = 0;     // the steady clock
    std::int64_t boot = 0;          // the boot-time clock
};
ClockReadings readClocks();

// The elapsed-milliseconds clock: milliseconds since the program started,
// computed from the date and time of day in UTC in steps of 10 ms, so
// setting the computer's clock moves it but a change of daylight saving time
// does not. 64-bit, so it does not wrap after 24.8 days.
std::int64_t elapsedMilliseconds();

// Marks the start of the program for elapsedMilliseconds.
void markProgramStart();

}  // namespace tickora::platform
