#include "wayland/wayland_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "linux/messages.h"
#include "linux/quoted_text.h"
#include "wayland/output_plan.h"
#include "wayland/picture_life.h"
#include "wayland/wayland_client.h"

namespace {

// The compositor offers what the mode needs.
bool HasShell(const WaylandSession& session, std::string& error) {
    if (session.options->mode == WaylandMode::window) {
        if (session.globals.wmBase != nullptr) return true;
        error = ProgramMessage("the Wayland compositor has no xdg_wm_base for a window");
        return false;
    }
    if (session.globals.layerShell != nullptr) return true;
    error = ProgramMessage("--mode %s needs a compositor with the layer shell (zwlr_layer_shell_v1), which this one lacks",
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

Picture* PictureOn(WaylandClient& client, const WaylandOutput* output) {
    for (auto& picture : client.pictures) {
        if (picture->output == output) return picture.get();
    }
    return nullptr;
}

void RemovePicture(WaylandClient& client, Picture* picture) {
    for (auto& other : client.pictures) {
        if (other->replaces == picture) other->replaces = nullptr;
    }
    ForgetSurface(client.seat, picture->surface);
    DestroyPicture(*picture);
    std::erase_if(client.pictures, [picture](const std::unique_ptr<Picture>& p) { return p.get() == picture; });
}

// Follows what changed among the outputs: pictures on outputs that went, and those the compositor
// closed, go (the saver's one animation waits to go on elsewhere); pictures on an output of a new
// scale make new buffers; then PlanOutputs says which outputs get a new picture.
void ArrangeOutputs(WaylandClient& client) {
    WaylandSession& session = client.session;
    session.outputChanges.pending = false;
    const ProgramOptions& options = *session.options;
    const bool oneAnimation = options.mode == WaylandMode::saver && !options.everyOutput;
    std::vector<uint32_t>& removed = session.outputChanges.removed;
    for (uint32_t name : removed) {
        for (auto& output : session.outputs) {
            if (output->globalName != name) continue;
            if (Picture* picture = PictureOn(client, output.get())) picture->stage = PictureStage::closed;
        }
    }
    for (size_t i = client.pictures.size(); i-- > 0;) {
        Picture* picture = client.pictures[i].get();
        if (picture->stage != PictureStage::closed) continue;
        if (picture->content == PictureContent::animation && oneAnimation) {
            client.handOver.carried = picture->animation;
            client.handOver.carrying = true;
        }
        RemovePicture(client, picture);
    }
    for (uint32_t name : removed) {
        std::erase_if(session.outputs, [&](const std::unique_ptr<WaylandOutput>& output) {
            if (output->globalName != name) return false;
            for (auto& picture : client.pictures) ForgetOutput(*picture, output.get());
            ReleaseOutput(output->output);
            return true;
        });
    }
    removed.clear();
    for (auto& output : session.outputs) {
        if (!output->scaleChanged) continue;
        output->scaleChanged = false;
        for (auto& picture : client.pictures) NoteScaleChange(*picture, output.get());
    }

    std::vector<OutputView> views;
    for (const auto& output : session.outputs) {
        views.push_back({output->described, PictureOn(client, output.get()) != nullptr,
                         !options.output.empty() && output->name == options.output});
    }
    const OutputPlan plan = PlanOutputs(
        options, {client.handOver.started, client.handOver.carrying, !client.pictures.empty()}, views);
    if (plan.firstPictureTakesCarried) TakeAnimation(*client.pictures.front(), client.handOver.carried);
    for (const NewCover& cover : plan.covers) {
        client.pictures.push_back(MakeLayerPicture(session, *session.outputs[cover.output], cover.animated));
        if (cover.takesCarried) TakeAnimation(*client.pictures.back(), client.handOver.carried);
    }
    client.handOver.started = plan.after.animationStarted;
    client.handOver.carrying = plan.after.carrying;
}

// Waits for the compositor at most `timeout` ms (-1: as long as it takes), or until `alsoFd`
// (when not -1) becomes readable, and handles what the compositor sends. False when the
// connection is lost.
bool Dispatch(wl_display* display, int timeout, int alsoFd) {
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0}, {alsoFd, POLLIN, 0}};
    const int ready = poll(watched, alsoFd >= 0 ? 2 : 1, timeout);
    if (ready > 0 && watched[0].revents != 0) {
        if (wl_display_read_events(display) < 0) return false;
    } else {
        wl_display_cancel_read(display);
        if (ready < 0 && errno != EINTR) return false;
    }
    return wl_display_dispatch_pending(display) >= 0;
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
        Complain("the Wayland compositor closed the connection (%s)", std::strerror(fault != 0 ? fault : EPIPE));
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

bool Covered(const WaylandClient& client) {
    if (client.pictures.empty()) return false;
    for (const auto& picture : client.pictures) {
        if (!picture->committed) return false;
    }
    return true;
}

// While the saver yields: a new black cover for every output, below the surfaces on the overlay
// layer (the locker's once they are there); each takes the place of the picture before it once it
// shows. No new covers while some still wait to show.
void RenewCovers(WaylandClient& client) {
    for (const auto& picture : client.pictures) {
        if (picture->replaces != nullptr) return;
    }
    const size_t count = client.pictures.size();
    for (size_t i = 0; i < count; ++i) {
        Picture& old = *client.pictures[i];
        if (old.output == nullptr || old.stage == PictureStage::closed) continue;
        std::unique_ptr<Picture> cover = MakeCoverPicture(client.session, *old.output);
        cover->replaces = &old;
        cover->animation = old.animation;
        cover->resumesAnimation = old.resumesAnimation || old.content == PictureContent::animation;
        client.pictures.push_back(std::move(cover));
    }
}

// Covers that show now take the place of the pictures before them.
void RetireCovered(WaylandClient& client) {
    std::vector<Picture*> retired;
    for (auto& picture : client.pictures) {
        if (picture->replaces != nullptr && picture->committed) {
            retired.push_back(picture->replaces);
            picture->replaces = nullptr;
        }
    }
    for (Picture* picture : retired) RemovePicture(client, picture);
}

// How long the covers stand before they are made anew: a frame's delay (20 ms at least) in the
// first second after the saver yielded, when a locker's surfaces come, then a second, so that a
// locked screen costs a wake-up a second (a locker whose surfaces come later is on top within that
// second).
double CoverInterval(const WaylandClient& client, double now) {
    const double frame = client.session.options->delayMicroseconds * 1e-6;
    return now - client.yieldedAt < 1.0 ? std::clamp(frame, 0.02, 1.0) : 1.0;
}

// Screen locks: the saver's own lock command starts once its time has come and every output is
// covered; while the saver yields to a locker it makes its covers anew at every tick; the saver
// ends when its command ends under the lock, and is the saver again when the command fails.
void FollowLock(WaylandClient& client, double now) {
    std::string message;
    if (client.lock.hasLock && LockIsDue(client.lock, now, Covered(client))) {
        if (StartLockCommand(client.session.options->lockCommand, client.lockCommand, message)) {
            NoteLockStarted(client.lock);
        } else {
            ShowMessage(message);
            NoteLockFailed(client.lock);
        }
    }
    RetireCovered(client);
    if (client.lock.stage == LockStage::yielded && now >= client.nextCovers) {
        RenewCovers(client);
        client.nextCovers = now + CoverInterval(client, now);
    }
    if (client.lockCommand.pid <= 0) return;
    switch (CheckLockCommand(client.lockCommand, message)) {
    case LockEnd::running:
        break;
    case LockEnd::succeeded:
        if (LockSucceededEndsSaver(client.lock)) EndProgram(client.session, 0);
        break;
    case LockEnd::failed:
        ShowMessage(message);
        NoteLockFailed(client.lock);
        for (auto& picture : client.pictures) RiseAsSaver(*picture);
        break;
    }
}

// A locker took the seat from the saver: the saver yields to it, with new covers at once.
void YieldToLocker(WaylandClient& client, double now) {
    if (!SeatTakenYields(client.lock)) return;
    client.yieldedAt = now;
    RenewCovers(client);
    client.nextCovers = now + CoverInterval(client, now);
}

// Whole milliseconds from `now` until `when` (seconds), rounded up; 0 when it has passed.
int MillisecondsUntil(double when, double now) {
    return std::max(0, static_cast<int>(std::ceil((when - now) * 1000.0)));
}

// How long the loop may wait, in ms, before the locks need a look: until the lock's time comes,
// until the next covers while the saver yields, or a tenth of a second while a command runs that no
// descriptor follows. -1: no limit.
int LockWait(const WaylandClient& client, double now) {
    int wait = -1;
    if (client.lock.stage == LockStage::saving && client.lock.hasLock) wait = MillisecondsUntil(client.lock.lockAt, now);
    if (client.lock.stage == LockStage::yielded) wait = MillisecondsUntil(client.nextCovers, now);
    if (client.lockCommand.pid > 0 && client.lockCommand.endFd < 0) wait = wait < 0 ? 100 : std::min(wait, 100);
    return wait;
}

int ShorterWait(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

void OnSeatFound(void* context, wl_seat* seat) {
    ListenToSeat(*static_cast<WaylandClient*>(context), seat);
}

void ReleaseClient(WaylandClient& client) {
    while (!client.pictures.empty()) RemovePicture(client, client.pictures.back().get());
    ReleaseSeat(client.seat);
    client.session.seat = nullptr;
    ReleaseWaylandSession(client.session);
}

}  // namespace

wl_display* ConnectWaylandDisplay() {
    return wl_display_connect(nullptr);
}

void SaverInput(WaylandClient& client) {
    if (InputEndsSaver(client.lock)) EndProgram(client.session, 0);
}

Picture* FindPicture(WaylandClient& client, wl_surface* surface) {
    for (auto& picture : client.pictures) {
        if (picture->surface == surface) return picture.get();
    }
    return nullptr;
}

// Flow of control: after the outputs have been followed (pictures made and dropped as outputs
// come and go) and black pictures committed, the pictures that the compositor asked for a frame
// get one when the frame clock says it is due; the saver then follows its screen lock. Then the
// program waits: for the next tick while some picture can take a frame (or for the lock's time),
// otherwise until the compositor says something (a frame callback, input, an output) or the lock
// command ends, with no wake-ups meanwhile. Input, the compositor and the lock command end the
// loop through EndProgram; a lost connection ends it at once.
int RunWayland(wl_display* display, const ProgramOptions& options) {
    WaylandClient client;
    WaylandSession& session = client.session;
    session.options = &options;
    session.seatFound = OnSeatFound;
    session.seatContext = &client;
    std::string error;
    if (!ConnectWaylandSession(session, display, error) || !HasShell(session, error) ||
        !HasNamedOutput(session, error)) {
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
    client.lock = StartLockStages(options, SteadySeconds());
    const bool saver = options.mode == WaylandMode::saver;
    bool connected = true;
    while (!session.ending.done) {
        if (session.outputChanges.pending) ArrangeOutputs(client);
        for (auto& picture : client.pictures) ShowBlack(*picture);
        const double now = SteadySeconds();
        if (FrameIsDue(clock, now)) {
            DrawTick(client, now);
            AdvanceFrameClock(clock, now);
        }
        if (saver) FollowLock(client, now);
        if (session.ending.done) break;
        bool waiting = false;
        for (const auto& picture : client.pictures) waiting = waiting || WantsFrame(*picture);
        int timeout = waiting ? MillisecondsUntil(clock.next, SteadySeconds()) : -1;
        if (saver) timeout = ShorterWait(timeout, LockWait(client, SteadySeconds()));
        if (!Dispatch(display, timeout, client.lockCommand.endFd)) {
            connected = false;
            break;
        }
        // The pointer or the keyboard left the saver for another program: a screen lock holds the
        // seat.
        if (TakeFocusLoss(client.seat) && saver) YieldToLocker(client, SteadySeconds());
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
