/*
 * Tests the own-lock state machine of the Wayland session lock without a compositor or a clock.
 * StartOwnLock picks the first state and the lock time from the program options. StepOwnLock moves
 * a lock through one event at a moment the test gives, and returns the actions the loop should
 * take. NextOwnLockDeadline tells when the loop must next look. One test checks the start for each
 * mode, a table checks every state against every event and that no pair is missing, and a last
 * test walks one whole run from grace time to unlock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "wayland/session_lock.h"

namespace {

// The deadline of a lock that waits for nothing; EXPECT_EQ compares it exactly, which works for
// infinity.
constexpr double never = std::numeric_limits<double>::infinity();

// Sets only the four options that the own-lock code reads here; every other field keeps its
// default.
ProgramOptions Options(WaylandMode mode, const char* lockCommand, bool hasLockAfter, int32_t after) {
    ProgramOptions options;
    options.mode = mode;
    options.lockCommand = lockCommand;
    options.hasLockAfter = hasLockAfter;
    options.lockAfterSeconds = after;
    return options;
}

// Which options make the program its own lock, and from when.
TEST(OwnLock, StartsForTheLockModeAndForTheSaverWithAGraceTimeAndNoCommand) {
    // Every case starts at time 100, so lockAt is 100 plus the grace time: --lock-after 30 gives
    // 130, while --lock-after 0 and --mode lock give 100. With a lock command the saver stays off
    // even though it has a grace time.
    const struct {
        const char* what;
        ProgramOptions options;
        OwnLockState state;
        double lockAt;
    } cases[] = {
        {"--mode lock: at once", Options(WaylandMode::lock, "", false, 0), OwnLockState::waiting, 100},
        {"the saver with --lock-after 30", Options(WaylandMode::saver, "", true, 30), OwnLockState::waiting, 130},
        {"the saver with --lock-after 0", Options(WaylandMode::saver, "", true, 0), OwnLockState::waiting, 100},
        {"the saver with a lock command", Options(WaylandMode::saver, "swaylock -f", true, 30), OwnLockState::off, 0},
        {"the saver alone", Options(WaylandMode::saver, "", false, 0), OwnLockState::off, 0},
        {"the window", Options(WaylandMode::window, "", false, 0), OwnLockState::off, 0},
        {"the background", Options(WaylandMode::background, "", false, 0), OwnLockState::off, 0},
    };
    for (const auto& c : cases) {
        const OwnLock lock = StartOwnLock(c.options, 100);
        EXPECT_EQ(lock.state, c.state) << c.what;
        // WantsOwnLock must agree with StartOwnLock: it is true exactly where the start is not
        // off.
        EXPECT_EQ(WantsOwnLock(c.options), c.state != OwnLockState::off) << c.what;
        // An off lock has no lockAt worth checking, and its deadline is never.
        if (c.state == OwnLockState::off) {
            EXPECT_EQ(NextOwnLockDeadline(lock), never) << c.what;
            continue;
        }
        EXPECT_EQ(lock.lockAt, c.lockAt) << c.what;
        EXPECT_EQ(NextOwnLockDeadline(lock), c.lockAt) << c.what;
    }
}

// What a row expects the loop to do.
constexpr unsigned nothing = 0, asks = 1, takesKeys = 2, drops = 4, unlocks = 8, ends = 16;

// Packs the five action flags into the bits above, so a row names what it expects with one number;
// asks | takesKeys, for example, is 3.
unsigned DidOf(const OwnLockActions& actions) {
    return (actions.askLock ? asks : 0) | (actions.takeKeys ? takesKeys : 0) | (actions.dropSaverSurfaces ? drops : 0) |
           (actions.unlock ? unlocks : 0) | (actions.end ? ends : 0);
}

struct Row {
    const char* what;
    OwnLockState from;
    // Whether the saver's surfaces are already gone; the two locked lockShown rows differ only in
    // this, since the surfaces are dropped once.
    bool saverDropped;
    OwnLockEvent event;
    double now;  // the grace time ends at 30
    OwnLockState to;
    unsigned did;
    // The finished rows expect 1 and the read unlock expects 0.
    int status;  // with ends
    OwnLockOutcome outcome;
};

using S = OwnLockState;
using E = OwnLockEvent;
using N = OwnLockOutcome;
// These lists must name every event and state, or the completeness check below cannot see a pair
// that no row covers.
constexpr E everyEvent[] = {E::tick,      E::input, E::locked, E::finished, E::lockShown, E::passwordAccepted,
                            E::unlockRead};
constexpr S everyState[] = {S::off, S::waiting, S::asked, S::locked, S::unlocking, S::ended};

// Every state against every event; where nothing should happen, the row says so.
const std::vector<Row> rows = {
    {"off: time", S::off, false, E::tick, 40, S::off, nothing, 0, N::none},
    {"off: input is the other lock's", S::off, false, E::input, 10, S::off, nothing, 0, N::none},
    {"off: locked", S::off, false, E::locked, 10, S::off, nothing, 0, N::none},
    {"off: finished", S::off, false, E::finished, 10, S::off, nothing, 0, N::none},
    {"off: shown", S::off, false, E::lockShown, 10, S::off, nothing, 0, N::none},
    {"off: a password", S::off, false, E::passwordAccepted, 10, S::off, nothing, 0, N::none},
    {"off: unlock read", S::off, false, E::unlockRead, 10, S::off, nothing, 0, N::none},

    {"waiting: time passes", S::waiting, false, E::tick, 29.9, S::waiting, nothing, 0, N::none},
    {"waiting: the grace time is over", S::waiting, false, E::tick, 30, S::asked, asks, 0, N::none},
    {"waiting: input before it ends the saver", S::waiting, false, E::input, 29.9, S::ended, ends, 0, N::none},
    {"waiting: input after it locks at once", S::waiting, false, E::input, 30.01, S::asked, asks, 0, N::none},
    {"waiting: locked", S::waiting, false, E::locked, 10, S::waiting, nothing, 0, N::none},
    {"waiting: finished", S::waiting, false, E::finished, 10, S::waiting, nothing, 0, N::none},
    {"waiting: shown", S::waiting, false, E::lockShown, 10, S::waiting, nothing, 0, N::none},
    {"waiting: a password", S::waiting, false, E::passwordAccepted, 10, S::waiting, nothing, 0, N::none},
    {"waiting: unlock read", S::waiting, false, E::unlockRead, 10, S::waiting, nothing, 0, N::none},

    {"asked: time", S::asked, false, E::tick, 40, S::asked, nothing, 0, N::none},
    {"asked: input ends nothing", S::asked, false, E::input, 40, S::asked, nothing, 0, N::none},
    {"asked: locked: keys go to the prompt", S::asked, false, E::locked, 40, S::locked, takesKeys, 0, N::none},
    {"asked: finished: another program's lock", S::asked, false, E::finished, 40, S::ended, ends, 1, N::heldElsewhere},
    {"asked: lock surfaces shown before locked: the saver stays", S::asked, false, E::lockShown, 40, S::asked, nothing,
     0, N::none},
    {"asked: no password before locked", S::asked, false, E::passwordAccepted, 40, S::asked, nothing, 0, N::none},
    {"asked: unlock read", S::asked, false, E::unlockRead, 40, S::asked, nothing, 0, N::none},

    {"locked: time", S::locked, true, E::tick, 40, S::locked, nothing, 0, N::none},
    {"locked: input ends nothing", S::locked, true, E::input, 40, S::locked, nothing, 0, N::none},
    {"locked: locked again", S::locked, true, E::locked, 40, S::locked, nothing, 0, N::none},
    {"locked: finished by the compositor", S::locked, true, E::finished, 40, S::ended, ends, 1, N::lockEnded},
    {"locked: shown: the saver's surfaces go", S::locked, false, E::lockShown, 40, S::locked, drops, 0, N::none},
    {"locked: shown again: once only", S::locked, true, E::lockShown, 40, S::locked, nothing, 0, N::none},
    {"locked: the right password", S::locked, true, E::passwordAccepted, 40, S::unlocking, unlocks, 0, N::none},
    {"locked: unlock read", S::locked, true, E::unlockRead, 40, S::locked, nothing, 0, N::none},

    {"unlocking: time", S::unlocking, true, E::tick, 40, S::unlocking, nothing, 0, N::none},
    {"unlocking: input", S::unlocking, true, E::input, 40, S::unlocking, nothing, 0, N::none},
    {"unlocking: locked", S::unlocking, true, E::locked, 40, S::unlocking, nothing, 0, N::none},
    {"unlocking: finished", S::unlocking, true, E::finished, 40, S::unlocking, nothing, 0, N::none},
    {"unlocking: shown", S::unlocking, true, E::lockShown, 40, S::unlocking, nothing, 0, N::none},
    {"unlocking: a password again", S::unlocking, true, E::passwordAccepted, 40, S::unlocking, nothing, 0, N::none},
    {"unlocking: the compositor read the unlock", S::unlocking, true, E::unlockRead, 40, S::ended, ends, 0, N::none},

    {"ended: time", S::ended, true, E::tick, 40, S::ended, nothing, 0, N::none},
    {"ended: input", S::ended, true, E::input, 40, S::ended, nothing, 0, N::none},
    {"ended: locked", S::ended, true, E::locked, 40, S::ended, nothing, 0, N::none},
    {"ended: finished", S::ended, true, E::finished, 40, S::ended, nothing, 0, N::none},
    {"ended: shown", S::ended, true, E::lockShown, 40, S::ended, nothing, 0, N::none},
    {"ended: a password", S::ended, true, E::passwordAccepted, 40, S::ended, nothing, 0, N::none},
    {"ended: unlock read", S::ended, true, E::unlockRead, 40, S::ended, nothing, 0, N::none},
};

// Each row starts from a fresh lock with lockAt 30 and its own state and saverDropped, then steps
// once. It checks the new state, the actions, the end status and the outcome, and that
// OwnLockHolds is true only when the lock ends in locked.
TEST(OwnLock, EachStateAnswersEachEvent) {
    for (const Row& row : rows) {
        OwnLock lock;
        lock.state = row.from;
        lock.lockAt = 30;
        lock.saverDropped = row.saverDropped;
        const OwnLockActions actions = StepOwnLock(lock, row.event, row.now);
        EXPECT_EQ(lock.state, row.to) << row.what;
        EXPECT_EQ(DidOf(actions), row.did) << row.what;
        EXPECT_EQ(actions.endStatus, row.status) << row.what;
        EXPECT_EQ(actions.outcome, row.outcome) << row.what;
        EXPECT_EQ(OwnLockHolds(lock), lock.state == S::locked) << row.what;
    }
    // Proves the table complete: each of the 6 states with each of the 7 events, 42 pairs, must be
    // the start of some row.
    for (S state : everyState) {
        for (E event : everyEvent) {
            const bool listed = std::any_of(rows.begin(), rows.end(),
                                            [&](const Row& row) { return row.from == state && row.event == event; });
            // The enums are cast to int so that a missing pair prints as two numbers.
            EXPECT_TRUE(listed) << "state " << static_cast<int>(state) << ", event " << static_cast<int>(event);
        }
    }
}

// A whole run: the saver's grace time, the lock, the prompt's right password, the unlock; the loop
// needs to look only while the grace time runs.
TEST(OwnLock, TheSaverLocksAtItsGraceTimeAndEndsWithZeroAfterTheUnlock) {
    // A grace time of 5 from time 0 puts lockAt at 5, so the step at 4.99 does nothing and the
    // step at 5 asks for the lock.
    OwnLock lock = StartOwnLock(Options(WaylandMode::saver, "", true, 5), 0);
    EXPECT_EQ(DidOf(StepOwnLock(lock, E::tick, 4.99)), nothing);
    EXPECT_EQ(DidOf(StepOwnLock(lock, E::tick, 5)), asks);
    // Once the lock is asked for, the loop has no deadline left, and the rest of the run is driven
    // by events alone.
    EXPECT_EQ(NextOwnLockDeadline(lock), never);
    EXPECT_EQ(DidOf(StepOwnLock(lock, E::locked, 5.1)), takesKeys);
    // lockShown after locked drops the saver's surfaces, as the locked rows with saverDropped
    // false expect.
    EXPECT_EQ(DidOf(StepOwnLock(lock, E::lockShown, 5.2)), drops);
    EXPECT_EQ(DidOf(StepOwnLock(lock, E::passwordAccepted, 60)), unlocks);
    // The program ends only after the compositor has read the unlock, and with status 0, unlike
    // the finished cases, which end with 1.
    const OwnLockActions last = StepOwnLock(lock, E::unlockRead, 60.1);
    EXPECT_EQ(DidOf(last), ends);
    EXPECT_EQ(last.endStatus, 0);
}

}  // namespace
