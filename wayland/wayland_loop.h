#pragma once
#include <wayland-client.h>

#include <initializer_list>

#include "linux/program_options.h"

// The Wayland session of WAYLAND_DISPLAY (wayland-0 when it is not set), or null when none answers.
wl_display* ConnectWaylandDisplay();

// Waits for the compositor at most `timeout` ms (-1: as long as it takes; 0: reads only what it
// has sent already), or until one of `alsoFds` (those not -1: the lock command's end, the password
// check's answer) becomes readable, and handles what the compositor sends. False when the
// connection is lost.
bool Dispatch(wl_display* display, int timeout, std::initializer_list<int> alsoFds);

// Shows the animation on the connected compositor as options.mode asks: in a window of its own,
// as the saver on every output, or as the background of every output (or of the one named).
// Frames follow the compositor's frame callbacks: none is drawn while it asks for none. Returns
// the exit status; a fault is told in one line on stderr. Closes the connection.
int RunWayland(wl_display* display, const ProgramOptions& options);
