/*
 * Moves the saver through saving, starting and yielded as its lock command starts, a locker takes
 * the seat and the command succeeds or fails. hasLock and commandRuns ride alongside: once a start
 * or a failure clears hasLock, LockIsDue stays false, and input ends a yielded saver only while no
 * command of its own runs.
 */
#include "wayland/lock_stages.h"

LockStages StartLockStages(const ProgramOptions& options, double now) {
    LockStages stages;
    stages.hasLock = !options.lockCommand.empty();
    stages.lockAt = now + options.lockAfterSeconds;
    return stages;
}

bool LockIsDue(const LockStages& stages, double now, bool covered) {
    return stages.stage == LockStage::saving && stages.hasLock && covered && now >= stages.lockAt;
}

bool InputEndsSaver(const LockStages& stages) {
    return stages.stage == LockStage::saving || (stages.stage == LockStage::yielded && !stages.commandRuns);
}

void NoteLockStarted(LockStages& stages) {
    stages.stage = LockStage::starting;
    // Cleared so that LockIsDue stays false even after the stage returns to saving.
    stages.hasLock = false;
    stages.commandRuns = true;
}

bool SeatTakenYields(LockStages& stages) {
    if (stages.stage == LockStage::yielded) return false;
    stages.stage = LockStage::yielded;
    return true;
}

bool LockSucceededEndsSaver(LockStages& stages) {
    stages.commandRuns = false;
    // Success while yielded means a locker holds the seat. Otherwise the stage goes back to
    // saving, where a later SeatTakenYields can still yield.
    if (stages.stage == LockStage::yielded) return true;
    stages.stage = LockStage::saving;
    return false;
}

void NoteLockFailed(LockStages& stages) {
    stages.stage = LockStage::saving;
    stages.hasLock = false;
    stages.commandRuns = false;
}
