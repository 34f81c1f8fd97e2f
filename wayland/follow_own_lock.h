#pragma once
#include <cstdint>
#include <string>

#include "wayland/wayland_client.h"

// The session's lock of the program's own (ext-session-lock-v1) on the compositor: what its state
// machine (StepOwnLock) and the password prompt (StepPrompt) are told, and how their decisions are
// carried out (the lock asked for, the lock surfaces, the password check, the unlock).

void StepOwnLockWith(WaylandClient& client, OwnLockEvent event);

// Once a round: the time, the lock surfaces shown, the check's answer, the prompt's time.
void FollowOwnLock(WaylandClient& client);

// The seat's keys for the prompt (`context` is the WaylandClient).
void OnPromptKey(void* context, uint32_t keysym, const char* utf8, bool ctrl);
void OnCapsLock(void* context, bool on);

// A lock of the program's own is refused before anything shows where no PAM service file could
// let anybody unlock it.
bool CanUnlock(const WaylandSession& session, std::string& error);
