#include "wayland/screen_lock.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

// Stops drawing and covers the outputs, below the surfaces there now (a locker's, as they come).
void StepAside(ScreenLock& lock, const LockFacts& facts, LockActions& actions) {
    if (!lock.aside) lock.coverRenewals = 0;
    lock.aside = true;
    lock.fastCoversUntil = facts.now + 1.0;
    lock.nextCovers = facts.now;
    actions.stepAside = true;
}

// The grace time is over: the lock command starts now if every output shows a picture, else as
// soon as they do. The saver steps aside at once, so that the locker's surfaces come on top of it.
void LockNow(ScreenLock& lock, const LockFacts& facts, LockActions& actions) {
    if (!facts.everyOutputShown) {
        lock.state = LockState::lockDue;
        return;
    }
    lock.state = LockState::locking;
    lock.lockAt = never;
    actions.startCommand = true;
    StepAside(lock, facts, actions);
}

// A lock holds the screen, or may: the keyboard is elsewhere, or nothing of the saver's shows.
bool LockMayHold(const LockFacts& facts) {
    return facts.keyboardAway || facts.hidden;
}

// No lock of its own is to come any more (its command failed, or asked for a lock that never
// came): the saver is the saver again, or, while something else may hold the screen, it stays
// aside, and the first input after that lock ends it (or the lock's end, where it started under
// one).
void GiveSaverBack(ScreenLock& lock, const LockFacts& facts, LockActions& actions) {
    lock.lockAt = never;
    if (LockMayHold(facts)) {
        lock.state = lock.startedUnseen ? LockState::underLock : LockState::lockedOther;
        return;
    }
    lock.state = LockState::saving;
    lock.aside = false;
    actions.resumeSaver = true;
}

bool IsHint(LockEvent event) {
    return event == LockEvent::keyboardTaken || event == LockEvent::keyboardFought || event == LockEvent::hidden;
}

void StepState(ScreenLock& lock, LockEvent event, const LockFacts& facts, LockActions& actions) {
    const bool graceOver = facts.now >= lock.lockAt;
    switch (lock.state) {
    case LockState::saving:
        if (event == LockEvent::input && !graceOver) actions.endSaver = true;
        if ((event == LockEvent::tick || event == LockEvent::input) && graceOver) LockNow(lock, facts, actions);
        if (IsHint(event)) {
            lock.state = LockState::lockedOther;
            StepAside(lock, facts, actions);
        }
        if (event == LockEvent::startedUnseen) {
            lock.state = LockState::underLock;
            lock.startedUnseen = true;
            lock.aside = true;
        }
        break;
    case LockState::lockDue:
        if (event == LockEvent::tick || event == LockEvent::input) LockNow(lock, facts, actions);
        if (IsHint(event) && !lock.aside) StepAside(lock, facts, actions);
        if (event == LockEvent::startedUnseen) {
            lock.state = LockState::underLock;
            lock.startedUnseen = true;
            lock.aside = true;
        }
        break;
    case LockState::locking:
        // While its own command runs, a fight over the keyboard is the locker's inhibitor, and
        // surfaces that the compositor stops showing are under its session lock: the command's
        // success then means the lock holds (swaylock -f ends once it does).
        if (IsHint(event)) {
            lock.state = LockState::lockedOwn;
            StepAside(lock, facts, actions);
        }
        if (event == LockEvent::commandSucceeded) {
            if (LockMayHold(facts)) {
                actions.endSaver = true;
            } else if (facts.noKeyboard) {
                // No keyboard's focus can tell whether the lock came: the saver stays aside below
                // whatever came (drawing nothing unseen), and the first input after it ends it.
                lock.state = LockState::lockedOther;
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
        if (event == LockEvent::keyboardTaken || event == LockEvent::hidden ||
            (event == LockEvent::tick && LockMayHold(facts))) {
            lock.state = LockState::lockedOther;
            StepAside(lock, facts, actions);
        } else if (event == LockEvent::tick && facts.now >= lock.askedUntil) {
            actions.tellNoLock = true;
            GiveSaverBack(lock, facts, actions);
        }
        break;
    case LockState::lockedOwn:
        if (event == LockEvent::keyboardTaken) StepAside(lock, facts, actions);
        if (event == LockEvent::commandSucceeded) actions.endSaver = true;
        if (event == LockEvent::commandFailed) GiveSaverBack(lock, facts, actions);
        break;
    case LockState::lockedOther:
        if (event == LockEvent::input) actions.endSaver = true;
        if (event == LockEvent::keyboardTaken) StepAside(lock, facts, actions);
        // A hint is no proof of a lock: the saver's own lock still starts on time.
        if (event == LockEvent::tick && graceOver) LockNow(lock, facts, actions);
        break;
    case LockState::underLock:
        // The lock goes: the keyboard comes back, or the compositor shows the saver again. Pointer
        // input reaches no surface under a lock either.
        if (event == LockEvent::input || event == LockEvent::keyboardBack || event == LockEvent::shown) {
            actions.endSaver = true;
        } else if (event == LockEvent::tick && graceOver) {
            // What holds the keyboard may be no lock (a launcher left open): the lock command
            // runs, and fails where a lock holds already.
            LockNow(lock, facts, actions);
        }
        break;
    }
}

// When the covers are next made anew, after they were made at `now`.
double NextCovers(const ScreenLock& lock, const LockFacts& facts) {
    if (facts.now < lock.fastCoversUntil) return facts.now + std::clamp(lock.tickSeconds, 0.02, 1.0);
    return facts.now + 1.0;
}

}  // namespace

ScreenLock StartScreenLock(const ProgramOptions& options, double now) {
    ScreenLock lock;
    lock.lockAt = options.lockCommand.empty() ? never : now + options.lockAfterSeconds;
    lock.tickSeconds = options.delayMicroseconds * 1e-6;
    return lock;
}

LockActions StepLock(ScreenLock& lock, LockEvent event, const LockFacts& facts) {
    LockActions actions;
    StepState(lock, event, facts, actions);
    if (actions.endSaver) return actions;
    if (lock.aside && lock.state != LockState::underLock && facts.now >= lock.nextCovers) {
        if (facts.hidden || lock.coverRenewals >= maxCoverRenewals) {
            lock.nextCovers = never;
        } else {
            actions.renewCovers = true;
            ++lock.coverRenewals;
            lock.nextCovers = NextCovers(lock, facts);
        }
    }
    return actions;
}

bool SaverDraws(const ScreenLock& lock) {
    return !lock.aside;
}

double NextLockDeadline(const ScreenLock& lock) {
    double next = never;
    switch (lock.state) {
    case LockState::saving:
    case LockState::lockedOther:
    case LockState::underLock:
        next = lock.lockAt;
        break;
    case LockState::lockAsked:
        next = lock.askedUntil;
        break;
    default:
        break;
    }
    if (lock.aside && lock.state != LockState::underLock) next = std::min(next, lock.nextCovers);
    return next;
}
