#include "wayland/session_lock.h"

#include <limits>

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

void End(OwnLock& lock, OwnLockActions& actions, int status, OwnLockOutcome outcome) {
    lock.state = OwnLockState::ended;
    actions.end = true;
    actions.endStatus = status;
    actions.outcome = outcome;
}

}  // namespace

bool WantsOwnLock(const ProgramOptions& options) {
    if (options.mode == WaylandMode::lock) return true;
    return options.mode == WaylandMode::saver && options.hasLockAfter && options.lockCommand.empty();
}

OwnLock StartOwnLock(const ProgramOptions& options, double now) {
    OwnLock lock;
    if (!WantsOwnLock(options)) return lock;
    lock.state = OwnLockState::waiting;
    lock.lockAt = options.mode == WaylandMode::lock ? now : now + options.lockAfterSeconds;
    return lock;
}

OwnLockActions StepOwnLock(OwnLock& lock, OwnLockEvent event, double now) {
    OwnLockActions actions;
    switch (lock.state) {
    case OwnLockState::off:
    case OwnLockState::ended:
        break;
    case OwnLockState::waiting:
        if (event != OwnLockEvent::tick && event != OwnLockEvent::input) break;
        if (now >= lock.lockAt) {
            lock.state = OwnLockState::asked;
            actions.askLock = true;
        } else if (event == OwnLockEvent::input) {
            End(lock, actions, 0, OwnLockOutcome::none);
        }
        break;
    case OwnLockState::asked:
        if (event == OwnLockEvent::locked) {
            lock.state = OwnLockState::locked;
            actions.takeKeys = true;
        }
        if (event == OwnLockEvent::finished) End(lock, actions, 1, OwnLockOutcome::heldElsewhere);
        break;
    case OwnLockState::locked:
        if (event == OwnLockEvent::lockShown && !lock.saverDropped) {
            lock.saverDropped = true;
            actions.dropSaverSurfaces = true;
        }
        if (event == OwnLockEvent::passwordAccepted) {
            lock.state = OwnLockState::unlocking;
            actions.unlock = true;
        }
        if (event == OwnLockEvent::finished) End(lock, actions, 1, OwnLockOutcome::lockEnded);
        break;
    case OwnLockState::unlocking:
        if (event == OwnLockEvent::unlockRead) End(lock, actions, 0, OwnLockOutcome::none);
        break;
    }
    return actions;
}

bool OwnLockHolds(const OwnLock& lock) {
    return lock.state == OwnLockState::locked;
}

double NextOwnLockDeadline(const OwnLock& lock) {
    return lock.state == OwnLockState::waiting ? lock.lockAt : never;
}
