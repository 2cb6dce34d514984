// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/initiative.h"

namespace tickora::platform {
namespace {

// Everything runs on the window thread.
Initiative current = Initiative::person;

}  // namespace

Initiative currentInitiative() { return current; }

InitiativeScope::InitiativeScope(Initiative initiative) : previous_(current) { current = initiative; }

InitiativeScope::~InitiativeScope() { current = previous_; }

}  // namespace tickora::platform
