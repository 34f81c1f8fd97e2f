#pragma once
#include <memory>
#include <vector>

#include "linux/frame_clock.h"
#include "linux/lock_command.h"
#include "wayland/lock_stages.h"
#include "wayland/picture.h"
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
    // Screen locks: the stage, the saver's own lock command once started, and when the saver next
    // sinks below a locker's surfaces while it yields.
    LockStages lock;
    LockCommand lockCommand;
    double yieldedAt = 0.0;   // when the saver yielded to a locker
    double nextCovers = 0.0;  // while it yields: when it next makes its covers anew
};

// Input that ends the saver, unless its lock has started.
void SaverInput(WaylandClient& client);

// The picture whose surface is `surface`, or null.
Picture* FindPicture(WaylandClient& client, wl_surface* surface);
