// SPDX-License-Identifier: GPL-3.0-or-later
// Puts the process in a time zone (TZ) for the life of the guard and back in
// the one it had afterwards. The C library reads TZ again at tzset, so the
// guard calls it both ways; mktime and localtime_r then follow the zone.
#pragma once

#include "support/environment_variable.h"

#include <ctime>
#include <optional>
#include <string>

namespace tickora::test {

class TimeZoneGuard {
public:
    explicit TimeZoneGuard(const std::string& zone) {
        zone_.emplace("TZ", zone);
        tzset();
    }
    ~TimeZoneGuard() {
        zone_.reset();
        tzset();
    }
    TimeZoneGuard(const TimeZoneGuard&) = delete;
    TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

private:
    std::optional<EnvironmentVariable> zone_;
};

}  // namespace tickora::test
