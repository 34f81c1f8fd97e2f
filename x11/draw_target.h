#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "linux/program_options.h"

// The window the hack draws on and what it needs to know of it.
struct DrawTarget {
    Display* display = nullptr;
    Window window = 0;
    bool ownWindow = false;   // made here: q, Escape and the window manager's close end the program
    bool fullscreen = false;  // made here over the whole screen: any input ends the program
    Visual* visual = nullptr;
    int depth = 0;
    int32_t width = 0;
    int32_t height = 0;
    Atom deleteWindow = 0;  // WM_DELETE_WINDOW, for a window of its own
};

// Opens the display and finds the window: the one of -window-id, else the one named by
// `environmentWindow` (XSCREENSAVER_WINDOW, may be null), else the root window for -root, else a
// new window of its own (over the whole screen, without a pointer, for -fullscreen). On a fault, returns false with a
// one-line message in `error`.
bool OpenDrawTarget(const ProgramOptions& options, const char* environmentWindow, DrawTarget& target,
                    std::string& error);

void CloseDrawTarget(DrawTarget& target);
