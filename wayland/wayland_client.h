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
    // Screen locks: the lock's state, the saver's own lock command once started, and its covers
    // while it stands aside: black pictures made anew, each below the surfaces already there (a
    // locker's among them), at every tick until fastCoversUntil, then once a second while its lock
    // command runs or its lock is awaited, then no more.
    ScreenLock lock;
    LockCommand lockCommand;
    bool aside = false;
    double fastCoversUntil = 0.0;
    double nextCovers = 0.0;
    // Once every output first shows a picture: a sync, whose answer comes after the compositor
    // has given the keyboard to the saver's surfaces, unless a lock holds it.
    wl_callback* firstLook = nullptr;
    bool looked = false;
};
