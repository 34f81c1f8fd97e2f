#include "wayland/seat.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "wayland/wayland_client.h"

namespace {

// release is the destructor from version 3 of the pointer and keyboard and 5 of the seat on.
void DropPointer(wl_pointer* pointer) {
    if (wl_pointer_get_version(pointer) >= 3) wl_pointer_release(pointer);
    else wl_pointer_destroy(pointer);
}

void DropKeyboard(wl_keyboard* keyboard) {
    if (wl_keyboard_get_version(keyboard) >= 3) wl_keyboard_release(keyboard);
    else wl_keyboard_destroy(keyboard);
}

WaylandMode ModeOf(const WaylandClient& client) {
    return client.session.options->mode;
}

// A surface position in device pixels of the picture under it.
CursorPoint DevicePoint(WaylandClient& client, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    double factor = 1.0;
    if (Picture* picture = FindPicture(client, surface);
        picture != nullptr && picture->logicalWidth > 0 && picture->size.pixelWidth > 1) {
        factor = static_cast<double>(picture->size.pixelWidth) / picture->logicalWidth;
    } else if (picture != nullptr && picture->output != nullptr) {
        factor = picture->output->scale;
    }
    return {static_cast<int32_t>(std::floor(wl_fixed_to_double(x) * factor)),
            static_cast<int32_t>(std::floor(wl_fixed_to_double(y) * factor))};
}

// The surface is going away with its output (or the compositor closed it): the pointer and the
// keyboard leaving it are the compositor moving them onto another of the saver's surfaces, not a
// locker taking them.
bool Going(WaylandClient& client, wl_surface* surface) {
    const Picture* picture = FindPicture(client, surface);
    if (picture == nullptr || picture->stage == PictureStage::closed) return true;
    const std::vector<uint32_t>& removed = client.session.outputChanges.removed;
    return picture->output != nullptr &&
           std::find(removed.begin(), removed.end(), picture->output->globalName) != removed.end();
}

void PointerAt(WaylandClient& client, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    if (ModeOf(client) != WaylandMode::saver || surface == nullptr) return;
    const CursorPoint point = DevicePoint(client, surface, x, y);
    PointerAnchor& anchor = client.seat.anchor;
    // When the compositor closed the surface the pointer was anchored on (its output went), the
    // compositor itself moves the pointer onto another output: the pointer anchors anew there.
    const Picture* anchored = anchor.taken ? FindPicture(client, anchor.surface) : nullptr;
    if (!anchor.taken || anchored == nullptr || anchored->stage == PictureStage::closed) {
        anchor = {true, surface, point};
        return;
    }
    if (surface != anchor.surface || PointerTravelEndsSaver(anchor.point, point)) SaverInput(client);
}

void OnPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    client.seat.pointerSurface = surface;
    client.seat.pointerTaken = false;
    if (ModeOf(client) == WaylandMode::saver) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    PointerAt(client, surface, x, y);
}

void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    client.seat.pointerSurface = nullptr;
    client.seat.pointerTaken = !Going(client, surface);
}

void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    PointerAt(client, client.seat.pointerSurface, x, y);
}

void OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    if (ModeOf(client) == WaylandMode::saver && state == WL_POINTER_BUTTON_STATE_PRESSED) SaverInput(client);
}

// The scroll wheel (and a touchpad's scrolling) is input too.
void OnPointerAxis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    if (ModeOf(client) == WaylandMode::saver) SaverInput(client);
}
void OnPointerFrame(void*, wl_pointer*) {}
void OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}
void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void OnPointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener pointerListener = {OnPointerEnter,      OnPointerLeave,    OnPointerMotion,
                                             OnPointerButton,     OnPointerAxis,     OnPointerFrame,
                                             OnPointerAxisSource, OnPointerAxisStop, OnPointerAxisDiscrete,
                                             OnPointerAxisValue120};

// The window needs the keymap to know q from other keys; the saver ends on any key.
void OnKeyboardKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    WaylandSeat& seat = client.seat;
    if (ModeOf(client) != WaylandMode::window || format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    if (seat.xkb == nullptr) seat.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = seat.xkb == nullptr ? nullptr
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

void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    client.seat.keyboardSurface = surface;
    client.seat.keyboardTaken = false;
}

void OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    client.seat.keyboardSurface = nullptr;
    client.seat.keyboardTaken = !Going(client, surface);
}

void OnKeyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    if (ModeOf(client) == WaylandMode::saver) {
        SaverInput(client);
        return;
    }
    if (ModeOf(client) != WaylandMode::window || client.seat.keyState == nullptr) return;
    // Evdev key codes are 8 below the keymap's.
    if (IsQuitKey(xkb_state_key_get_one_sym(client.seat.keyState, key + 8))) EndProgram(client.session, 0);
}

void OnKeyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                         uint32_t locked, uint32_t group) {
    WaylandSeat& seat = static_cast<WaylandClient*>(data)->seat;
    if (seat.keyState != nullptr) xkb_state_update_mask(seat.keyState, depressed, latched, locked, 0, 0, group);
}

void OnKeyboardRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener keyboardListener = {OnKeyboardKeymap, OnKeyboardEnter,     OnKeyboardLeave,
                                               OnKeyboardKey,    OnKeyboardModifiers, OnKeyboardRepeatInfo};

void OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    WaylandSeat& devices = client.seat;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (pointer && devices.pointer == nullptr) {
        devices.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(devices.pointer, &pointerListener, &client);
    } else if (!pointer && devices.pointer != nullptr) {
        DropPointer(devices.pointer);
        devices.pointer = nullptr;
        devices.pointerSurface = nullptr;
    }
    if (keyboard && devices.keyboard == nullptr) {
        devices.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(devices.keyboard, &keyboardListener, &client);
    } else if (!keyboard && devices.keyboard != nullptr) {
        DropKeyboard(devices.keyboard);
        devices.keyboard = nullptr;
        devices.keyboardSurface = nullptr;
    }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {OnSeatCapabilities, OnSeatName};

}  // namespace

void ListenToSeat(WaylandClient& client, wl_seat* seat) {
    client.seat.seat = seat;
    wl_seat_add_listener(seat, &seatListener, &client);
}

bool TakeFocusLoss(WaylandSeat& seat) {
    const bool lost = seat.pointerTaken || seat.keyboardTaken;
    seat.pointerTaken = seat.keyboardTaken = false;
    return lost;
}

void ForgetSurface(WaylandSeat& seat, wl_surface* surface) {
    if (seat.pointerSurface == surface) seat.pointerSurface = nullptr;
    if (seat.keyboardSurface == surface) seat.keyboardSurface = nullptr;
    if (seat.anchor.surface == surface) seat.anchor = PointerAnchor{};
}

void ReleaseSeat(WaylandSeat& seat) {
    if (seat.pointer != nullptr) DropPointer(seat.pointer);
    if (seat.keyboard != nullptr) DropKeyboard(seat.keyboard);
    if (seat.seat != nullptr) {
        if (wl_seat_get_version(seat.seat) >= 5) wl_seat_release(seat.seat);
        else wl_seat_destroy(seat.seat);
    }
    xkb_state_unref(seat.keyState);
    xkb_keymap_unref(seat.keymap);
    xkb_context_unref(seat.xkb);
    seat = WaylandSeat{};
}
