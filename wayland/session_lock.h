#pragma once
#include "linux/program_options.h"

// The program as the session's own lock (ext-session-lock-v1), as one state machine: StepOwnLock
// takes an event and the time and says what the loop does. It knows no Wayland.
//
// `--mode lock` asks for the lock at once; `--mode saver --lock-after SECONDS` without a lock
// command shows the saver and asks for it once the grace time is over (input before then ends the
// saver; input from then on asks for the lock at once, as a key read a moment after the grace time
// would otherwise end a saver that should lock). With the request the program makes a lock
// surface for every output (the animation goes on where the saver showed it), so that the
// compositor has them to show with its first locked frame; once it says `locked`, keys go to the
// password prompt, and the saver's own surfaces go once every lock surface shows. The right password unlocks: the lock
// is destroyed with unlock_and_destroy and the program ends with 0 once the compositor has read that. A compositor that
// answers the request with `finished` alone holds another program's lock: one line, status 1, no second try.
enum class OwnLockState {
    off,        // no lock of its own: the window, the background, the saver without --lock-after
                // or with a lock command
    waiting,    // the saver shows until lockAt
    asked,      // the lock was asked for: the compositor's locked or finished is awaited
    locked,     // the session is locked by this program: keys go to the password prompt
    unlocking,  // the lock was given up (unlock_and_destroy): the program ends once the compositor
                // has read that
    ended,      // the program ends (endStatus)
};

enum class OwnLockEvent {
    tick,              // time passed
    input,             // a key, a button, the wheel, or pointer travel of the saver's
    locked,            // the compositor locked the session for this program
    finished,          // the compositor ended the lock, or refused it
    lockShown,         // every output has a lock surface of this program's with a picture
    passwordAccepted,  // the password check said yes
    unlockRead,        // the compositor answered a sync sent after unlock_and_destroy
};

struct OwnLock {
    OwnLockState state = OwnLockState::off;
    double lockAt = 0.0;        // in waiting: when the lock is asked for
    bool saverDropped = false;  // the saver's surfaces have gone for the lock surfaces
};

enum class OwnLockOutcome {
    none,
    heldElsewhere,  // another program holds the session's lock: the program ends with 1
    lockEnded,      // the compositor ended this program's lock without an unlock: it ends with 1
};

struct OwnLockActions {
    bool askLock = false;            // ext_session_lock_manager_v1.lock now, and a lock surface on
                                     // every output from now on
    bool takeKeys = false;           // keys go to the password prompt
    bool dropSaverSurfaces = false;  // the saver's own layer surfaces go
    bool unlock = false;             // unlock_and_destroy, then a sync whose answer is unlockRead
    bool end = false;                // end the program with endStatus
    int endStatus = 0;
    OwnLockOutcome outcome = OwnLockOutcome::none;
};

// The lock that the options ask of the program, and when: `off` where they ask for none.
OwnLock StartOwnLock(const ProgramOptions& options, double now);

// Whether the options make the program its own lock, so that it needs ext-session-lock-v1 and a
// PAM service file before it shows anything.
bool WantsOwnLock(const ProgramOptions& options);

OwnLockActions StepOwnLock(OwnLock& lock, OwnLockEvent event, double now);

// The session is locked by this program (keys go to the prompt).
bool OwnLockHolds(const OwnLock& lock);

// When the loop must step the lock again even if nothing happens (infinity: no need).
double NextOwnLockDeadline(const OwnLock& lock);
