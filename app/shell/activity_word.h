// SPDX-License-Identifier: GPL-3.0-or-later
// The activity word through which the input-activity hook reports keyboard
// and mouse input anywhere on the desktop, and the layer reports the input
// that only the desktop's idle source sees.
//
// The hook writes 1 from its own thread at any time; the program reads it
// and writes 0 and 2 from its timer handling. The word is an atomic 16-bit
// value, so every read and write is whole and no lock is needed.
#pragma once

#include <atomic>
#include <cstdint>

extern "C" {

// The word itself, exported by the program under this name.
extern std::atomic<std::uint16_t> CURRENTSAVERSECONDS;

// Stores `value` in the word and returns it; exported for the hook.
std::int16_t SETSAVERSECONDS(std::int16_t value);

}

namespace tickora {

// Input that the desktop's own idle source saw (a Wayland session's
// compositor: platform/desktop_idle.h), written into the word as the hook
// writes it. Safe on any thread.
void reportDesktopInput();

}  // namespace tickora

static_assert(sizeof(std::atomic<std::uint16_t>) == 2 && std::atomic<std::uint16_t>::is_always_lock_free,
              "the activity word is one lock-free 16-bit store");
