#pragma once
#include "wayland/wayland_client.h"

// The saver beside another program's screen lock, on the compositor: what the lock's state
// machine (StepLock) is told and how its decisions are carried out (stepping aside, the covers,
// the lock command).

// Steps the lock's state machine with `event` and the facts of the moment, and carries out what it
// decides. Once the program has asked for its own lock, the saver's watch on other programs' locks
// is over: its answers would turn the lock surfaces black.
void StepScreenLock(WaylandClient& client, LockEvent event);

// Once a round: the first check, whether the compositor shows the saver, what became of the
// keyboard's focus (in a round in which outputs came, went or changed, or not) and of the lock
// command, the time, and the covers.
void FollowScreenLock(WaylandClient& client, bool outputsChanged);
