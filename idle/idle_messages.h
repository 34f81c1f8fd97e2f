#pragma once
#include <string>

#include "linux/messages.h"

// corvantis-idle's messages: one line each on stderr, after its name, as the saver's are.
inline constexpr char idleProgramName[] = "corvantis-idle";

#define IdleMessage(...) MessageFrom(idleProgramName, __VA_ARGS__)
