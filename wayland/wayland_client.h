#pragma once
#include <memory>
#include <vector>

#include "linux/frame_clock.h"
#include "linux/lock_command.h"
#include "wayland/picture.h"
#include "wayland/screen_lock.h"
#include "wayland/seat.h"
#include "wayland/session.h"

// The saver's one animation as it moves between outputs: whether it has started on one, and
// whether it waits for an output to go on on, its own having gone.
struct SaverHandOver {
    bool started = false;
    bool carrying = false;
    AnimationState carried;
};

// Everything the Wayland front end holds while it runs: the session (connection, globals,
// outputs), the seat, the pictures and the saver's animation.
struct WaylandClient {
    WaylandSession session;
    WaylandSeat seat;
    std::vector<std::unique_ptr<Picture>> pictures;
    SaverHandOver handOver;
    FpsMeter fps;
    // Screen locks: the lock's state (with its covers' schedule), the saver's own lock command once
    // started, whether the compositor showed none of the saver's surfaces at the last look, and
    // the first look once every output shows a picture the compositor has answered for: whether it
    // shows any of them, then a sync whose answer comes after the compositor has given the keyboard
    // to the surfaces that asked, unless a lock holds it.
    ScreenLock lock;
    LockCommand lockCommand;
    bool hidden = false;
    bool looked = false;
    wl_callback* keyboardLook = nullptr;
};
