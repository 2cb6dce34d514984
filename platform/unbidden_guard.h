// SPDX-License-Identifier: GPL-3.0-or-later
// How a box or dialog that the program opened by itself (initiative.h) keeps
// input meant for something else from closing it unseen. The person may be
// typing into another program when an alarm goes off; a Return typed there a
// moment later, or held down as the note appears, must not be taken for the
// note's OK.
//
//  1. A key counts only when it went down after the window appeared (or got
//     the keyboard) and is not the window system's auto-repeat: a key held
//     when the window came, or one whose press it did not take, counts again
//     only once it has been released. That holds for every key that presses
//     a button: Return, Enter, Escape, Space on a focused button, Alt with a
//     letter.
//  2. For the first second after it appears on the screen its buttons take
//     neither keys nor clicks, and are shown disabled for that second. The
//     view tells when it appears (a busy desktop may take a while to show
//     it); until then its buttons are as quiet. It is a second of the
//     layer's clock, so simulation runs it exactly.
//  3. It takes the keyboard at once only when the clock's own window or no
//     window had it; otherwise it opens in front without it, asking for the
//     person's attention, and takes it when the person clicks it.
//
// A window the person asked for has an inactive guard: it takes every key
// and click at once, and the keyboard, as it always did.
//
// Keys are named by the backend's own numbers: the X key code on the
// desktop, the virtual key in simulation.
#pragma once

#include <cstdint>
#include <map>
#include <set>

namespace tickora::platform {

// How long the buttons of a window that came by itself stay quiet.
inline constexpr std::int64_t unbiddenQuietMilliseconds = 1000;

// A key going down, the window system repeating it while it is held (a
// repeated press, or the release that comes paired with one), and the key
// coming up.
enum class KeyStroke { press, repeat, release };

// The window system's time of a key event, in milliseconds. An X server
// without "detectable" auto-repeat sends each repeat as a release and a
// press of the same time; the toolkit tells them apart only when both have
// arrived together, so the guard pairs them itself by their time.
using KeyTime = std::uint64_t;

struct UnbiddenGuard {
    bool active = false;           // the program opened the window by itself
    bool appeared = true;          // it is on the screen (one the person asked for is at once)
    std::int64_t inputFrom = 0;    // steady milliseconds: once it appeared, the buttons take input from then on
    bool inputAnnounced = false;   // the view has been told that they do
    bool hasKeyboard = true;       // the window has the keyboard focus
    std::set<std::uint32_t> keysNotTaken;  // down before, or refused: they count once released
    // The last release of each key since its last press: a press of the
    // same time is a repeat, a press of another time follows a real release.
    std::map<std::uint32_t, KeyTime> releasesSeen;
};

// Called by the layer as the window is shown: the guard becomes active when
// the program opened the window by itself.
void armGuard(UnbiddenGuard& guard);
// The view tells that the window is on the screen now: its quiet second
// counts from here.
void windowAppeared(UnbiddenGuard& guard);
// True while the window's buttons refuse keys and clicks.
bool inputLocked(const UnbiddenGuard& guard);
// Whether a press of the key would count, without taking it: for the
// toolkit's question before the press arrives (may a shortcut have it?).
bool pressWouldCount(const UnbiddenGuard& guard, std::uint32_t key, bool repeat, KeyTime time);
// A key event reached the window: true when the window may act on it.
bool takeKey(UnbiddenGuard& guard, std::uint32_t key, KeyStroke stroke, KeyTime time);
// The window got the keyboard (the person clicked it): the keys that are
// down now went down for another window.
void keyboardArrived(UnbiddenGuard& guard);

}  // namespace tickora::platform
