#pragma once
#include <wayland-client.h>

#include <cstdint>

struct libdecor;
struct libdecor_frame;

// The window's content size in surface coordinates.
struct ContentSize {
    int32_t width = 0;
    int32_t height = 0;
};

// What the frame tells the window. `configure`: the compositor's content size, 0 where it leaves
// the choice to the window, which answers with the size it takes. `close`: the close button or
// the compositor closes it. `fault`: libdecor cannot go on with it (already said on stderr).
struct DecorationEvents {
    void* data = nullptr;
    ContentSize (*configure)(void* data, int32_t width, int32_t height) = nullptr;
    void (*close)(void* data) = nullptr;
    void (*fault)(void* data) = nullptr;
};

// A toplevel whose title bar, edges and close button libdecor draws around the surface, for
// compositors that draw none (mutter, weston). libdecor works on the program's connection and
// default event queue: the program's loop, which reads and dispatches the display's events, runs
// its listeners, so it needs neither libdecor_dispatch nor a descriptor of its own.
struct WindowDecoration {
    libdecor* context = nullptr;
    libdecor_frame* frame = nullptr;
    wl_surface* surface = nullptr;
    DecorationEvents events;
};

// Decorates `surface` as a toplevel named `title` with `appId` and maps it. Where no libdecor
// plugin loads, libdecor's own fallback makes a plain toplevel, and libdecor's words about it
// become one line on stderr. Null when libdecor cannot start at all.
WindowDecoration* DecorateWindow(wl_display* display, wl_surface* surface, const char* title, const char* appId,
                                 const DecorationEvents& events);

// Destroys the toplevel, its decorations and libdecor's context; the surface stays.
void DestroyDecoration(WindowDecoration* frame);
