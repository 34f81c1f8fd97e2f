#pragma once
#include "linux/program_options.h"

// Shows the animation on X11: on the window of -window-id, else on XSCREENSAVER_WINDOW, else on
// the root window for -root, else in a window of its own; a frame every options.delayMicroseconds,
// following the window's size, until the window goes away or, for a window of its own, the user
// closes it. Returns the exit status; a fault is told in one line on stderr. `waylandTried`: a
// window of its own was asked of the Wayland session first and none answered, so a display that
// cannot be opened is told with that too.
int RunX11(const ProgramOptions& options, bool waylandTried);
