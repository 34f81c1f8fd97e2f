#include "wayland/wayland_loop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "linux/messages.h"
#include "linux/quoted_text.h"
#include "wayland/follow_own_lock.h"
#include "wayland/follow_screen_lock.h"
#include "wayland/output_pictures.h"
#include "wayland/picture_life.h"
#include "wayland/wayland_client.h"

namespace {

// The compositor offers what the mode needs. A lock of the program's own needs ext-session-lock;
// where the compositor lacks it, a locker through --lock-command is the way.
bool HasShell(const WaylandSession& session, std::string& error) {
    if (WantsOwnLock(*session.options) && session.globals.lockManager == nullptr) {
        error = ProgramMessage(
            "%s needs a compositor with ext-session-lock-v1, which this one lacks: use --mode saver "
            "--lock-command with a locker of this compositor instead",
            session.options->mode == WaylandMode::lock ? "--mode lock" : "--lock-after without --lock-command");
        return false;
    }
    if (session.options->mode == WaylandMode::lock) return true;
    if (session.options->mode == WaylandMode::window) {
        if (session.globals.wmBase != nullptr) return true;
        error = ProgramMessage("the Wayland compositor has no xdg_wm_base for a window");
        return false;
    }
    if (session.globals.layerShell != nullptr) return true;
    // Without the layer shell the saver shows in fullscreen windows; the background needs it.
    if (session.options->mode == WaylandMode::saver && session.globals.wmBase != nullptr) return true;
    error =
        ProgramMessage("--mode %s needs a compositor with the layer shell (zwlr_layer_shell_v1), which this one lacks",
                       WaylandModeName(session.options->mode));
    return false;
}

bool HasNamedOutput(const WaylandSession& session, std::string& error) {
    const std::string& named = session.options->output;
    if (named.empty()) return true;
    for (const auto& output : session.outputs) {
        if (output->name == named) return true;
    }
    error = ProgramMessage("no output is named %s (outputs: %s)", QuotedText(named.c_str()).c_str(),
                           OutputNames(session).c_str());
    return false;
}

void TellLostConnection(wl_display* display) {
    const int fault = wl_display_get_error(display);
    if (fault == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        const uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
        Complain("the Wayland compositor refused a request (%s error %u)",
                 interface != nullptr ? interface->name : "protocol", code);
    } else {
        Complain("%s%s)", compositorGoneWords, std::strerror(fault != 0 ? fault : EPIPE));
    }
}

// One tick: the next frame of every animated picture that the compositor asked for.
void DrawTick(WaylandClient& client, double start) {
    bool drew = false;
    for (size_t i = 0; i < client.pictures.size(); ++i) {
        Picture& picture = *client.pictures[i];
        if (!WantsFrame(picture)) continue;
        ShowNextFrame(picture);
        drew = true;
    }
    if (drew && client.session.options->showFps) {
        const double end = SteadySeconds();
        const std::string before = client.fps.text;
        CountFrame(client.fps, end, end - start);
        if (before != client.fps.text) std::printf("%s\n", client.fps.text);
        std::fflush(stdout);
    }
}

// The saver draws unless it stands aside for a lock (its own lock's surfaces always draw); the
// window and the background always draw.
bool Draws(const WaylandClient& client) {
    if (client.ownLock.state != OwnLockState::off && client.ownLock.state != OwnLockState::waiting) return true;
    return client.session.options->mode != WaylandMode::saver || SaverDraws(client.lock);
}

// Whole milliseconds from `now` until `when` (seconds), rounded up; 0 when it has passed; -1 for
// never.
int MillisecondsUntil(double when, double now) {
    if (std::isinf(when)) return -1;
    return std::max(0, static_cast<int>(std::ceil((when - now) * 1000.0)));
}

int ShorterWait(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// How long the loop may wait, in ms, before the lock needs a step: until its next time, or a
// tenth of a second while a command runs that no descriptor follows. -1: no limit.
int LockWait(const WaylandClient& client, double now) {
    int wait = MillisecondsUntil(std::min({NextLockDeadline(client.lock), NextOwnLockDeadline(client.ownLock),
                                           NextPromptDeadline(client.prompt), PasswordCheckGivesUpAt(client.check)}),
                                 now);
    if (client.lockCommand.pid > 0 && client.lockCommand.endFd < 0) wait = ShorterWait(wait, 100);
    return wait;
}

SurfaceFacts DescribeSurface(void* context, wl_surface* surface) {
    WaylandClient& client = *static_cast<WaylandClient*>(context);
    SurfaceFacts facts;
    const Picture* picture = FindPicture(client, surface);
    if (picture == nullptr) {
        facts.closed = facts.going = true;
        return facts;
    }
    facts.ours = true;
    facts.closed = picture->stage == PictureStage::closed;
    const std::vector<uint32_t>& removed = client.session.outputChanges.removed;
    facts.going =
        facts.closed || (picture->output != nullptr &&
                         std::find(removed.begin(), removed.end(), picture->output->globalName) != removed.end());
    if (picture->logicalWidth > 0 && picture->size.pixelWidth > 1 && !picture->cover) {
        facts.scale = static_cast<double>(picture->size.pixelWidth) / picture->logicalWidth;
    } else if (picture->output != nullptr) {
        facts.scale = picture->output->scale;
    }
    return facts;
}

void OnSaverInput(void* context) {
    WaylandClient& client = *static_cast<WaylandClient*>(context);
    if (client.ownLock.state != OwnLockState::off) {
        StepOwnLockWith(client, OwnLockEvent::input);
        return;
    }
    StepScreenLock(client, LockEvent::input);
}

void OnQuit(void* context) {
    EndProgram(static_cast<WaylandClient*>(context)->session, 0);
}

void OnSeatFound(void* context, wl_seat* seat) {
    WaylandClient& client = *static_cast<WaylandClient*>(context);
    ListenToSeat(client.seat, client.session.display, seat, client.session.options->mode,
                 {&client, DescribeSurface, OnSaverInput, OnQuit, OnPromptKey, OnCapsLock});
}

// A lock that still holds when the program ends (a fault) is left to the compositor, which keeps
// the session locked until a new locker unlocks it: it is never destroyed without an unlock.
void ReleaseClient(WaylandClient& client) {
    CancelPasswordCheck(client.check);
    if (client.unlockSync != nullptr) wl_callback_destroy(client.unlockSync);
    client.unlockSync = nullptr;
    if (client.keyboardCheck != nullptr) wl_callback_destroy(client.keyboardCheck);
    client.keyboardCheck = nullptr;
    while (!client.pictures.empty()) RemovePicture(client, client.pictures.back().get());
    ReleaseSeat(client.seat);
    client.session.seat = nullptr;
    ReleaseWaylandSession(client.session);
}

}  // namespace

// Waits for the compositor at most `timeout` ms (-1: as long as it takes), or until one of
// `alsoFds` (those not -1: the lock command's end, the password check's answer) becomes readable,
// and handles what the compositor sends. False when the connection is lost.
bool Dispatch(wl_display* display, int timeout, std::initializer_list<int> alsoFds) {
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd watched[3] = {{wl_display_get_fd(display), POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
    nfds_t count = 1;
    for (int fd : alsoFds) {
        if (fd >= 0 && count < 3) watched[count++].fd = fd;
    }
    const int ready = poll(watched, count, timeout);
    if (ready > 0 && watched[0].revents != 0) {
        if (wl_display_read_events(display) < 0) return false;
    } else {
        wl_display_cancel_read(display);
        if (ready < 0 && errno != EINTR) return false;
    }
    return wl_display_dispatch_pending(display) >= 0;
}

wl_display* ConnectWaylandDisplay() {
    return wl_display_connect(nullptr);
}

// Flow of control: after the outputs have been followed (pictures made and dropped as outputs
// come and go) and black pictures committed, the pictures that the compositor asked for a frame
// get one when the frame clock says it is due; the saver then follows its screen lock (another
// program's), and a lock of the program's own follows its state, the password check and the
// prompt. Then the program waits: for the next tick while some picture can take a frame (or for
// the lock's or the prompt's time), otherwise until the compositor says something (a frame
// callback, input, an output), the lock command ends or the password check answers, with no
// wake-ups meanwhile. Input, the compositor, the lock command and the unlock end the loop through
// EndProgram; a lost connection ends it at once.
int RunWayland(wl_display* display, const ProgramOptions& options) {
    WaylandClient client;
    WaylandSession& session = client.session;
    session.options = &options;
    session.seatFound = OnSeatFound;
    session.seatContext = &client;
    std::string error;
    if (!ConnectWaylandSession(session, display, error) || !HasShell(session, error) ||
        !HasNamedOutput(session, error) || !CanUnlock(session, error)) {
        ShowMessage(error);
        ReleaseClient(client);
        wl_display_disconnect(display);
        return 1;
    }
    if (options.mode == WaylandMode::window) {
        client.pictures.push_back(MakeWindowPicture(session));
    } else {
        session.outputChanges.pending = true;
    }

    FrameClock clock = StartFrameClock(options.delayMicroseconds, SteadySeconds());
    client.lock = StartScreenLock(options, SteadySeconds());
    client.ownLock = StartOwnLock(options, SteadySeconds());
    if (client.ownLock.state != OwnLockState::off) client.password = std::make_unique<PasswordBuffer>();
    const bool saver = options.mode == WaylandMode::saver;
    const bool ownLock = client.ownLock.state != OwnLockState::off;
    bool connected = true;
    while (!session.ending.done) {
        const bool outputsChanged = session.outputChanges.pending;
        if (outputsChanged) ArrangeOutputs(client);
        for (auto& picture : client.pictures) ShowBlack(*picture);
        const double now = SteadySeconds();
        if (FrameIsDue(clock, now)) {
            if (Draws(client)) DrawTick(client, now);
            AdvanceFrameClock(clock, now);
        }
        // The saver follows other programs' locks until it asks for its own.
        const bool waiting = !ownLock || client.ownLock.state == OwnLockState::waiting;
        if (saver && waiting) FollowScreenLock(client, outputsChanged);
        if (ownLock && !session.ending.done) FollowOwnLock(client);
        if (session.ending.done) break;
        // The lock was asked for just now: its surfaces are made at once, not a frame later, so
        // that the compositor has them for its first locked frame.
        if (session.outputChanges.pending && client.lockSurfaces) continue;
        bool framesWait = false;
        for (const auto& picture : client.pictures) framesWait = framesWait || (Draws(client) && WantsFrame(*picture));
        int timeout = framesWait ? MillisecondsUntil(clock.next, SteadySeconds()) : -1;
        if (saver || ownLock) timeout = ShorterWait(timeout, LockWait(client, SteadySeconds()));
        if (!Dispatch(display, timeout, {client.lockCommand.endFd, client.check.resultFd})) {
            connected = false;
            break;
        }
    }
    int status = session.ending.status;
    if (!connected) {
        TellLostConnection(display);
        status = 1;
    }
    ReleaseClient(client);
    if (connected) wl_display_flush(display);
    wl_display_disconnect(display);
    return status;
}
