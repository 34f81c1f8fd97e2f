#pragma once
#include <wayland-client.h>

#include "linux/program_options.h"
#include "linux/window_rules.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// The pointer's start for the saver's close rule: where it first entered a surface, in device
// pixels of that surface.
struct PointerAnchor {
    bool taken = false;
    wl_surface* surface = nullptr;
    CursorPoint point = {0, 0};
};

// What the seat asks of the layer above about a surface.
struct SurfaceFacts {
    bool ours = false;    // one of the program's surfaces
    bool closed = false;  // the compositor will not show it again
    bool going = false;   // closed, or its output went: the compositor moves focus off it itself
    double scale = 1.0;   // from surface coordinates to the device pixels of its buffers
};

// The layer above the seat: what it tells of its surfaces, and where the seat reports input. The
// seat calls nothing else above it.
struct SeatOwner {
    void* context = nullptr;
    SurfaceFacts (*describe)(void* context, wl_surface* surface) = nullptr;
    void (*saverInput)(void* context) = nullptr;  // input that ends a saver, as far as its lock allows
    void (*quit)(void* context) = nullptr;        // the window's quit key
    // While the session is locked by the program (promptKeys): a key press for the password
    // prompt, as xkb reads it with the compositor's keymap (its keysym, its text, whether Ctrl is
    // held), and Caps Lock's state as it changes.
    void (*promptKey)(void* context, uint32_t keysym, const char* utf8, bool ctrl) = nullptr;
    void (*capsLock)(void* context, bool on) = nullptr;
};

// Where the keyboard's focus is, as far as it concerns the saver's lock.
struct KeyboardFocus {
    wl_surface* surface = nullptr;  // the program's surface with the focus now, or null
    bool everOurs = false;          // it came to one of the program's surfaces at some time
    bool away = false;              // it left for another program's surface and has not come back
    bool takenSince = false;        // since TakeFocusChanges it left for another program's surface
    bool foughtSince = false;       // since TakeFocusChanges it left a surface and came back to it at once
    bool backSince = false;         // since TakeFocusChanges it came back after it had left
    // A leave read in the current round of events: a move between the program's own surfaces when
    // an enter of another of them follows in the same round. The surface may be null: one that the
    // program destroyed before the compositor learned of it.
    bool leavingPending = false;
    wl_surface* leaving = nullptr;
    // The surface that the round's first leave left: an enter of it later in the round, through
    // other surfaces of the program's, is a fight too where the pointer left one of them in that
    // round. A locker's input inhibitor takes the pointer and the keyboard together (sway 1.7);
    // then, as the locker maps its surfaces, the compositor gives the keyboard to the topmost
    // surface asking for it on each output it arranges, the saver's, through every output's
    // surface and back, in one burst that a slow reader reads in one round. New covers alone move
    // the keyboard between the saver's surfaces too, but never take the pointer.
    bool leftInRound = false;
    bool pointerLeftInRound = false;
    wl_surface* roundFrom = nullptr;
    // The program destroyed the surface that had the focus (or the compositor gave the focus to
    // one that the program had destroyed): the compositor either gives it to another of the
    // program's surfaces (an enter) or to another program's (no word at all), which the answer to
    // a sync tells.
    wl_callback* focusSync = nullptr;
};

// The seat's devices and what the program keeps of them.
struct WaylandSeat {
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    wl_surface* pointerSurface = nullptr;  // under the pointer now
    KeyboardFocus focus;
    PointerAnchor anchor;
    WaylandMode mode = WaylandMode::window;
    bool promptKeys = false;  // keys go to the password prompt, not to the saver
    bool capsLock = false;    // Caps Lock's state, as the compositor last said
    SeatOwner owner;
    wl_display* display = nullptr;
};

// Follows the seat's pointer and keyboard. The saver ends with status 0 on a key press, a button
// press, or pointer travel beyond the close threshold from where the pointer first entered one of
// its surfaces; entering another of its surfaces after that is travel too, unless the compositor
// closed the first one (its output went) and moved the pointer itself. The saver hides the
// pointer, and the scroll wheel ends it too. The window ends on q or Escape. The background takes
// no input. While the program locks the session itself (promptKeys), every key press goes to the
// password prompt and nothing else ends anything.
void ListenToSeat(WaylandSeat& devices, wl_display* display, wl_seat* seat, WaylandMode mode, const SeatOwner& owner);

// What became of the keyboard's focus since the last call, which clears it. Call it once the
// events of a round have been read: a leave that no enter followed in that round counts then.
struct FocusChanges {
    bool taken = false;   // it left for another program's surface
    bool fought = false;  // it left a surface and came back to it in one round: someone had it in
                          // between (a locker's input inhibitor), or the compositor arranged anew;
                          // never for a surface that the program has destroyed
    bool back = false;    // it came back to one of the program's surfaces after it had left
};
FocusChanges TakeFocusChanges(WaylandSeat& seat);

// True when the seat has a keyboard whose focus left the program's surfaces for another
// program's, or never came to them (the layer above says so), and has not come since.
bool KeyboardAway(const WaylandSeat& seat);

// The keyboard never came to the program's surfaces although they asked for it: it is away, and
// its coming later is a change.
void MarkKeyboardAway(WaylandSeat& seat);

// The surface is gone (call it after destroying it): the pointer and the keyboard are no longer on
// it.
void ForgetSurface(WaylandSeat& seat, wl_surface* surface);

void ReleaseSeat(WaylandSeat& seat);
