/*
 * Checks StepLock, the state machine that decides what the saver does around a screen lock. Each
 * call takes a ScreenLock, one event and the facts of the moment: the time, whether every output
 * shows a picture, whether another client holds the keyboard, whether the saver is hidden and
 * whether the seat has no keyboard. It updates the state in place and returns the actions to take.
 * A table drives every state against every event from a hand-set lock, and the later tests run
 * whole sequences from StartScreenLock, also checking SaverDraws and NextLockDeadline, the time by
 * which the caller must step the machine again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "wayland/screen_lock.h"

namespace {

// Infinity stands for a time that never comes: the grace time when there is no lock command or the
// command has already started, and a deadline when nothing is timed.
constexpr double never = std::numeric_limits<double>::infinity();

// Saver-mode options with a lock command whose grace time is after seconds, with hasLockAfter set
// alongside it.
ProgramOptions WithLock(int32_t after) {
    ProgramOptions options;
    options.mode = WaylandMode::saver;
    options.lockCommand = "swaylock -f";
    options.lockAfterSeconds = after;
    options.hasLockAfter = true;
    return options;
}

// What a row expects the saver to do.
constexpr unsigned nothing = 0, ends = 1, starts = 2, stepsAside = 4, rises = 8, tells = 16, renews = 32;

// Folds the six action flags into one mask so a row compares them all in a single EXPECT_EQ; for
// example starting the command, stepping aside and renewing covers give 2 | 4 | 32 = 38.
unsigned DidOf(const LockActions& actions) {
    return (actions.endSaver ? ends : 0) | (actions.startCommand ? starts : 0) | (actions.stepAside ? stepsAside : 0) |
           (actions.resumeSaver ? rises : 0) | (actions.tellNoLock ? tells : 0) | (actions.renewCovers ? renews : 0);
}

// The facts of a row: the time, then what holds of the screen.
constexpr unsigned allShown = 1, keyboardAway = 2, hidden = 4, noKeyboard = 8;
// Unpacks the fact bits in the order LockFacts is initialised; for example At(31, allShown |
// keyboardAway) gives time 31, all shown, keyboard away, not hidden, a keyboard present.
LockFacts At(double now, unsigned facts) {
    return {now, (facts & allShown) != 0, (facts & keyboardAway) != 0, (facts & hidden) != 0,
            (facts & noKeyboard) != 0};
}

// One transition: a starting state and grace time, the event and the facts, then the state and the
// action mask expected after a single StepLock.
struct Row {
    const char* what;
    LockState from;
    double lockAt;  // the grace time ends at 30 unless the row says otherwise
    LockEvent event;
    LockFacts facts;
    LockState to;
    unsigned did;
};

// All ten events and, below, all seven states, which the coverage loop pairs up; a new enumerator
// left out of these lists escapes that loop.
constexpr LockEvent everyEvent[] = {LockEvent::tick,           LockEvent::input,        LockEvent::keyboardTaken,
                                    LockEvent::keyboardFought, LockEvent::keyboardBack, LockEvent::startedUnseen,
                                    LockEvent::hidden,         LockEvent::shown,        LockEvent::commandSucceeded,
                                    LockEvent::commandFailed};
constexpr LockState everyState[] = {LockState::saving,    LockState::lockDue,   LockState::locking,
                                    LockState::lockAsked, LockState::lockedOwn, LockState::lockedOther,
                                    LockState::underLock};
// Whether the saver stands aside when it is in a state, for the rows.
bool AsideIn(LockState state) {
    // The table starts saving and lockDue drawing and every other state standing aside, matching
    // what StepLock would have left behind in each.
    return state != LockState::saving && state != LockState::lockDue;
}

using S = LockState;
using E = LockEvent;
// The calm case: allShown alone, with no keyboard away, nothing hidden and a keyboard on the seat.
const unsigned plain = allShown;  // every output shown, the keyboard on the saver's surfaces

// Every state against every event; where nothing should happen, the row says so. The grace time
// ends at 30 (never, once the command has started); askedUntil is 36; covers are not due unless the
// saver has just stepped aside (nextCovers 1000).
const std::vector<Row> rows = {
    // Saving: before the grace time input ends the saver; from the grace time on it starts the lock.
    {"saving: time passes", S::saving, 30, E::tick, At(10, plain), S::saving, nothing},
    {"saving: the grace time passes", S::saving, 30, E::tick, At(30, plain), S::locking, starts | stepsAside | renews},
    {"saving: the grace time passes, not all shown", S::saving, 30, E::tick, At(31, 0), S::lockDue, nothing},
    {"saving: no lock command, time passes", S::saving, never, E::tick, At(1e6, plain), S::saving, nothing},
    {"saving: input before the grace time", S::saving, 30, E::input, At(29.9, plain), S::saving, ends},
    {"saving: input at the grace time's edge", S::saving, 30, E::input, At(30, plain), S::locking,
     starts | stepsAside | renews},
    {"saving: input just after it, not all shown", S::saving, 30, E::input, At(30.007, 0), S::lockDue, nothing},
    {"saving: no lock command, input any time", S::saving, never, E::input, At(1e6, plain), S::saving, ends},
    {"saving: the keyboard taken is a hint", S::saving, 30, E::keyboardTaken, At(10, allShown | keyboardAway),
     S::lockedOther, stepsAside | renews},
    {"saving: a fight over the keyboard is a hint", S::saving, 30, E::keyboardFought, At(10, plain), S::lockedOther,
     stepsAside | renews},
    {"saving: the keyboard back", S::saving, 30, E::keyboardBack, At(10, plain), S::saving, nothing},
    {"saving: started under a lock", S::saving, 30, E::startedUnseen, At(1, allShown | keyboardAway), S::underLock,
     nothing},
    {"saving: hidden by a session lock: aside, no covers", S::saving, 30, E::hidden, At(10, allShown | hidden),
     S::lockedOther, stepsAside},
    {"saving: shown", S::saving, 30, E::shown, At(10, plain), S::saving, nothing},
    {"saving: no command to succeed", S::saving, 30, E::commandSucceeded, At(10, plain), S::saving, nothing},
    {"saving: no command to fail", S::saving, 30, E::commandFailed, At(10, plain), S::saving, nothing},

    // Due: the command waits for every output to show a picture.
    {"due: still not all shown", S::lockDue, 30, E::tick, At(31, 0), S::lockDue, nothing},
    {"due: all shown now", S::lockDue, 30, E::tick, At(31, plain), S::locking, starts | stepsAside | renews},
    {"due: input, not all shown", S::lockDue, 30, E::input, At(31, 0), S::lockDue, nothing},
    {"due: input, all shown", S::lockDue, 30, E::input, At(31, plain), S::locking, starts | stepsAside | renews},
    {"due: the keyboard taken", S::lockDue, 30, E::keyboardTaken, At(31, keyboardAway), S::lockDue,
     stepsAside | renews},
    {"due: a fight over the keyboard", S::lockDue, 30, E::keyboardFought, At(31, 0), S::lockDue, stepsAside | renews},
    {"due: the keyboard back", S::lockDue, 30, E::keyboardBack, At(31, 0), S::lockDue, nothing},
    {"due: started under a lock", S::lockDue, 30, E::startedUnseen, At(31, keyboardAway), S::underLock, nothing},
    {"due: hidden", S::lockDue, 30, E::hidden, At(31, hidden), S::lockDue, stepsAside},
    {"due: shown", S::lockDue, 30, E::shown, At(31, 0), S::lockDue, nothing},
    {"due: no command to succeed", S::lockDue, 30, E::commandSucceeded, At(31, 0), S::lockDue, nothing},
    {"due: no command to fail", S::lockDue, 30, E::commandFailed, At(31, 0), S::lockDue, nothing},

    // Locking: its command runs.
    {"locking: time passes", S::locking, never, E::tick, At(31, plain), S::locking, nothing},
    {"locking: input ends nothing", S::locking, never, E::input, At(31, plain), S::locking, nothing},
    {"locking: the locker takes the keyboard", S::locking, never, E::keyboardTaken, At(31, allShown | keyboardAway),
     S::lockedOwn, stepsAside | renews},
    {"locking: a fight over the keyboard is its locker's", S::locking, never, E::keyboardFought, At(31, plain),
     S::lockedOwn, stepsAside | renews},
    {"locking: the keyboard back means nothing", S::locking, never, E::keyboardBack, At(31, plain), S::locking,
     nothing},
    {"locking: started unseen comes too late to matter", S::locking, never, E::startedUnseen, At(31, keyboardAway),
     S::locking, nothing},
    {"locking: hidden by its locker's session lock", S::locking, never, E::hidden, At(31, allShown | hidden),
     S::lockedOwn, stepsAside},
    {"locking: shown", S::locking, never, E::shown, At(31, plain), S::locking, nothing},
    {"locking: success under the lock ends the saver", S::locking, never, E::commandSucceeded,
     At(31, allShown | keyboardAway), S::locking, ends},
    {"locking: success while hidden ends the saver", S::locking, never, E::commandSucceeded, At(31, allShown | hidden),
     S::locking, ends},
    {"locking: success with the keyboard here: a lock asked for", S::locking, never, E::commandSucceeded, At(31, plain),
     S::lockAsked, nothing},
    {"locking: success on a seat without a keyboard: the saver stays below", S::locking, never, E::commandSucceeded,
     At(31, allShown | noKeyboard), S::lockedOther, nothing},
    {"locking: failure gives the saver back", S::locking, never, E::commandFailed, At(31, plain), S::saving, rises},
    {"locking: failure while another holds the keyboard", S::locking, never, E::commandFailed,
     At(31, allShown | keyboardAway), S::lockedOther, nothing},
    {"locking: failure while hidden: a lock holds already", S::locking, never, E::commandFailed,
     At(31, allShown | hidden), S::lockedOther, nothing},

    // Asked: the command asked for a lock (loginctl lock-session), which has until 36 to come.
    {"asked: time passes", S::lockAsked, never, E::tick, At(32, plain), S::lockAsked, nothing},
    {"asked: the lock already holds the keyboard", S::lockAsked, never, E::tick, At(32, allShown | keyboardAway),
     S::lockedOther, stepsAside | renews},
    {"asked: no lock in time", S::lockAsked, never, E::tick, At(36, plain), S::saving, rises | tells},
    {"asked: input ends nothing", S::lockAsked, never, E::input, At(32, plain), S::lockAsked, nothing},
    {"asked: the lock takes the keyboard", S::lockAsked, never, E::keyboardTaken, At(32, allShown | keyboardAway),
     S::lockedOther, stepsAside | renews},
    {"asked: a fight over the keyboard is no proof", S::lockAsked, never, E::keyboardFought, At(32, plain),
     S::lockAsked, nothing},
    {"asked: the keyboard back", S::lockAsked, never, E::keyboardBack, At(32, plain), S::lockAsked, nothing},
    {"asked: started unseen", S::lockAsked, never, E::startedUnseen, At(32, plain), S::lockAsked, nothing},
    {"asked: hidden by the session lock", S::lockAsked, never, E::hidden, At(32, allShown | hidden), S::lockedOther,
     stepsAside},
    {"asked: shown", S::lockAsked, never, E::shown, At(32, plain), S::lockAsked, nothing},
    {"asked: no command to succeed", S::lockAsked, never, E::commandSucceeded, At(32, plain), S::lockAsked, nothing},
    {"asked: no command to fail", S::lockAsked, never, E::commandFailed, At(32, plain), S::lockAsked, nothing},

    // Its own lock holds while its command runs.
    {"own lock: time passes", S::lockedOwn, never, E::tick, At(40, allShown | keyboardAway), S::lockedOwn, nothing},
    {"own lock: input ends nothing", S::lockedOwn, never, E::input, At(40, plain), S::lockedOwn, nothing},
    {"own lock: the keyboard taken again: covers below it", S::lockedOwn, never, E::keyboardTaken,
     At(40, allShown | keyboardAway), S::lockedOwn, stepsAside | renews},
    {"own lock: a fight over the keyboard", S::lockedOwn, never, E::keyboardFought, At(40, allShown), S::lockedOwn,
     nothing},
    {"own lock: the keyboard back", S::lockedOwn, never, E::keyboardBack, At(40, plain), S::lockedOwn, nothing},
    {"own lock: started unseen", S::lockedOwn, never, E::startedUnseen, At(40, keyboardAway), S::lockedOwn, nothing},
    {"own lock: hidden", S::lockedOwn, never, E::hidden, At(40, allShown | hidden), S::lockedOwn, nothing},
    {"own lock: shown", S::lockedOwn, never, E::shown, At(40, plain), S::lockedOwn, nothing},
    {"own lock: its command ends", S::lockedOwn, never, E::commandSucceeded, At(40, allShown | keyboardAway),
     S::lockedOwn, ends},
    {"own lock: its command fails", S::lockedOwn, never, E::commandFailed, At(40, plain), S::saving, rises},
    {"own lock: its command fails below another lock", S::lockedOwn, never, E::commandFailed, At(40, allShown | hidden),
     S::lockedOther, nothing},

    // Another program's lock, or one that may be.
    {"another's lock: time passes", S::lockedOther, 30, E::tick, At(20, allShown | keyboardAway), S::lockedOther,
     nothing},
    {"another's lock: the saver's own lock still starts on time", S::lockedOther, 30, E::tick,
     At(30, allShown | keyboardAway), S::locking, starts | stepsAside | renews},
    {"another's lock: input after the unlock ends the saver", S::lockedOther, 30, E::input, At(20, plain),
     S::lockedOther, ends},
    {"another's lock: the keyboard taken again", S::lockedOther, 30, E::keyboardTaken, At(20, allShown | keyboardAway),
     S::lockedOther, stepsAside | renews},
    {"another's lock: a fight over the keyboard", S::lockedOther, 30, E::keyboardFought, At(20, plain), S::lockedOther,
     nothing},
    {"another's lock: the keyboard back alone ends nothing", S::lockedOther, 30, E::keyboardBack, At(20, plain),
     S::lockedOther, nothing},
    {"another's lock: started unseen", S::lockedOther, 30, E::startedUnseen, At(20, keyboardAway), S::lockedOther,
     nothing},
    {"another's lock: hidden", S::lockedOther, 30, E::hidden, At(20, allShown | hidden), S::lockedOther, nothing},
    {"another's lock: shown again: the first input will end it", S::lockedOther, 30, E::shown, At(20, allShown),
     S::lockedOther, nothing},
    {"another's lock: no command to succeed", S::lockedOther, 30, E::commandSucceeded, At(20, plain), S::lockedOther,
     nothing},
    {"another's lock: no command to fail", S::lockedOther, 30, E::commandFailed, At(20, plain), S::lockedOther,
     nothing},

    // Started under a lock: it draws nothing and ends with the unlock.
    {"under a lock: time passes", S::underLock, 30, E::tick, At(20, allShown | keyboardAway), S::underLock, nothing},
    {"under a lock: the grace time runs the lock command all the same", S::underLock, 30, E::tick,
     At(30, allShown | keyboardAway), S::locking, starts | stepsAside | renews},
    {"under a lock: input after the unlock", S::underLock, 30, E::input, At(100, plain), S::underLock, ends},
    {"under a lock: the keyboard taken", S::underLock, 30, E::keyboardTaken, At(20, allShown | keyboardAway),
     S::underLock, nothing},
    {"under a lock: a fight over the keyboard", S::underLock, 30, E::keyboardFought, At(20, allShown), S::underLock,
     nothing},
    {"under a lock: the keyboard comes: the lock went", S::underLock, 30, E::keyboardBack, At(20, plain), S::underLock,
     ends},
    {"under a lock: started unseen again", S::underLock, 30, E::startedUnseen, At(20, keyboardAway), S::underLock,
     nothing},
    {"under a lock: hidden", S::underLock, 30, E::hidden, At(20, allShown | hidden), S::underLock, nothing},
    {"under a lock: shown: the session lock went", S::underLock, 30, E::shown, At(20, allShown), S::underLock, ends},
    {"under a lock: no command to succeed", S::underLock, 30, E::commandSucceeded, At(20, plain), S::underLock,
     nothing},
    {"under a lock: no command to fail", S::underLock, 30, E::commandFailed, At(20, plain), S::underLock, nothing},
};

// Each row builds a fresh ScreenLock by hand rather than through StartScreenLock, so it tests
// exactly one step from a known state. The loop below then requires every state and event pair to
// appear.
TEST(ScreenLock, EachStateAnswersEachEvent) {
    for (const Row& row : rows) {
        ScreenLock lock;
        lock.state = row.from;
        // The grace time comes from the row: 30, or never once the command has started or when
        // there is none.
        lock.lockAt = row.lockAt;
        lock.askedUntil = 36;
        lock.aside = AsideIn(row.from);
        // Only underLock is entered by starting unseen, so the flag is set for that state alone.
        lock.startedUnseen = row.from == S::underLock;
        // The highest time in any row whose state stands aside is 100, so covers never come due
        // from the clock here, and any renews in a row comes from the event itself.
        lock.nextCovers = 1000;
        // StepLock changes lock in place and returns the actions; the state is read back from lock
        // afterwards.
        const LockActions actions = StepLock(lock, row.event, row.facts);
        EXPECT_EQ(lock.state, row.to) << row.what;
        EXPECT_EQ(DidOf(actions), row.did) << row.what;
    }
    // The table leaves no pair of state and event out.
    for (LockState state : everyState) {
        for (LockEvent event : everyEvent) {
            // At least one row must start from the pair; duplicates are allowed, and 7 × 10 = 70
            // pairs are checked.
            const bool listed = std::any_of(rows.begin(), rows.end(),
                                            [&](const Row& row) { return row.from == state && row.event == event; });
            // The enums are printed as numbers so a missing pair can be told apart in the failure
            // message.
            EXPECT_TRUE(listed) << "state " << static_cast<int>(state) << ", event " << static_cast<int>(event);
        }
    }
}

// The findings that lost the lock, as whole runs of events.
TEST(ScreenLock, AHiddenCursorOrAFocusHintNeverTurnsTheLockOff) {
    // A pointer leave is no event at all; a keyboard hint before the grace time makes the saver
    // step aside, and its lock still starts at the grace time, after which input ends nothing
    // until the command has told.
    ScreenLock lock = StartScreenLock(WithLock(6), 0.0);
    // The keyboard is taken at 2, before the grace time of 6, so the saver stands aside as if
    // another program locked. Its own command still starts at 6, input at 7 ends nothing while the
    // command runs, and success with the keyboard away ends the saver and does nothing else.
    StepLock(lock, LockEvent::keyboardTaken, At(2, allShown | keyboardAway));
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, At(6, allShown | keyboardAway))) & starts, starts);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::input, At(7, allShown))) & ends, nothing);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::commandSucceeded, At(8, allShown | keyboardAway))), ends);
}

// With no grace time the first tick starts the command. Success with the keyboard still on the
// saver leaves it waiting for a lock; renews is masked out because covers may fall due during that
// wait. The wait lasts askedLockSeconds from the success at 0.1, after which the saver rises and
// says no lock came.
TEST(ScreenLock, ALockCommandThatLocksNothingIsToldAndGivesTheSaverBack) {
    ScreenLock lock = StartScreenLock(WithLock(0), 0.0);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, At(0, plain))), starts | stepsAside | renews);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::commandSucceeded, At(0.1, plain))) & ~renews, nothing);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::input, At(1, plain))) & ~renews, nothing);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, At(0.1 + askedLockSeconds, plain))), rises | tells);
    // The grace time is spent once the command has run, so a tick much later starts nothing.
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, At(1e4, plain))), nothing) << "one lock, never a second";
    // Back in the plain saver, input ends it again.
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::input, At(1e4, plain))), ends);
}

// sway 1.10: another program's session lock hides the saver; it makes no covers under it, ends on
// no key while hidden, and the first input after the compositor shows it again ends it.
TEST(ScreenLock, ASessionLockOverTheSaverCostsNoSurfacesAndTakesNoKey) {
    // Hiding at 2 makes the saver stand aside with no covers renewed. Ticks every 0.05 up to 10
    // then do nothing, so no surfaces are made under the lock.
    ScreenLock lock = StartScreenLock(WithLock(60), 0.0);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::hidden, At(2, allShown | hidden))), stepsAside);
    for (double t = 2; t < 10; t += 0.05) {
        EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, At(t, allShown | hidden))), nothing) << t;
    }
    // Nothing else is timed while hidden, so the next deadline is the grace time, 0 + 60.
    EXPECT_EQ(NextLockDeadline(lock), 60.0);
    // Being shown again ends nothing by itself; the input that follows at 13 does.
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::shown, At(12, allShown))), nothing);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::input, At(13, plain))), ends);
}

// sway 1.10: a saver started under a session lock draws nothing; at the grace time its lock
// command runs and fails against the lock there; it stays below and ends when the lock goes.
TEST(ScreenLock, ASaverStartedUnderASessionLockEndsWithTheUnlock) {
    // Starting unseen while hidden puts the saver under a lock, where it draws nothing. At the
    // grace time of 1 its command starts, with no covers renewed because it is hidden.
    ScreenLock lock = StartScreenLock(WithLock(1), 0.0);
    StepLock(lock, LockEvent::startedUnseen, At(0.1, allShown | hidden));
    EXPECT_FALSE(SaverDraws(lock));
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, At(1, allShown | hidden))), starts | stepsAside);
    // The command fails while hidden. Unlike a plain locking row, which goes to lockedOther, a
    // saver that started unseen goes back to underLock.
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::commandFailed, At(1.2, allShown | hidden))), nothing);
    EXPECT_EQ(lock.state, LockState::underLock);
    // The grace time is spent, so a tick at 100 tries nothing again.
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, At(100, allShown | hidden))), nothing) << "no second try";
    // Being shown means the session lock went, so the saver ends.
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::shown, At(101, allShown))), ends);
}

// sway 1.7: a launcher's surface holding the keyboard when the saver starts is no lock: the lock
// command still runs at the grace time.
TEST(ScreenLock, ASurfaceHoldingTheKeyboardAtTheStartIsNoLock) {
    // Started unseen with the keyboard away but not hidden; the grace time at 2 still starts the
    // command, and input at 3 during the run ends nothing.
    ScreenLock lock = StartScreenLock(WithLock(2), 0.0);
    StepLock(lock, LockEvent::startedUnseen, At(0.1, allShown | keyboardAway));
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::tick, At(2, allShown | keyboardAway))) & starts, starts);
    EXPECT_EQ(DidOf(StepLock(lock, LockEvent::input, At(3, allShown | keyboardAway))) & ends, nothing);
}

// However often the keyboard is taken and given back, the covers are made anew a bounded number of
// times in one stand.
TEST(ScreenLock, CoversAreNeverMadeAnewInALoop) {
    // A grace time of 1000 keeps the command out of the run, which ends before 500. Each step
    // picks keyboardTaken or tick by the parity of the truncated hundredths of t, giving about
    // 49,900 steps. The count must equal maxCoverRenewals exactly, so the cap is both reached and
    // never passed.
    ScreenLock lock = StartScreenLock(WithLock(1000), 0.0);
    int renewed = 0;
    for (double t = 1; t < 500; t += 0.01) {
        const LockEvent event = static_cast<int>(t * 100) % 2 == 0 ? LockEvent::keyboardTaken : LockEvent::tick;
        if (StepLock(lock, event, At(t, plain)).renewCovers) ++renewed;
    }
    EXPECT_EQ(renewed, maxCoverRenewals);
}

// Started at 100 with a grace time of 30, the first deadline is 130 and the saver draws; with no
// lock command there is no deadline at all.
TEST(ScreenLock, TheLoopLooksAgainWhenTimeAloneChangesSomething) {
    ScreenLock lock = StartScreenLock(WithLock(30), 100.0);
    EXPECT_EQ(NextLockDeadline(lock), 130.0);
    EXPECT_TRUE(SaverDraws(lock));
    EXPECT_EQ(NextLockDeadline(StartScreenLock(ProgramOptions{}, 100.0)), never);
    // At 130 the command starts and the saver stops drawing, so the next deadline is pulled in for
    // the cover renewal.
    StepLock(lock, LockEvent::tick, At(130, plain));
    EXPECT_FALSE(SaverDraws(lock));
    EXPECT_LT(NextLockDeadline(lock), 131.0) << "the covers are made anew at the next tick";
    // The locker takes the keyboard at 130.1; the ticks to 140 must still leave a deadline within
    // about a second.
    StepLock(lock, LockEvent::keyboardTaken, At(130.1, allShown | keyboardAway));
    for (double t = 130.1; t < 140; t += 0.05) StepLock(lock, LockEvent::tick, At(t, allShown | keyboardAway));
    EXPECT_LE(NextLockDeadline(lock), 141.0) << "a locker's surfaces that come late still come on top";
    // After ticks up to 400 no deadline is left, so only an event can step the machine again.
    for (double t = 140; t < 400; t += 0.05) StepLock(lock, LockEvent::tick, At(t, allShown | keyboardAway));
    EXPECT_EQ(NextLockDeadline(lock), never) << "the command's end wakes the loop";
    StepLock(lock, LockEvent::commandSucceeded, At(401, allShown));
}

}  // namespace
