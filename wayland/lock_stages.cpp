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
    return stages.stage == LockStage::saving;
}

void NoteLockStarted(LockStages& stages) {
    stages.stage = LockStage::starting;
    stages.hasLock = false;
    stages.focusLeft = false;
}

void NoteLockFailed(LockStages& stages) {
    stages.stage = LockStage::saving;
    stages.hasLock = false;
}

void NoteFocusLeft(LockStages& stages) {
    if (stages.stage == LockStage::starting) stages.focusLeft = true;
}

bool FocusLeftEndsSaver(LockStages& stages) {
    NoteFocusLeft(stages);
    return stages.stage == LockStage::saving;
}

bool KeyboardEnterStepsDown(LockStages& stages) {
    if (stages.stage != LockStage::starting || !stages.focusLeft) return false;
    stages.stage = LockStage::below;
    return true;
}
