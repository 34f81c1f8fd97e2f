#pragma once
#include "linux/program_options.h"

// The saver and screen locks, as stages. Before a lock, input ends the saver as ever. A lock
// takes the seat from the saver (its input inhibitor or session lock sends the pointer or the
// keyboard away): from then on the saver yields. It draws nothing and keeps covering every output
// with black covers made anew at every tick: a new one goes below the surfaces already on the
// overlay layer, the locker's among them once they are there, and the old one goes once the new
// one shows. So the desktop never shows, and the locker's surfaces are on top (and get the keys)
// a tick after they come. While its own lock command runs the saver takes no input as its own;
// it ends when the command ends under the lock (swaylock -f forks once locked). After a lock that
// it did not start, or that only asked for a lock and returned (loginctl lock-session), input
// that reaches the saver again (after the unlock) ends it. A lock command that fails makes it the
// saver again.
enum class LockStage {
    saving,    // input ends the saver
    starting,  // its lock command runs and has not yet taken the seat
    yielded,   // a locker took the seat: the saver covers below it, drawing nothing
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

// True when input ends the saver: as the saver, or once it yielded to a lock it does not wait on.
bool InputEndsSaver(const LockStages& stages);

void NoteLockStarted(LockStages& stages);

// The pointer or the keyboard left the saver for another program's surface. True when the saver
// yields now (it had not yet).
bool SeatTakenYields(LockStages& stages);

// The lock command ended with success. True when the saver should end: a locker holds the seat.
// Otherwise the command only asked for a lock that has not come yet, or none came: the saver goes
// on, and yields when a locker takes the seat.
bool LockSucceededEndsSaver(LockStages& stages);

// The lock command could not start, or ended with a failure: the saver is the saver again (it
// draws again and takes the keyboard if it had yielded), and starts no other lock.
void NoteLockFailed(LockStages& stages);
