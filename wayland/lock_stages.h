#pragma once
#include "linux/program_options.h"

// The saver and the screen lock it starts, as stages. Before the lock, input ends the saver as
// ever. Once the lock command runs, the saver keeps covering every output but takes no input as
// its own; as soon as the locker holds the keyboard (on a compositor that hands it back to the
// saver's surface after the locker's has appeared, as sway 1.7 does), the saver steps below the
// locker and gives up the keyboard. The saver ends when the command ends; a command that fails
// makes it the saver again.
enum class LockStage {
    saving,    // no lock, or its grace time has not passed: input ends the saver
    starting,  // the lock command runs; the saver covers and takes no input
    below,     // the saver is below the locker, without keyboard, drawing nothing
};

struct LockStages {
    LockStage stage = LockStage::saving;
    bool hasLock = false;    // a lock command is still to be started
    double lockAt = 0.0;     // seconds on the steady clock
    bool focusLeft = false;  // while starting: the saver's surfaces lost the seat's focus once
};

LockStages StartLockStages(const ProgramOptions& options, double now);

// True when the lock command is to start now: its time has come and every output is covered.
bool LockIsDue(const LockStages& stages, double now, bool covered);

// True when input ends the saver.
bool InputEndsSaver(const LockStages& stages);

void NoteLockStarted(LockStages& stages);

// The command could not start, or ended with a failure: the saver is the saver again, and starts
// no other lock.
void NoteLockFailed(LockStages& stages);

// The pointer or the keyboard left one of the saver's surfaces.
void NoteFocusLeft(LockStages& stages);

// The seat's focus left the saver's surfaces for good. Before a lock of its own, that is another program
// taking the screen (a lock started elsewhere): true when the saver should end.
bool FocusLeftEndsSaver(LockStages& stages);

// The keyboard came (back) to the saver's surface: true when the saver should now step below the
// locker.
bool KeyboardEnterStepsDown(LockStages& stages);
