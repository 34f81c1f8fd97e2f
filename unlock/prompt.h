#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "unlock/password_buffer.h"

// The password prompt over the lock screen, as one state machine with no drawing and no PAM:
// StepPrompt takes an event, edits the typed password and says what the caller does next (start
// a check, unlock, draw the prompt again).
//
// It is hidden until a key comes. What it shows, so that a person tells at a glance:
//   typing    the password is being typed (the number of characters, never which)
//   checking  the password is being checked
//   wrong     the last password was wrong
//   error     the check could not answer (its reason is shown)
// and beside each of them whether Caps Lock is on.
//
// Keys typed while a check runs are taken for the next try: the check took the password it
// checks, so what is typed meanwhile (a person who saw a typo starts again at once) fills the
// emptied buffer, and Backspace, Escape and Ctrl+U work on it. Enter during a check does nothing:
// one check runs at a time, and what was typed waits for the next Enter.
//
// The prompt hides after promptHideSeconds without input, never while a check runs; hiding
// forgets what was typed.
enum class PromptShows { hidden, typing, checking, wrong, error };

inline constexpr double promptHideSeconds = 10.0;

struct Prompt {
    PromptShows shows = PromptShows::hidden;
    size_t characters = 0;  // characters typed, as the buffer holds them
    bool capsLock = false;
    std::string reason;      // with error: the check's one-line reason
    double lastInput = 0.0;  // seconds on the steady clock: the last key or check result
};

enum class PromptEventKind {
    text,           // `text`: the UTF-8 text of a key
    backspace,      // remove the last character
    clear,          // Escape, Ctrl+U: remove everything typed
    enter,          // Return, KP_Enter: check what was typed
    otherKey,       // any other key: shows the prompt
    capsLock,       // `on`: Caps Lock's state changed
    checkAccepted,  // the check's answers
    checkRefused,
    checkFailed,  // `text`: the reason
    tick,         // time passed
};

struct PromptEvent {
    PromptEventKind kind = PromptEventKind::tick;
    std::string_view text;  // with text and checkFailed
    bool on = false;        // with capsLock
};

struct PromptActions {
    bool startCheck = false;  // start a check of the buffer's password (the check takes it)
    bool unlock = false;      // the password was right: unlock and end
    bool redraw = false;      // what the prompt shows has changed
};

PromptActions StepPrompt(Prompt& prompt, PasswordBuffer& password, const PromptEvent& event, double now);

// When the loop must call StepPrompt with a tick even if nothing happens (infinity: no need).
double NextPromptDeadline(const Prompt& prompt);

// A key as xkb gives it (its keysym, the UTF-8 text of xkb_state_key_get_utf8, whether Ctrl is
// held) as an event of the prompt. Text that holds a control character is no text.
PromptEvent PromptEventForKey(uint32_t keysym, std::string_view utf8, bool ctrl);
