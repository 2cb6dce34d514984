// SPDX-License-Identifier: GPL-3.0-or-later
// Whose doing the code running now is: the person's, or the program's own.
//
// A box or dialog the person asked for (a command of the system menu, a
// button in a dialog) opens as it always did: in front, with the keyboard,
// ready for Enter. One the program opens by itself (an alarm's note, a
// countdown's "finished" box, a sound's error box from the tick) comes while
// the person may be typing into another program, so it must not take what
// was meant for that program (unbidden_guard.h says how it guards itself).
//
// The rule the layer keeps:
//  - the handling of a timer message (WM_TIMER) is the program's own doing;
//  - the handling of every other message, and what the views hand on while
//    the loop waits (a click or a key in a dialog, a menu choice), is the
//    person's;
//  - the program may mark a stretch of its own code as its own doing with an
//    InitiativeScope, whatever led to it: an alarm going off (also at
//    start-up), a countdown ending (also at a caption rebuild after a
//    command).
// The innermost of these wins, so what the person does in a box that the
// tick opened is the person's again. Outside them all (the start, a test
// calling the program) it is the person's, as before.
#pragma once

namespace tickora::platform {

enum class Initiative { person, program };

Initiative currentInitiative();

// Makes `initiative` the current one while it lives.
class InitiativeScope {
public:
    explicit InitiativeScope(Initiative initiative);
    ~InitiativeScope();
    InitiativeScope(const InitiativeScope&) = delete;
    InitiativeScope& operator=(const InitiativeScope&) = delete;

private:
    Initiative previous_;
};

}  // namespace tickora::platform
