#include "wayland/screen_lock.h"

#include <limits>

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

// The grace time is over: the lock command starts now if every output is covered, else as soon
// as they are. The saver steps aside at once, so that the locker's surfaces come on top of it.
void LockNow(ScreenLock& lock, const LockFacts& facts, LockActions& actions) {
    if (!facts.covered) {
        lock.state = LockState::lockDue;
        return;
    }
    lock.state = LockState::locking;
    lock.lockAt = never;
    actions.startCommand = true;
    actions.stepAside = true;
}

// No lock of its own is to come any more (its command failed, or asked for a lock that never
// came): the saver is the saver again, or, while something else holds the keyboard, it stays
// aside and the first input after that lock ends it.
void GiveSaverBack(ScreenLock& lock, const LockFacts& facts, LockActions& actions) {
    lock.lockAt = never;
    if (facts.keyboardAway) {
        lock.state = LockState::lockedOther;
        return;
    }
    lock.state = LockState::saving;
    actions.riseAsSaver = true;
}

}  // namespace

ScreenLock StartScreenLock(const ProgramOptions& options, double now) {
    ScreenLock lock;
    lock.lockAt = options.lockCommand.empty() ? never : now + options.lockAfterSeconds;
    return lock;
}

LockActions StepLock(ScreenLock& lock, LockEvent event, const LockFacts& facts) {
    LockActions actions;
    const bool graceOver = facts.now >= lock.lockAt;
    switch (lock.state) {
    case LockState::saving:
        if (event == LockEvent::input && !graceOver) actions.endSaver = true;
        if ((event == LockEvent::tick || event == LockEvent::input) && graceOver) LockNow(lock, facts, actions);
        if (event == LockEvent::keyboardTaken || event == LockEvent::keyboardFought) {
            lock.state = LockState::lockedOther;
            actions.stepAside = true;
        }
        if (event == LockEvent::startedUnseen) lock.state = LockState::underLock;
        break;
    case LockState::lockDue:
        if (event == LockEvent::tick || event == LockEvent::input) LockNow(lock, facts, actions);
        if (event == LockEvent::keyboardTaken || event == LockEvent::keyboardFought) actions.stepAside = true;
        if (event == LockEvent::startedUnseen) lock.state = LockState::underLock;
        break;
    case LockState::locking:
        // While its own command runs, a fight over the keyboard is the locker's inhibitor: the
        // command's success then means the lock holds (swaylock -f ends once it does).
        if (event == LockEvent::keyboardTaken || event == LockEvent::keyboardFought) {
            lock.state = LockState::lockedOwn;
            actions.stepAside = true;
        }
        if (event == LockEvent::commandSucceeded) {
            if (facts.keyboardAway) {
                actions.endSaver = true;
            } else {
                lock.state = LockState::lockAsked;
                lock.askedUntil = facts.now + askedLockSeconds;
            }
        }
        if (event == LockEvent::commandFailed) GiveSaverBack(lock, facts, actions);
        break;
    case LockState::lockAsked:
        // The lock asked for takes the keyboard before its surfaces show: the saver stays below
        // them, and the first input after the unlock ends it.
        if (event == LockEvent::keyboardTaken || (event == LockEvent::tick && facts.keyboardAway)) {
            lock.state = LockState::lockedOther;
            actions.stepAside = true;
        } else if (event == LockEvent::tick && facts.now >= lock.askedUntil) {
            actions.tellNoLock = true;
            GiveSaverBack(lock, facts, actions);
        }
        break;
    case LockState::lockedOwn:
        if (event == LockEvent::keyboardTaken) actions.stepAside = true;
        if (event == LockEvent::commandSucceeded) actions.endSaver = true;
        if (event == LockEvent::commandFailed) GiveSaverBack(lock, facts, actions);
        break;
    case LockState::lockedOther:
        if (event == LockEvent::input) actions.endSaver = true;
        if (event == LockEvent::keyboardTaken) actions.stepAside = true;
        // A focus change is no proof of a lock: the saver's own lock still starts on time.
        if (event == LockEvent::tick && graceOver) LockNow(lock, facts, actions);
        break;
    case LockState::underLock:
        if (event == LockEvent::input || event == LockEvent::keyboardBack) actions.endSaver = true;
        break;
    }
    return actions;
}

bool SaverDraws(const ScreenLock& lock) {
    return lock.state == LockState::saving || lock.state == LockState::lockDue;
}

double NextLockLook(const ScreenLock& lock) {
    switch (lock.state) {
    case LockState::saving:
    case LockState::lockedOther:
        return lock.lockAt;
    case LockState::lockAsked:
        return lock.askedUntil;
    default:
        return never;
    }
}
