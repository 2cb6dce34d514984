// SPDX-License-Identifier: GPL-3.0-or-later
// libnoctiva: screen-saver detection. Given the clock window, CHECKSAVER
// looks for a running screen saver; while one is seen it keeps the window
// out of sight, and when none is seen any more it puts the window back
// exactly where it was.
//
// The three entries below are the library's whole interface, exported with
// C linkage under these exact names; nothing else in the library is visible.
// Window handles and results are 16-bit, as the interface always had them.
#pragma once

#include <cstdint>

namespace noctiva {

// The value the caller passes as CHECKSAVER's second argument to show that
// the call comes from the clock program; any other value does nothing. The
// program includes this header, so both sides use this one constant.
inline constexpr std::uint16_t checkSaverGuard = 0x4E56;

// What GETNOCTIVALIBVERSION answers.
inline constexpr std::int16_t libraryVersion = 100;

}  // namespace noctiva

extern "C" {

// Library exit routine; the code is ignored. Returns 1.
std::int16_t WEP(std::int16_t code);

// Looks for a running screen saver and hides or restores `window`; returns 1
// while a screen saver is seen, else 0 (also 0, doing nothing, when `guard`
// is not noctiva::checkSaverGuard).
std::int16_t CHECKSAVER(std::uint16_t window, std::uint16_t guard);

// The library's version number, 100.
std::int16_t GETNOCTIVALIBVERSION();

}  // extern "C"
