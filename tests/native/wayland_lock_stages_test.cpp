#include <gtest/gtest.h>

#include "wayland/lock_stages.h"

namespace {

ProgramOptions WithLock(int32_t after) {
    ProgramOptions options;
    options.mode = WaylandMode::saver;
    options.lockCommand = "swaylock -f";
    options.lockAfterSeconds = after;
    options.hasLockAfter = true;
    return options;
}

// Input ends the saver until its grace time has passed; the lock starts then, once every output
// is covered, and only once.
TEST(LockStages, TheLockStartsAfterTheGraceTimeWhenTheOutputsAreCovered) {
    LockStages stages = StartLockStages(WithLock(30), 100.0);
    EXPECT_TRUE(InputEndsSaver(stages));
    EXPECT_FALSE(LockIsDue(stages, 129.9, true));
    EXPECT_FALSE(LockIsDue(stages, 130.0, false));
    EXPECT_TRUE(LockIsDue(stages, 130.0, true));
    NoteLockStarted(stages);
    EXPECT_FALSE(InputEndsSaver(stages));
    EXPECT_FALSE(LockIsDue(stages, 200.0, true));

    EXPECT_FALSE(LockIsDue(StartLockStages(ProgramOptions{}, 0.0), 100.0, true)) << "no command, no lock";
    EXPECT_TRUE(LockIsDue(StartLockStages(WithLock(0), 5.0), 5.0, true)) << "no grace time: at once";
}

// The saver steps below the locker when the keyboard comes back to it after the locker took the
// seat; not on the first keyboard it gets, nor before the lock.
TEST(LockStages, StepsDownWhenTheLockerHasTakenTheSeat) {
    LockStages stages = StartLockStages(WithLock(0), 0.0);
    EXPECT_FALSE(KeyboardEnterStepsDown(stages));
    NoteLockStarted(stages);
    EXPECT_FALSE(KeyboardEnterStepsDown(stages));
    NoteFocusLeft(stages);
    EXPECT_TRUE(KeyboardEnterStepsDown(stages));
    EXPECT_EQ(stages.stage, LockStage::below);
    EXPECT_FALSE(InputEndsSaver(stages));
    EXPECT_FALSE(FocusLeftEndsSaver(stages));
}

// A lock that fails makes the saver the saver again, for good; a lock started by another program
// ends a saver that has not started its own.
TEST(LockStages, AFailedLockGivesTheSaverBackAndAForeignLockEndsIt) {
    LockStages stages = StartLockStages(WithLock(0), 0.0);
    NoteLockStarted(stages);
    NoteLockFailed(stages);
    EXPECT_TRUE(InputEndsSaver(stages));
    EXPECT_FALSE(LockIsDue(stages, 100.0, true));

    LockStages plain = StartLockStages(ProgramOptions{}, 0.0);
    EXPECT_TRUE(FocusLeftEndsSaver(plain));
    LockStages locking = StartLockStages(WithLock(0), 0.0);
    NoteLockStarted(locking);
    EXPECT_FALSE(FocusLeftEndsSaver(locking));
}

}  // namespace
