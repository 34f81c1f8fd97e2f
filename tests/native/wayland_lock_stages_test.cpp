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

// The saver's own lock: it yields when the locker takes the seat and takes no input while the
// command runs; it ends with the command.
TEST(LockStages, TheSaverYieldsToItsLockAndEndsWithIt) {
    LockStages stages = StartLockStages(WithLock(0), 0.0);
    NoteLockStarted(stages);
    EXPECT_FALSE(InputEndsSaver(stages));
    EXPECT_TRUE(SeatTakenYields(stages));
    EXPECT_FALSE(SeatTakenYields(stages)) << "once";
    EXPECT_FALSE(InputEndsSaver(stages));
    EXPECT_TRUE(LockSucceededEndsSaver(stages));
}

// A command that only asks for a lock, or locks nothing: the saver goes on as the saver, yields
// when a lock takes the seat, and input that reaches it after the unlock ends it. So does a lock
// that another program starts.
TEST(LockStages, ALockThatComesLaterOrFromElsewhere) {
    LockStages asked = StartLockStages(WithLock(0), 0.0);
    NoteLockStarted(asked);
    EXPECT_FALSE(LockSucceededEndsSaver(asked));
    EXPECT_TRUE(InputEndsSaver(asked));
    EXPECT_FALSE(LockIsDue(asked, 100.0, true)) << "no second lock";
    EXPECT_TRUE(SeatTakenYields(asked));
    EXPECT_TRUE(InputEndsSaver(asked));

    LockStages plain = StartLockStages(ProgramOptions{}, 0.0);
    EXPECT_TRUE(SeatTakenYields(plain));
    EXPECT_TRUE(InputEndsSaver(plain));
}

// A lock command that fails gives the saver back, for good.
TEST(LockStages, AFailedLockGivesTheSaverBack) {
    LockStages stages = StartLockStages(WithLock(0), 0.0);
    NoteLockStarted(stages);
    SeatTakenYields(stages);
    NoteLockFailed(stages);
    EXPECT_EQ(stages.stage, LockStage::saving);
    EXPECT_TRUE(InputEndsSaver(stages));
    EXPECT_FALSE(LockIsDue(stages, 100.0, true));
}

}  // namespace
