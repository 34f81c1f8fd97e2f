#include "wayland/follow_own_lock.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ext-session-lock-client.h"
#include "linux/messages.h"
#include "unlock/password_check.h"
#include "wayland/output_pictures.h"
#include "wayland/picture_life.h"

namespace {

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

}  // namespace

void StepOwnLockWith(WaylandClient& client, OwnLockEvent event) {
    if (client.session.ending.done) return;
    CarryOutOwnLock(client, StepOwnLock(client.ownLock, event, SteadySeconds()));
}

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

bool CanUnlock(const WaylandSession& session, std::string& error) {
    if (!WantsOwnLock(*session.options) || !PamServiceFile().empty()) return true;
    error = ProgramMessage(
        "no PAM service file \"corvantis\" (in /etc/pam.d or /usr/lib/pam.d), so no password could "
        "unlock the session: install the package's, or use --lock-command");
    return false;
}
