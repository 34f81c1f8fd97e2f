#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "wayland/screen_lock.h"

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

ProgramOptions WithLock(int32_t after) {
    ProgramOptions options;
    options.mode = WaylandMode::saver;
    options.lockCommand = "swaylock -f";
    options.lockAfterSeconds = after;
    options.hasLockAfter = true;
    return options;
}

// What a row expects the saver to do.
constexpr unsigned nothing = 0, ends = 1, starts = 2, stepsAside = 4, rises = 8, tells = 16;

unsigned DidOf(const LockActions& actions) {
    return (actions.endSaver ? ends : 0) | (actions.startCommand ? starts : 0) | (actions.stepAside ? stepsAside : 0) |
           (actions.riseAsSaver ? rises : 0) | (actions.tellNoLock ? tells : 0);
}

struct Row {
    const char* what;
    LockState from;
    double lockAt;  // the grace time ends at 30 unless the row says otherwise
    LockEvent event;
    LockFacts facts;
    LockState to;
    unsigned did;
};

// Every state against the events that matter to it. A lock's grace time ends at 30; facts are
// {now, covered, keyboardAway}.
const std::vector<Row> rows = {
    // Before the grace time input ends the saver; from the grace time on it starts the lock instead.
    {"input before the grace time", LockState::saving, 30, LockEvent::input, {29.9, true, false}, LockState::saving, ends},
    {"input at the grace time's edge", LockState::saving, 30, LockEvent::input, {30.0, true, false}, LockState::locking,
     starts | stepsAside},
    {"input just after it, not covered", LockState::saving, 30, LockEvent::input, {30.007, false, false},
     LockState::lockDue, nothing},
    {"the grace time passes", LockState::saving, 30, LockEvent::tick, {30.0, true, false}, LockState::locking,
     starts | stepsAside},
    {"the grace time passes, not covered", LockState::saving, 30, LockEvent::tick, {31, false, false},
     LockState::lockDue, nothing},
    {"no lock command: input any time", LockState::saving, never, LockEvent::input, {1e6, true, false},
     LockState::saving, ends},
    {"no lock command: time passes", LockState::saving, never, LockEvent::tick, {1e6, true, false}, LockState::saving,
     nothing},
    {"the keyboard taken: a hint, the saver steps aside", LockState::saving, 30, LockEvent::keyboardTaken,
     {10, true, true}, LockState::lockedOther, stepsAside},
    {"the keyboard fought over: a hint too", LockState::saving, 30, LockEvent::keyboardFought, {10, true, false},
     LockState::lockedOther, stepsAside},
    {"started with the keyboard elsewhere", LockState::saving, 30, LockEvent::startedUnseen, {1, true, true},
     LockState::underLock, nothing},
    {"the keyboard back while saving", LockState::saving, 30, LockEvent::keyboardBack, {10, true, false},
     LockState::saving, nothing},

    {"due: input ends nothing", LockState::lockDue, 30, LockEvent::input, {31, false, false}, LockState::lockDue,
     nothing},
    {"due: covered now", LockState::lockDue, 30, LockEvent::tick, {31, true, false}, LockState::locking,
     starts | stepsAside},
    {"due: started under a lock", LockState::lockDue, 30, LockEvent::startedUnseen, {31, false, true},
     LockState::underLock, nothing},

    {"locking: input ends nothing", LockState::locking, never, LockEvent::input, {31, true, false}, LockState::locking,
     nothing},
    {"locking: the locker takes the keyboard", LockState::locking, never, LockEvent::keyboardTaken, {31, true, true},
     LockState::lockedOwn, stepsAside},
    {"locking: a fight over the keyboard is its locker's", LockState::locking, never, LockEvent::keyboardFought,
     {31, true, false}, LockState::lockedOwn, stepsAside},
    {"locking: the keyboard back means nothing", LockState::locking, never, LockEvent::keyboardBack,
     {31, true, false}, LockState::locking, nothing},
    {"locking: success under the lock ends the saver", LockState::locking, never, LockEvent::commandSucceeded,
     {31, true, true}, LockState::locking, ends},
    {"locking: success with the keyboard here: a lock asked for", LockState::locking, never,
     LockEvent::commandSucceeded, {31, true, false}, LockState::lockAsked, nothing},
    {"locking: failure gives the saver back", LockState::locking, never, LockEvent::commandFailed, {31, true, false},
     LockState::saving, rises},
    {"locking: failure while another holds the keyboard", LockState::locking, never, LockEvent::commandFailed,
     {31, true, true}, LockState::lockedOther, nothing},

    {"asked: input ends nothing", LockState::lockAsked, never, LockEvent::input, {32, true, false},
     LockState::lockAsked, nothing},
    {"asked: the lock takes the keyboard", LockState::lockAsked, never, LockEvent::keyboardTaken, {32, true, true},
     LockState::lockedOther, stepsAside},
    {"asked: the lock already holds it", LockState::lockAsked, never, LockEvent::tick, {32, true, true},
     LockState::lockedOther, stepsAside},
    {"asked: a fight over the keyboard is no proof", LockState::lockAsked, never, LockEvent::keyboardFought,
     {32, true, false}, LockState::lockAsked, nothing},
    {"asked: no lock in time", LockState::lockAsked, never, LockEvent::tick, {31 + askedLockSeconds, true, false},
     LockState::saving, rises | tells},

    {"own lock: a fight over the keyboard", LockState::lockedOwn, never, LockEvent::keyboardFought,
     {40, true, true}, LockState::lockedOwn, nothing},
    {"own lock: input ends nothing", LockState::lockedOwn, never, LockEvent::input, {40, true, false},
     LockState::lockedOwn, nothing},
    {"own lock: its command ends", LockState::lockedOwn, never, LockEvent::commandSucceeded, {40, true, true},
     LockState::lockedOwn, ends},
    {"own lock: its command fails", LockState::lockedOwn, never, LockEvent::commandFailed, {40, true, false},
     LockState::saving, rises},

    {"another's lock: input after the unlock ends the saver", LockState::lockedOther, 30, LockEvent::input,
     {20, true, false}, LockState::lockedOther, ends},
    {"another's lock: a fight over the keyboard", LockState::lockedOther, 30, LockEvent::keyboardFought,
     {20, true, false}, LockState::lockedOther, nothing},
    {"another's lock: the keyboard back alone ends nothing", LockState::lockedOther, 30, LockEvent::keyboardBack,
     {20, true, false}, LockState::lockedOther, nothing},
    {"another's lock: the saver's own lock still starts on time", LockState::lockedOther, 30, LockEvent::tick,
     {30, true, true}, LockState::locking, starts | stepsAside},

    {"under a lock: the grace time starts no second locker", LockState::underLock, 30, LockEvent::tick,
     {100, true, true}, LockState::underLock, nothing},
    {"under a lock: the lock goes", LockState::underLock, 30, LockEvent::keyboardBack, {100, true, false},
     LockState::underLock, ends},
    {"under a lock: input after the unlock", LockState::underLock, 30, LockEvent::input, {100, true, false},
     LockState::underLock, ends},
};

TEST(ScreenLock, EachStateAnswersEachEvent) {
    for (const Row& row : rows) {
        ScreenLock lock;
        lock.state = row.from;
        lock.lockAt = row.lockAt;
        lock.askedUntil = 31 + askedLockSeconds;
        const LockActions actions = StepLock(lock, row.event, row.facts);
        EXPECT_EQ(lock.state, row.to) << row.what;
        EXPECT_EQ(DidOf(actions), row.did) << row.what;
    }
}

// The findings that lost the lock, as whole runs of events.
TEST(ScreenLock, AHiddenCursorOrAFocusHintNeverTurnsTheLockOff) {
    // A pointer leave is no event at all; a keyboard hint before the grace time makes the saver
    // step aside, and its lock still starts at the grace time, after which input ends nothing
    // until the command has told.
    ScreenLock lock = StartScreenLock(WithLock(6), 0.0);
    StepLock(lock, LockEvent::keyboardTaken, {2, true, true});
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, {6, true, true})), starts | stepsAside);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::input, {7, true, false})), nothing);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::commandSucceeded, {8, true, true})), ends);
}

TEST(ScreenLock, ALockCommandThatLocksNothingIsToldAndGivesTheSaverBack) {
    ScreenLock lock = StartScreenLock(WithLock(0), 0.0);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, {0, true, false})), starts | stepsAside);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::commandSucceeded, {0.1, true, false})), nothing);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::input, {1, true, false})), nothing);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, {0.1 + askedLockSeconds, true, false})), rises | tells);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, {1e4, true, false})), nothing) << "one lock, never a second";
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::input, {1e4, true, false})), ends);
}

TEST(ScreenLock, TheLoopLooksAgainWhenTimeAloneChangesSomething) {
    ScreenLock lock = StartScreenLock(WithLock(30), 100.0);
    EXPECT_EQ(NextLockLook(lock), 130.0);
    EXPECT_TRUE(SaverDraws(lock));
    EXPECT_EQ(NextLockLook(StartScreenLock(ProgramOptions{}, 100.0)), never);
    StepLock(lock, LockEvent::tick, {130, true, false});
    EXPECT_FALSE(SaverDraws(lock));
    EXPECT_EQ(NextLockLook(lock), never) << "the command's end wakes the loop";
    StepLock(lock, LockEvent::commandSucceeded, {131, true, false});
    EXPECT_EQ(NextLockLook(lock), 131 + askedLockSeconds);
}

}  // namespace
