#include "wayland/follow_screen_lock.h"

#include "linux/messages.h"
#include "wayland/output_pictures.h"
#include "wayland/picture_life.h"
#include "wayland/wayland_loop.h"

namespace {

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

// Each of the saver's layer surfaces asks for the keyboard while the compositor shows it, unless
// it covers an output that came while the saver stood aside.
// A picture keeps the ask it was made with until the compositor has answered for it.
void FollowKeyboardAsks(WaylandClient& client) {
    for (auto& picture : client.pictures) {
        if (picture->answered) AskForKeyboard(*picture, picture->onOutput && !picture->keyboardBarred);
    }
}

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

}  // namespace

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

void FollowScreenLock(WaylandClient& client, bool outputsChanged) {
    std::string message;
    const LockEnd commandEnd =
        client.lockCommand.pid > 0 ? CheckLockCommand(client.lockCommand, message) : LockEnd::running;
    // swaylock -f ends once its lock holds, and the compositor's word that the locker took the
    // keyboard may still lie unread beside that end: what the compositor has sent is read first,
    // without waiting for more (a lost connection shows at the loop's next wait).
    if (commandEnd == LockEnd::succeeded) Dispatch(client.session.display, 0, {});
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
    switch (commandEnd) {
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
    StepScreenLock(client, LockEvent::tick);
    if (!client.session.ending.done) FollowKeyboardAsks(client);
}
