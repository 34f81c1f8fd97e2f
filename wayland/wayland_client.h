#pragma once
#include <memory>
#include <vector>

#include "linux/frame_clock.h"
#include "linux/lock_command.h"
#include "unlock/password_check.h"
#include "unlock/prompt.h"
#include "wayland/picture.h"
#include "wayland/screen_lock.h"
#include "wayland/session_lock.h"
#include "wayland/seat.h"
#include "wayland/session.h"

// The saver's one animation as it moves between outputs: whether it has started on one, and
// whether it waits for an output to go on on, its own having gone.
struct SaverHandOver {
    bool started = false;
    bool animationWaits = false;
    AnimationState waitingAnimation;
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
    // started, whether the compositor showed none of the saver's surfaces at the last check, and
    // the first check once every output shows a picture the compositor has answered for: whether it
    // shows any of them, then a sync whose answer comes after the compositor has given the keyboard
    // to the surfaces that asked, unless a lock holds it.
    ScreenLock lock;
    LockCommand lockCommand;
    bool hidden = false;
    bool firstChecked = false;
    wl_callback* keyboardCheck = nullptr;
    // The session's lock of its own: its state, the compositor's lock object once asked for,
    // whether lock surfaces are made for every output (from `locked` on), the sync after the
    // unlock, and the password prompt with the typed password (made only for a lock) and its check.
    OwnLock ownLock;
    ext_session_lock_v1* sessionLock = nullptr;
    bool lockSurfaces = false;
    wl_callback* unlockSync = nullptr;
    Prompt prompt;
    std::unique_ptr<PasswordBuffer> password;
    PasswordCheck check;
    bool enterWaits = false;  // Enter came while a check ran: the next check starts once it answers
};
