#pragma once
#include "linux/program_options.h"

// The saver and screen locks, as stages. Before a lock, input ends the saver as ever. A lock
// takes the seat from the saver (its input inhibitor or session lock sends the pointer or the
// keyboard away): from then on the saver yields. It takes no input as its own, draws nothing, and
// keeps putting itself below the locker's surfaces in the overlay layer, so that it covers the
// desktop until the locker's surfaces are there and never covers them (nor takes their keys)
// afterwards. It ends when its own
// lock command ends (swaylock -f forks once locked) or, for a lock it did not start, when the seat
// comes back to it (the unlock), so that the user finds the desktop. A lock command that fails
// makes it the saver again.
enum class LockStage {
    saving,    // input ends the saver
    starting,  // its lock command runs and has not yet taken the seat: input is the locker's
    yielded,   // a locker holds the seat: the saver is below it, drawing nothing
};

struct LockStages {
    LockStage stage = LockStage::saving;
    bool hasLock = false;      // a lock command is still to be started
    double lockAt = 0.0;       // when, in seconds on the steady clock
    bool commandRuns = false;  // the saver's lock command has started and not yet ended
};

LockStages StartLockStages(const ProgramOptions& options, double now);

// True when the lock command is to start now: its time has come and every output is covered.
bool LockIsDue(const LockStages& stages, double now, bool covered);

// True when input ends the saver.
bool InputEndsSaver(const LockStages& stages);

void NoteLockStarted(LockStages& stages);

// The pointer or the keyboard left the saver for another program's surface. True when the saver
// yields now (it had not yet).
bool SeatTakenYields(LockStages& stages);

// The pointer or the keyboard came back to the saver after it yielded. True when the saver should
// end: the lock that took the seat was not its own command's, and it is over.
bool SeatReturnedEndsSaver(const LockStages& stages);

// The lock command ended with success. True when the saver should end: the locker holds the
// seat. Otherwise it only asked for a lock (as `loginctl lock-session` does) that has not come
// yet, or none came: the saver goes on as the saver, and yields when a locker takes the seat.
bool LockSucceededEndsSaver(LockStages& stages);

// The lock command could not start, or ended with a failure: the saver is the saver again (it
// rises above everything if it had yielded), and starts no other lock.
void NoteLockFailed(LockStages& stages);
