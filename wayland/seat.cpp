#include "wayland/seat.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "unlock/password_buffer.h"

namespace {

// release is the destructor from version 3 of the pointer and keyboard and 5 of the seat on.
void DropPointer(wl_pointer* pointer) {
    if (wl_pointer_get_version(pointer) >= 3)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
}

void DropKeyboard(wl_keyboard* keyboard) {
    if (wl_keyboard_get_version(keyboard) >= 3)
        wl_keyboard_release(keyboard);
    else
        wl_keyboard_destroy(keyboard);
}

SurfaceFacts Describe(const WaylandSeat& seat, wl_surface* surface) {
    if (surface == nullptr) return {false, true, true, 1.0};
    return seat.owner.describe(seat.owner.context, surface);
}

// A surface position in device pixels of the picture under it.
CursorPoint DevicePoint(const WaylandSeat& seat, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    const double factor = Describe(seat, surface).scale;
    return {static_cast<int32_t>(std::floor(wl_fixed_to_double(x) * factor)),
            static_cast<int32_t>(std::floor(wl_fixed_to_double(y) * factor))};
}

void SaverInput(WaylandSeat& seat) {
    seat.owner.saverInput(seat.owner.context);
}

void PointerAt(WaylandSeat& seat, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    if (seat.mode != WaylandMode::saver || surface == nullptr) return;
    const CursorPoint point = DevicePoint(seat, surface, x, y);
    PointerAnchor& anchor = seat.anchor;
    // When the compositor closed the surface the pointer was anchored on (its output went), the
    // compositor itself moves the pointer onto another output: the pointer anchors anew there.
    if (!anchor.taken || Describe(seat, anchor.surface).closed) {
        anchor = {true, surface, point};
        return;
    }
    if (surface != anchor.surface || PointerTravelEndsSaver(anchor.point, point)) SaverInput(seat);
}

// The pointer leaving counts for nothing but where it is: a compositor sends a leave when it
// hides an idle cursor, too.
void OnPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    seat.pointerSurface = surface;
    if (seat.mode == WaylandMode::saver || seat.mode == WaylandMode::lock) {
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    }
    PointerAt(seat, surface, x, y);
}

void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    seat.pointerSurface = nullptr;
    if (surface != nullptr && !Describe(seat, surface).going) seat.focus.pointerLeftInRound = true;
}

void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    PointerAt(seat, seat.pointerSurface, x, y);
}

void OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    if (seat.mode == WaylandMode::saver && state == WL_POINTER_BUTTON_STATE_PRESSED) SaverInput(seat);
}

// The scroll wheel (and a touchpad's scrolling) is input too.
void OnPointerAxis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    if (seat.mode == WaylandMode::saver) SaverInput(seat);
}
void OnPointerFrame(void*, wl_pointer*) {}
void OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}
void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void OnPointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener pointerListener = {
    .enter = OnPointerEnter,
    .leave = OnPointerLeave,
    .motion = OnPointerMotion,
    .button = OnPointerButton,
    .axis = OnPointerAxis,
    .frame = OnPointerFrame,
    .axis_source = OnPointerAxisSource,
    .axis_stop = OnPointerAxisStop,
    .axis_discrete = OnPointerAxisDiscrete,
    .axis_value120 = OnPointerAxisValue120,
};

// The window needs the keymap to know q from other keys, and the lock's password prompt to read
// the password as the compositor's layout types it; the saver ends on any key but may lock the
// session itself later; the background takes no keys.
void OnKeyboardKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    if (seat.mode == WaylandMode::background || format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    if (seat.xkb == nullptr) seat.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = seat.xkb == nullptr
                             ? nullptr
                             : xkb_keymap_new_from_buffer(seat.xkb, static_cast<const char*>(text),
                                                          strnlen(static_cast<const char*>(text), size),
                                                          XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (keymap == nullptr) return;
    xkb_state_unref(seat.keyState);
    xkb_keymap_unref(seat.keymap);
    seat.keymap = keymap;
    seat.keyState = xkb_state_new(keymap);
}

void EndFocusSync(KeyboardFocus& focus) {
    if (focus.focusSync != nullptr) wl_callback_destroy(focus.focusSync);
    focus.focusSync = nullptr;
}

void StartFocusSync(WaylandSeat& seat);

// An enter right after a leave of the same round: to the surface it left, someone else had the
// keyboard in between (a locker's input inhibitor, fought over); to another of the program's
// surfaces, it moved between them. Back at the surface that the round's first leave left, after
// moves between the program's surfaces, in a round in which the pointer left one of them too, it
// was fought over as well. An enter of a surface that the program has destroyed tells nothing yet:
// the compositor moves the keyboard again once it learns of the destruction.
void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    KeyboardFocus& focus = seat.focus;
    const bool fought =
        surface != nullptr && ((focus.leavingPending && focus.leaving == surface) ||
                               (focus.leftInRound && focus.pointerLeftInRound && focus.roundFrom == surface));
    focus.leavingPending = false;
    focus.leaving = nullptr;
    if (fought) focus.foughtSince = true;
    focus.surface = surface;
    if (surface == nullptr) {
        StartFocusSync(seat);
        return;
    }
    EndFocusSync(focus);
    if (focus.away) focus.backSince = true;
    focus.away = false;
    focus.everOurs = true;
}

// A leave from a surface that is going away (its output went) is the compositor moving the
// keyboard itself. The program's own destruction of a surface brings no leave.
void OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    KeyboardFocus& focus = seat.focus;
    focus.surface = nullptr;
    if (surface != nullptr && Describe(seat, surface).going) return;
    focus.leavingPending = true;
    focus.leaving = surface;
    if (!focus.leftInRound) focus.roundFrom = surface;
    focus.leftInRound = true;
}

// The compositor has handled the destruction of the surface that had the keyboard: no enter came,
// so another program's surface has it.
void OnFocusSyncDone(void* data, wl_callback*, uint32_t) {
    KeyboardFocus& focus = static_cast<WaylandSeat*>(data)->focus;
    EndFocusSync(focus);
    if (focus.surface == nullptr && !focus.leavingPending) focus.away = focus.takenSince = true;
}

const wl_callback_listener focusSyncListener = {.done = OnFocusSyncDone};

void StartFocusSync(WaylandSeat& seat) {
    EndFocusSync(seat.focus);
    seat.focus.focusSync = wl_display_sync(seat.display);
    wl_callback_add_listener(seat.focus.focusSync, &focusSyncListener, &seat);
}

// A key for the password prompt. Without a keymap no key can be read: it still shows the prompt.
void PromptKey(WaylandSeat& seat, xkb_keycode_t code) {
    if (seat.keyState == nullptr) {
        seat.owner.promptKey(seat.owner.context, XKB_KEY_NoSymbol, "", false);
        return;
    }
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(seat.keyState, code);
    char text[64] = {};
    xkb_state_key_get_utf8(seat.keyState, code, text, sizeof text);
    const bool ctrl = xkb_state_mod_name_is_active(seat.keyState, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    seat.owner.promptKey(seat.owner.context, keysym, text, ctrl);
    WipeBytes(text, sizeof text);  // a character of the password
}

void OnKeyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    if (seat.promptKeys) {
        PromptKey(seat, key + 8);
        return;
    }
    if (seat.mode == WaylandMode::saver) {
        SaverInput(seat);
        return;
    }
    if (seat.mode != WaylandMode::window || seat.keyState == nullptr) return;
    // Evdev key codes are 8 below the keymap's.
    if (IsQuitKey(xkb_state_key_get_one_sym(seat.keyState, key + 8))) seat.owner.quit(seat.owner.context);
}

void OnKeyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                         uint32_t group) {
    WaylandSeat& seat = *static_cast<WaylandSeat*>(data);
    if (seat.keyState == nullptr) return;
    xkb_state_update_mask(seat.keyState, depressed, latched, locked, 0, 0, group);
    const bool caps = xkb_state_mod_name_is_active(seat.keyState, XKB_MOD_NAME_CAPS, XKB_STATE_MODS_LOCKED) > 0;
    if (caps == seat.capsLock) return;
    seat.capsLock = caps;
    if (seat.owner.capsLock != nullptr) seat.owner.capsLock(seat.owner.context, caps);
}

void OnKeyboardRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener keyboardListener = {
    .keymap = OnKeyboardKeymap,
    .enter = OnKeyboardEnter,
    .leave = OnKeyboardLeave,
    .key = OnKeyboardKey,
    .modifiers = OnKeyboardModifiers,
    .repeat_info = OnKeyboardRepeatInfo,
};

void OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    WaylandSeat& devices = *static_cast<WaylandSeat*>(data);
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (pointer && devices.pointer == nullptr) {
        devices.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(devices.pointer, &pointerListener, &devices);
    } else if (!pointer && devices.pointer != nullptr) {
        DropPointer(devices.pointer);
        devices.pointer = nullptr;
        devices.pointerSurface = nullptr;
    }
    if (keyboard && devices.keyboard == nullptr) {
        devices.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(devices.keyboard, &keyboardListener, &devices);
    } else if (!keyboard && devices.keyboard != nullptr) {
        DropKeyboard(devices.keyboard);
        devices.keyboard = nullptr;
        EndFocusSync(devices.focus);
        devices.focus = KeyboardFocus{};
    }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {.capabilities = OnSeatCapabilities, .name = OnSeatName};

}  // namespace

void ListenToSeat(WaylandSeat& devices, wl_display* display, wl_seat* seat, WaylandMode mode, const SeatOwner& owner) {
    devices.seat = seat;
    devices.display = display;
    devices.mode = mode;
    devices.owner = owner;
    wl_seat_add_listener(seat, &seatListener, &devices);
}

FocusChanges TakeFocusChanges(WaylandSeat& seat) {
    KeyboardFocus& focus = seat.focus;
    if (focus.leavingPending) {
        focus.leavingPending = false;
        focus.leaving = nullptr;
        focus.away = true;
        focus.takenSince = true;
    }
    const FocusChanges changes = {focus.takenSince, focus.foughtSince, focus.backSince};
    focus.takenSince = focus.foughtSince = focus.backSince = false;
    focus.leftInRound = focus.pointerLeftInRound = false;
    focus.roundFrom = nullptr;
    return changes;
}

bool KeyboardAway(const WaylandSeat& seat) {
    return seat.keyboard != nullptr && seat.focus.away;
}

void MarkKeyboardAway(WaylandSeat& seat) {
    if (seat.keyboard != nullptr && seat.focus.surface == nullptr) seat.focus.away = true;
}

void ForgetSurface(WaylandSeat& seat, wl_surface* surface) {
    if (seat.pointerSurface == surface) seat.pointerSurface = nullptr;
    if (seat.anchor.surface == surface) seat.anchor = PointerAnchor{};
    KeyboardFocus& focus = seat.focus;
    if (focus.roundFrom == surface) focus.roundFrom = nullptr;
    if (focus.surface == surface && surface != nullptr) {
        focus.surface = nullptr;
        StartFocusSync(seat);
    }
}

void ReleaseSeat(WaylandSeat& seat) {
    EndFocusSync(seat.focus);
    if (seat.pointer != nullptr) DropPointer(seat.pointer);
    if (seat.keyboard != nullptr) DropKeyboard(seat.keyboard);
    if (seat.seat != nullptr) {
        if (wl_seat_get_version(seat.seat) >= 5)
            wl_seat_release(seat.seat);
        else
            wl_seat_destroy(seat.seat);
    }
    xkb_state_unref(seat.keyState);
    xkb_keymap_unref(seat.keymap);
    xkb_context_unref(seat.xkb);
    seat = WaylandSeat{};
}
