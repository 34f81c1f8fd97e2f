#pragma once
#include <wayland-client.h>

#include "linux/window_rules.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct WaylandClient;

// The pointer's start for the saver's close rule: where it first entered a surface, in device
// pixels of that surface.
struct PointerAnchor {
    bool taken = false;
    wl_surface* surface = nullptr;
    CursorPoint point = {0, 0};
};

// The seat's devices and what the program keeps of them.
struct WaylandSeat {
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    wl_surface* pointerSurface = nullptr;   // under the pointer now
    wl_surface* keyboardSurface = nullptr;  // with the keyboard's focus now
    // The pointer or the keyboard left the program's surfaces and has not come back to one of
    // them since: another program has taken it (a screen lock's input inhibitor, or its surfaces).
    bool pointerTaken = false;
    bool keyboardTaken = false;
    PointerAnchor anchor;
};

// Follows the seat's pointer and keyboard. The saver ends with status 0 on a key press, a button
// press, or pointer travel beyond the close threshold from where the pointer first entered one of
// its surfaces; entering another of its surfaces after that is travel too, unless the compositor
// closed the first one (its output went) and moved the pointer itself. The saver hides the
// pointer, and the scroll wheel ends it too. The window ends on q or Escape. The background takes
// no input.
void ListenToSeat(WaylandClient& client, wl_seat* seat);

// True when the pointer or the keyboard left the program's surfaces for another program's since
// the last look; the look clears it. A move from one of the program's surfaces to another is no
// leaving, as long as the compositor tells both at once.
bool TakeFocusLoss(WaylandSeat& seat);

// The surface is going away: the pointer and the keyboard are no longer on it.
void ForgetSurface(WaylandSeat& seat, wl_surface* surface);

void ReleaseSeat(WaylandSeat& seat);
