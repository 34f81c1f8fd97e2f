#pragma once
#include <string>

#include "linux/messages.h"

// corvantis-idle's name, before each of its messages (MessageFrom): one line each on stderr, as
// the saver's are.
inline constexpr char idleProgramName[] = "corvantis-idle";
