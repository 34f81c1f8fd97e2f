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

#include "ext-session-lock-client.h"
#include "linux/messages.h"
#include "linux/quoted_text.h"
#include "unlock/password_check.h"
#include "wayland/output_plan.h"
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

// The saver's or the background's picture on `output` (not a lock surface), or null.
Picture* PictureOn(WaylandClient& client, const WaylandOutput* output) {
    for (auto& picture : client.pictures) {
        if (picture->output == output && picture->lockSurface == nullptr) return picture.get();
    }
    return nullptr;
}

// The lock surface on `output`, or null.
Picture* LockPictureOn(WaylandClient& client, const WaylandOutput* output) {
    for (auto& picture : client.pictures) {
        if (picture->output == output && picture->lockSurface != nullptr) return picture.get();
    }
    return nullptr;
}

// The picture whose surface is `surface`, or null.
Picture* FindPicture(WaylandClient& client, wl_surface* surface) {
    for (auto& picture : client.pictures) {
        if (picture->surface == surface) return picture.get();
    }
    return nullptr;
}

void RemovePicture(WaylandClient& client, Picture* picture) {
    for (auto& other : client.pictures) {
        if (other->replaces == picture) other->replaces = nullptr;
    }
    // After the destruction, so that the seat's sync is answered once the compositor has moved the
    // focus off the surface.
    wl_surface* surface = picture->surface;
    DestroyPicture(*picture);
    ForgetSurface(client.seat, surface);
    std::erase_if(client.pictures, [picture](const std::unique_ptr<Picture>& p) { return p.get() == picture; });
}

// While the session is locked by the program: a lock surface on every output that has none. Where
// the saver shows, the lock surface goes on with the saver's picture there (the same animation
// from the same frame, or black); elsewhere PlanOutputs says, as for the saver (the animation on
// the first or named output, or on every one, unless it shows already). The animated lock surfaces
// carry the password prompt.
void ArrangeLockSurfaces(WaylandClient& client) {
    WaylandSession& session = client.session;
    const ProgramOptions& options = *session.options;
    std::vector<OutputView> views;
    bool any = false;
    for (const auto& output : session.outputs) {
        const bool hasLockSurface = LockPictureOn(client, output.get()) != nullptr;
        any = any || hasLockSurface;
        views.push_back({output->described, hasLockSurface, !options.output.empty() && output->name == options.output});
    }
    const OutputPlan plan = PlanOutputs(options, {client.handOver.started, client.handOver.animationWaits, any}, views);
    if (plan.firstPictureTakesWaiting) {
        for (auto& picture : client.pictures) {
            if (picture->lockSurface == nullptr) continue;
            TakeAnimation(*picture, client.handOver.waitingAnimation);
            break;
        }
    }
    for (const NewPicture& cover : plan.newPictures) {
        WaylandOutput& output = *session.outputs[cover.output];
        const Picture* saver = PictureOn(client, &output);
        const bool animated = saver != nullptr ? saver->content == PictureContent::animation || saver->resumesAnimation
                                               : cover.animated || cover.takesWaiting;
        client.pictures.push_back(MakeLockPicture(session, output, client.sessionLock, animated, &client.prompt));
        Picture& made = *client.pictures.back();
        if (saver != nullptr && animated) made.animation = saver->animation;
        if (saver == nullptr && cover.takesWaiting) made.animation = client.handOver.waitingAnimation;
    }
    for (auto& picture : client.pictures) {
        if (picture->lockSurface != nullptr && picture->content == PictureContent::animation) {
            picture->prompt = &client.prompt;
        }
    }
    client.handOver.started = plan.after.animationStarted;
    client.handOver.animationWaits = plan.after.animationWaits;
}

// Follows what changed among the outputs: pictures on outputs that went, and those the compositor
// closed, go (the saver's one animation waits to go on elsewhere); pictures on an output of a new
// scale make new buffers; then PlanOutputs says which outputs get a new picture.
void ArrangeOutputs(WaylandClient& client) {
    WaylandSession& session = client.session;
    session.outputChanges.pending = false;
    const ProgramOptions& options = *session.options;
    const bool oneAnimation =
        (options.mode == WaylandMode::saver || options.mode == WaylandMode::lock) && !options.everyOutput;
    std::vector<uint32_t>& removed = session.outputChanges.removed;
    for (uint32_t name : removed) {
        for (auto& output : session.outputs) {
            if (output->globalName != name) continue;
            for (auto& picture : client.pictures) {
                if (picture->output == output.get()) picture->stage = PictureStage::closed;
            }
        }
    }
    for (size_t i = client.pictures.size(); i-- > 0;) {
        Picture* picture = client.pictures[i].get();
        if (picture->stage != PictureStage::closed) continue;
        if (picture->content == PictureContent::animation && oneAnimation) {
            client.handOver.waitingAnimation = picture->animation;
            client.handOver.animationWaits = true;
        }
        RemovePicture(client, picture);
    }
    for (uint32_t name : removed) {
        std::erase_if(session.outputs, [&](const std::unique_ptr<WaylandOutput>& output) {
            if (output->globalName != name) return false;
            for (auto& picture : client.pictures) ForgetOutput(*picture, output.get());
            ReleaseOutput(*output);
            return true;
        });
    }
    removed.clear();
    for (auto& output : session.outputs) {
        if (!output->scaleChanged) continue;
        output->scaleChanged = false;
        for (auto& picture : client.pictures) NoteScaleChange(*picture, output.get());
    }
    if (client.lockSurfaces) {
        ArrangeLockSurfaces(client);
        return;
    }
    if (options.mode == WaylandMode::lock) return;  // nothing shows before the session is locked

    std::vector<OutputView> views;
    for (const auto& output : session.outputs) {
        views.push_back({output->described, PictureOn(client, output.get()) != nullptr,
                         !options.output.empty() && output->name == options.output});
    }
    const OutputPlan plan = PlanOutputs(
        options, {client.handOver.started, client.handOver.animationWaits, !client.pictures.empty()}, views);
    if (plan.firstPictureTakesWaiting) TakeAnimation(*client.pictures.front(), client.handOver.waitingAnimation);
    for (const NewPicture& cover : plan.newPictures) {
        WaylandOutput& output = *session.outputs[cover.output];
        if (client.lock.aside && session.globals.layerShell != nullptr) {
            client.pictures.push_back(MakeCoverPicture(session, output, false));
            client.pictures.back()->resumesAnimation = cover.animated;
            client.pictures.back()->keyboardBarred = true;
        } else {
            client.pictures.push_back(MakeOutputPicture(session, output, cover.animated));
        }
        if (cover.takesWaiting) {
            client.pictures.back()->animation = client.handOver.waitingAnimation;
            if (!client.lock.aside) TakeAnimation(*client.pictures.back(), client.handOver.waitingAnimation);
        }
    }
    client.handOver.started = plan.after.animationStarted;
    client.handOver.animationWaits = plan.after.animationWaits;
}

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

bool EveryOutputShown(const WaylandClient& client) {
    if (client.pictures.empty()) return false;
    for (const auto& picture : client.pictures) {
        if (!picture->committed) return false;
    }
    return true;
}

// The saver draws unless it stands aside for a lock (its own lock's surfaces always draw); the
// window and the background always draw.
bool Draws(const WaylandClient& client) {
    if (client.ownLock.state != OwnLockState::off && client.ownLock.state != OwnLockState::waiting) return true;
    return client.session.options->mode != WaylandMode::saver || SaverDraws(client.lock);
}

// New black covers for every output shown by a layer surface, below the surfaces on the overlay
// layer (the locker's once they are there); each takes the place of the picture before it once it
// shows. No new covers while some still wait to show.
void RenewCovers(WaylandClient& client) {
    for (const auto& picture : client.pictures) {
        if (picture->replaces != nullptr) return;
    }
    const size_t count = client.pictures.size();
    for (size_t i = 0; i < count; ++i) {
        Picture& old = *client.pictures[i];
        if (old.output == nullptr || old.stage == PictureStage::closed || old.layer == nullptr) continue;
        std::unique_ptr<Picture> cover = MakeCoverPicture(client.session, *old.output, old.asksKeyboard);
        cover->replaces = &old;
        cover->animation = old.animation;
        cover->resumesAnimation = old.resumesAnimation || old.content == PictureContent::animation;
        cover->keyboardBarred = old.keyboardBarred;
        client.pictures.push_back(std::move(cover));
    }
}

// Covers that show now take the place of the pictures before them.
void RetireReplaced(WaylandClient& client) {
    std::vector<Picture*> retired;
    for (auto& picture : client.pictures) {
        if (picture->replaces != nullptr && picture->committed) {
            retired.push_back(picture->replaces);
            picture->replaces = nullptr;
        }
    }
    for (Picture* picture : retired) RemovePicture(client, picture);
}

// The compositor shows none of the saver's layer surfaces that it has answered for (a session
// lock is on top of them all). Windows tell nothing of that.
bool NoneShown(const WaylandClient& client) {
    bool any = false;
    for (const auto& picture : client.pictures) {
        if (picture->layer == nullptr || !picture->answered || picture->stage == PictureStage::closed) continue;
        if (picture->onOutput) return false;
        any = true;
    }
    return any;
}

bool AllAnswered(const WaylandClient& client) {
    for (const auto& picture : client.pictures) {
        if (!picture->answered) return false;
    }
    return true;
}

// Each of the saver's layer surfaces asks for the keyboard while the compositor shows it, unless
// it covers an output that came while the saver stood aside.
// A picture keeps the ask it was made with until the compositor has answered for it.
void FollowKeyboardAsks(WaylandClient& client) {
    for (auto& picture : client.pictures) {
        if (picture->answered) AskForKeyboard(*picture, picture->onOutput && !picture->keyboardBarred);
    }
}

void StepScreenLock(WaylandClient& client, LockEvent event);

// Carries out what the lock's state machine decided.
void CarryOut(WaylandClient& client, const LockActions& actions) {
    if (actions.endSaver) {
        EndProgram(client.session, 0);
        return;
    }
    if (actions.startCommand) {
        std::string message;
        if (!StartLockCommand(client.session.options->lockCommand, client.lockCommand, message)) {
            ShowMessage(message);
            StepScreenLock(client, LockEvent::commandFailed);
            return;
        }
    }
    // Every picture turns black in place at once; where covers come, they take its place.
    if (actions.stepAside) {
        for (auto& picture : client.pictures) StandAside(*picture);
    }
    if (actions.renewCovers) RenewCovers(client);
    if (actions.tellNoLock) {
        ShowMessage(ProgramMessage("the lock command ended, but no lock came within %g seconds; the saver goes on",
                                   askedLockSeconds));
    }
    if (actions.resumeSaver) {
        for (auto& picture : client.pictures) ResumeSaver(*picture);
    }
}

// Once the program has asked for its own lock, the saver's watch on other programs' locks is over:
// its answers would turn the lock surfaces black.
void StepScreenLock(WaylandClient& client, LockEvent event) {
    if (client.session.options->mode != WaylandMode::saver || client.session.ending.done) return;
    if (client.ownLock.state != OwnLockState::off && client.ownLock.state != OwnLockState::waiting) return;
    LockFacts facts;
    facts.now = SteadySeconds();
    facts.everyOutputShown = EveryOutputShown(client);
    facts.keyboardAway = KeyboardAway(client.seat);
    facts.hidden = client.hidden;
    facts.noKeyboard = client.seat.keyboard == nullptr;
    CarryOut(client, StepLock(client.lock, event, facts));
}

void OnKeyboardCheck(void* data, wl_callback* callback, uint32_t) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    wl_callback_destroy(callback);
    client.keyboardCheck = nullptr;
    if (client.seat.focus.everOurs) return;
    MarkKeyboardAway(client.seat);
    StepScreenLock(client, LockEvent::startedUnseen);
}

const wl_callback_listener keyboardCheckListener = {.done = OnKeyboardCheck};

// The first check, once every output shows a picture that the compositor has answered for: a
// compositor that shows none of them has a lock on top; one that shows them gives the keyboard to
// the layer surfaces that asked for it (they asked in this round, before this check), unless a lock
// holds it. A window gets the keyboard only if the compositor focuses it, which tells nothing.
void FirstCheck(WaylandClient& client) {
    if (client.firstChecked || !EveryOutputShown(client) || !AllAnswered(client)) return;
    client.firstChecked = true;
    client.hidden = NoneShown(client);
    if (client.hidden) {
        StepScreenLock(client, LockEvent::startedUnseen);
        return;
    }
    if (client.session.globals.layerShell != nullptr && client.seat.keyboard != nullptr &&
        !client.seat.focus.everOurs) {
        client.keyboardCheck = wl_display_sync(client.session.display);
        wl_callback_add_listener(client.keyboardCheck, &keyboardCheckListener, &client);
    }
}

// Screen locks, once a round: the first check, whether the compositor shows the saver, what became
// of the keyboard's focus (in a round in which outputs came, went or changed, or not) and of the
// lock command, the time, and the covers.
void FollowLock(WaylandClient& client, bool outputsChanged) {
    RetireReplaced(client);
    FollowKeyboardAsks(client);
    FirstCheck(client);
    if (client.firstChecked && NoneShown(client) != client.hidden) {
        client.hidden = !client.hidden;
        StepScreenLock(client, client.hidden ? LockEvent::hidden : LockEvent::shown);
    }
    // sway gives the keyboard back and forth to the same surface both when a locker's input
    // inhibitor fights for it and when it arranges the outputs anew as one comes or goes: only the
    // first is a hint of a lock.
    const FocusChanges changes = TakeFocusChanges(client.seat);
    if (changes.taken) StepScreenLock(client, LockEvent::keyboardTaken);
    // The keyboard moves back and forth, too, while the compositor first gives it to the saver.
    const bool focusSettled = client.firstChecked && client.keyboardCheck == nullptr;
    if (changes.fought && !outputsChanged && focusSettled) StepScreenLock(client, LockEvent::keyboardFought);
    if (changes.back) StepScreenLock(client, LockEvent::keyboardBack);
    if (client.lockCommand.pid > 0) {
        std::string message;
        switch (CheckLockCommand(client.lockCommand, message)) {
        case LockEnd::running:
            break;
        case LockEnd::succeeded:
            StepScreenLock(client, LockEvent::commandSucceeded);
            break;
        case LockEnd::failed:
            ShowMessage(message);
            StepScreenLock(client, LockEvent::commandFailed);
            break;
        }
    }
    StepScreenLock(client, LockEvent::tick);
    if (!client.session.ending.done) FollowKeyboardAsks(client);
}

// ---- The session's lock of the program's own. ----

void StepOwnLockWith(WaylandClient& client, OwnLockEvent event);

void OnSessionLocked(void* data, ext_session_lock_v1*) {
    StepOwnLockWith(*static_cast<WaylandClient*>(data), OwnLockEvent::locked);
}

void OnSessionLockFinished(void* data, ext_session_lock_v1*) {
    StepOwnLockWith(*static_cast<WaylandClient*>(data), OwnLockEvent::finished);
}

const ext_session_lock_v1_listener sessionLockListener = {.locked = OnSessionLocked, .finished = OnSessionLockFinished};

void OnUnlockRead(void* data, wl_callback* callback, uint32_t) {
    WaylandClient& client = *static_cast<WaylandClient*>(data);
    wl_callback_destroy(callback);
    client.unlockSync = nullptr;
    StepOwnLockWith(client, OwnLockEvent::unlockRead);
}

const wl_callback_listener unlockReadListener = {.done = OnUnlockRead};

// Every picture that is not a lock surface goes (the saver's, once the lock surfaces show), or
// every lock surface (after the unlock).
void RemovePictures(WaylandClient& client, bool lockSurfaces) {
    for (size_t i = client.pictures.size(); i-- > 0;) {
        Picture* picture = client.pictures[i].get();
        if ((picture->lockSurface != nullptr) == lockSurfaces) RemovePicture(client, picture);
    }
}

// --daemonize: once the session is locked, the program goes on in a child of its own session and
// the process that was started ends with 0, as an idle daemon's before-sleep waits for (the
// machine then sleeps locked). What was asked of the compositor goes out first, so that the child
// alone speaks on the connection from then on. The child maps a new buffer for the password:
// memory locks do not pass through fork. Where no child can be made, the program holds the lock
// in the foreground and says so.
void Detach(WaylandClient& client) {
    wl_display_flush(client.session.display);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ShowMessage(ProgramMessage("cannot go on in the background (%s); the lock holds here", std::strerror(errno)));
        return;
    }
    if (child > 0) _exit(0);
    setsid();
    client.password = std::make_unique<PasswordBuffer>();
}

void CarryOutOwnLock(WaylandClient& client, const OwnLockActions& actions) {
    WaylandSession& session = client.session;
    if (actions.askLock) {
        client.sessionLock = ext_session_lock_manager_v1_lock(session.globals.lockManager);
        ext_session_lock_v1_add_listener(client.sessionLock, &sessionLockListener, &client);
        client.lockSurfaces = true;
        session.outputChanges.pending = true;
    }
    if (actions.takeKeys) {
        client.seat.promptKeys = true;
        client.prompt.capsLock = client.seat.capsLock;
        if (session.options->daemonize) Detach(client);
    }
    if (actions.dropSaverSurfaces) RemovePictures(client, false);
    if (actions.unlock) {
        CancelPasswordCheck(client.check);
        ext_session_lock_v1_unlock_and_destroy(client.sessionLock);
        client.sessionLock = nullptr;
        client.lockSurfaces = false;
        client.seat.promptKeys = false;
        RemovePictures(client, true);
        client.unlockSync = wl_display_sync(session.display);
        wl_callback_add_listener(client.unlockSync, &unlockReadListener, &client);
    }
    if (actions.end) {
        if (client.sessionLock != nullptr && actions.outcome != OwnLockOutcome::none) {
            // finished: the compositor holds no lock of this program's (any more); its lock surfaces
            // go first.
            RemovePictures(client, true);
            client.lockSurfaces = false;
            if (actions.outcome == OwnLockOutcome::lockEnded)
                ext_session_lock_v1_unlock_and_destroy(client.sessionLock);
            else
                ext_session_lock_v1_destroy(client.sessionLock);
            client.sessionLock = nullptr;
        }
        if (actions.outcome == OwnLockOutcome::heldElsewhere) {
            ShowMessage(ProgramMessage("another program holds the session's lock already; no second lock"));
        } else if (actions.outcome == OwnLockOutcome::lockEnded) {
            ShowMessage(ProgramMessage("the compositor ended the session's lock"));
        }
        EndProgram(session, actions.endStatus);
    }
}

void StepOwnLockWith(WaylandClient& client, OwnLockEvent event) {
    if (client.session.ending.done) return;
    CarryOutOwnLock(client, StepOwnLock(client.ownLock, event, SteadySeconds()));
}

// Every described output has a lock surface of the program's with a picture committed.
bool LockShows(WaylandClient& client) {
    bool any = false;
    for (const auto& output : client.session.outputs) {
        if (!output->described) continue;
        const Picture* picture = LockPictureOn(client, output.get());
        if (picture == nullptr || !picture->committed) return false;
        any = true;
    }
    return any;
}

void StepPromptWith(WaylandClient& client, const PromptEvent& event);

// What the prompt decided: a check of the typed password starts, or the right password unlocks.
void CarryOutPrompt(WaylandClient& client, const PromptActions& actions) {
    if (actions.startCheck) {
        CheckStartResult started = StartPasswordCheck(client.check, *client.password);
        if (started.start == CheckStart::failed) {
            Complain("the password could not be checked, so the session stays locked: %s", started.reason.c_str());
            StepPromptWith(client, {PromptEventKind::checkFailed, started.reason, false});
        }
    }
    if (actions.unlock) StepOwnLockWith(client, OwnLockEvent::passwordAccepted);
}

void StepPromptWith(WaylandClient& client, const PromptEvent& event) {
    if (!OwnLockHolds(client.ownLock) || client.password == nullptr) return;
    CarryOutPrompt(client, StepPrompt(client.prompt, *client.password, event, SteadySeconds()));
}

// The password check's answer, once its descriptor is readable (FinishPasswordCheck waits for
// nothing before).
void FollowPasswordCheck(WaylandClient& client) {
    if (!PasswordCheckRunning(client.check)) return;
    const CheckResult result = FinishPasswordCheck(client.check);
    switch (result.outcome) {
    case CheckOutcome::running:
        return;
    case CheckOutcome::accepted:
        StepPromptWith(client, {PromptEventKind::checkAccepted, {}, false});
        return;
    case CheckOutcome::refused:
        StepPromptWith(client, {PromptEventKind::checkRefused, {}, false});
        break;
    case CheckOutcome::failed:
        // The prompt shows the reason; the log keeps it for whoever mends PAM.
        Complain("the password could not be checked, so the session stays locked: %s", result.reason.c_str());
        StepPromptWith(client, {PromptEventKind::checkFailed, result.reason, false});
        break;
    }
    if (client.enterWaits) {
        client.enterWaits = false;
        StepPromptWith(client, {PromptEventKind::enter, {}, false});
    }
}

// Once a round: the time, the lock surfaces shown, the check's answer, the prompt's time.
void FollowOwnLock(WaylandClient& client) {
    StepOwnLockWith(client, OwnLockEvent::tick);
    if (client.lockSurfaces && !client.ownLock.saverDropped && LockShows(client)) {
        StepOwnLockWith(client, OwnLockEvent::lockShown);
    }
    FollowPasswordCheck(client);
    StepPromptWith(client, {PromptEventKind::tick, {}, false});
}

// Enter while a check runs is kept for when that check has answered: a person who typed a wrong
// password and at once the right one with its Enter has it checked then, one check at a time.
void OnPromptKey(void* context, uint32_t keysym, const char* utf8, bool ctrl) {
    WaylandClient& client = *static_cast<WaylandClient*>(context);
    const PromptEvent event = PromptEventForKey(keysym, utf8, ctrl);
    if (event.kind == PromptEventKind::enter && PasswordCheckRunning(client.check)) {
        client.enterWaits = true;
        return;
    }
    if (event.kind == PromptEventKind::clear) client.enterWaits = false;
    StepPromptWith(client, event);
}

void OnCapsLock(void* context, bool on) {
    StepPromptWith(*static_cast<WaylandClient*>(context), {PromptEventKind::capsLock, {}, on});
}

// A lock of the program's own is refused before anything shows where no PAM service file could
// let anybody unlock it.
bool CanUnlock(const WaylandSession& session, std::string& error) {
    if (!WantsOwnLock(*session.options) || !PamServiceFile().empty()) return true;
    error = ProgramMessage(
        "no PAM service file \"corvantis\" (in /etc/pam.d or /usr/lib/pam.d), so no password could "
        "unlock the session: install the package's, or use --lock-command");
    return false;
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
        if (saver && waiting) FollowLock(client, outputsChanged);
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
