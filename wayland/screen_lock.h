#pragma once
#include "linux/program_options.h"

// The saver beside a screen lock, as one state machine: StepLock takes an event and the facts of
// the moment and says what the saver does, including when it makes its covers anew. It knows no
// Wayland; the loop feeds it and carries out its actions.
//
// What the saver can see of a lock: when it starts its own lock command and when that command
// ends (swaylock -f ends with success only once the screen is locked), where the keyboard's focus
// goes, and whether the compositor shows its surfaces at all (a session lock hides every other
// surface, and a compositor that tells what it shows, wlroots' from 0.16 on, then says that the
// saver's surfaces left their outputs). A focus change has other causes too, so it is only ever a
// hint: it makes the saver step aside (stop drawing and cover the outputs below the surfaces
// already there, the locker's among them), never end. The pointer leaving counts for nothing: a
// compositor hides the cursor with a leave too.
//
// After the grace time the saver never ends on input unless a lock has held the screen since, or
// its own lock command failed; input that reaches it under a lock comes after the unlock. Its lock
// command runs at the grace time unless its own lock is known to hold: another program's surface
// holding the keyboard is no such knowledge, and where that was a lock the command fails and the
// saver stays below it.
enum class LockState {
    saving,       // the animation shows; input before lockAt ends the saver
    lockDue,      // the grace time has passed: the lock command starts once every output shows a picture
    locking,      // its lock command runs and no locker has taken the keyboard yet
    lockAsked,    // the command ended with success before a locker took the keyboard: the lock it
                  // asked for (loginctl lock-session) has until askedUntil to take it
    lockedOwn,    // a locker holds the keyboard while the saver's lock command runs
    lockedOther,  // a lock holds the keyboard that the saver does not wait on (another program's,
                  // or the one its command asked for): the first input after the unlock ends it
    underLock,    // the saver started under a lock: it draws nothing, and ends once the lock has gone
};

enum class LockEvent {
    tick,              // time passed
    input,             // a key, a button, the wheel, or pointer travel beyond the threshold
    keyboardTaken,     // the keyboard left the saver's surfaces for another program's
    keyboardFought,    // the keyboard left a surface of the saver's and came straight back to it: a
                       // locker's input inhibitor fighting for it (sway 1.7), or the compositor
                       // focusing anew for reasons of its own (the loop leaves out the rounds in
                       // which outputs changed, when sway does that)
    keyboardBack,      // the keyboard came back to one of the saver's surfaces
    startedUnseen,     // the saver's surfaces all show, yet the compositor shows none of them, or
                       // the keyboard never came to them
    hidden,            // the compositor stopped showing every one of the saver's surfaces
    shown,             // it shows one of them again
    commandSucceeded,  // its lock command ended with status 0
    commandFailed,     // its lock command could not start, or ended with a failure
};

// The facts of the moment that the decisions depend on.
struct LockFacts {
    double now = 0.0;               // seconds on the steady clock
    bool everyOutputShown = false;  // every output shows a picture of the saver's
    bool keyboardAway = false;      // the seat has a keyboard and its focus is on none of the saver's surfaces
    bool hidden = false;            // the compositor shows none of the saver's surfaces
    bool noKeyboard = false;        // the seat has no keyboard: no focus tells of a lock
};

struct ScreenLock {
    LockState state = LockState::saving;
    double lockAt = 0.0;         // when the grace time ends; infinity when no lock is to come
    double askedUntil = 0.0;     // in lockAsked: when the saver stops waiting for the lock
    bool startedUnseen = false;  // it started under a lock, and ends when that lock goes
    // Standing aside: drawing nothing, its outputs covered in black. The covers are made anew at
    // every tick (tickSeconds) until fastCoversUntil, when a locker's surfaces come; then once a
    // second, for a locker that shows its surfaces later, one output at a time on a loaded
    // machine (a surface that comes after the covers lies below them, and is on top only once
    // covers come after it). Never while the compositor shows none of them (a session lock is on
    // top of everything), and never more than maxCoverRenewals times in one stand, so that
    // nothing can make them anew in a loop.
    bool aside = false;
    double tickSeconds = 0.05;
    double fastCoversUntil = 0.0;
    double nextCovers = 0.0;
    int coverRenewals = 0;
};

// What the saver does after an event.
struct LockActions {
    bool endSaver = false;      // exit with status 0
    bool startCommand = false;  // start the lock command now; its failure to start is commandFailed
    bool stepAside = false;     // stop drawing; black covers below the surfaces there
    bool renewCovers = false;   // make the covers anew now
    bool resumeSaver = false;   // take the keyboard and draw again
    bool tellNoLock = false;    // say that the lock command ended but no lock came
};

// How long a lock command that ended with success has for its lock to take the keyboard.
inline constexpr double askedLockSeconds = 5.0;
inline constexpr int maxCoverRenewals = 100;

ScreenLock StartScreenLock(const ProgramOptions& options, double now);

LockActions StepLock(ScreenLock& lock, LockEvent event, const LockFacts& facts);

// The saver draws the animation unless it stands aside.
bool SaverDraws(const ScreenLock& lock);

// When the loop must step the lock again even if nothing happens (infinity: no need).
double NextLockDeadline(const ScreenLock& lock);
