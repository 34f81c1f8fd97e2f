/*
 * Tests the prompt's state machine: StepPrompt takes one event and its time in seconds, edits the
 * PasswordBuffer, and returns the actions the lock screen must take (start a check, unlock,
 * redraw). PromptRun replays a list of steps the way the lock screen would, handing over the typed
 * password whenever a check is asked for, so each case can compare the final state, the buffer and
 * the passwords checked. Other tests cover the hide deadline the event loop waits on, and how xkb
 * keysyms, their UTF-8 and Ctrl become events.
 */
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cmath>
#include <string>
#include <vector>

#include "unlock/prompt.h"

namespace {

using Kind = PromptEventKind;

// The time is in seconds on the same clock for every step; steps built without a time all sit at
// 0, so they never reach the hide time between them.
struct Step {
    PromptEvent event;
    double at = 0.0;
};

// The third field is the Caps Lock state, which only a capsLock event reads, so every other
// builder passes false.
Step Text(std::string_view text, double at = 0.0) {
    return {{Kind::text, text, false}, at};
}
Step Key(Kind kind, double at = 0.0) {
    return {{kind, {}, false}, at};
}
// Always at time 0, so a Caps step never moves the clock that the hide time is measured from.
Step Caps(bool on) {
    return {{Kind::capsLock, {}, on}, 0.0};
}
// The reason is what an error state shows; the cases use text rather than a real PAM message.
Step Failed(std::string_view reason, double at = 0.0) {
    return {{Kind::checkFailed, reason, false}, at};
}
// Time passing with no input, the only event that hides the prompt.
Step Tick(double at) {
    return {{Kind::tick, {}, false}, at};
}

// The prompt as the lock screen runs it: a started check takes the buffer's password (as
// StartPasswordCheck does), which is recorded here.
struct PromptRun {
    Prompt prompt;
    PasswordBuffer password;
    std::vector<std::string> checked;  // the passwords of the checks started, in order
    bool unlocked = false;
    // The actions of the most recent step only, so the redraw tests judge the last step of each
    // case.
    PromptActions last;

    // Play may be called again on the same run and continues from its state. On startCheck the
    // view is copied before ClearPassword, because the clear zeroes the bytes in place and a view
    // read afterwards would show nothing.
    void Play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            last = StepPrompt(prompt, password, step.event, step.at);
            if (last.startCheck) {
                checked.emplace_back(PasswordView(password));
                ClearPassword(password);
            }
            // Unlock sticks once any step asks for it, so a later step cannot hide an unlock that
            // already happened.
            unlocked = unlocked || last.unlock;
        }
    }
};

// The expected state after all the steps; unlocked defaults to false, so only the two accepted
// cases set it.
struct Case {
    const char* name;
    std::vector<Step> steps;
    PromptShows shows;
    std::string typed;                 // the buffer's text at the end
    std::vector<std::string> checked;  // the checks started
    bool unlocked = false;
};

TEST(UnlockPrompt, EventSequences) {
    // Shared steps at time 0, used where the hide time plays no part.
    const Step enter = Key(Kind::enter);
    const Step refused = Key(Kind::checkRefused);
    const Step accepted = Key(Kind::checkAccepted);
    // Example, "keys during a check": a, Enter starts a check of "a" and empties the buffer; b, c,
    // Backspace, d leave "bd" as the next try, while the state stays checking.
    const Case cases[] = {
        {"hidden until a key", {Tick(5)}, PromptShows::hidden, "", {}},
        {"the first key shows the prompt and is taken", {Text("a")}, PromptShows::typing, "a", {}},
        {"a key without text shows the prompt", {Key(Kind::otherKey)}, PromptShows::typing, "", {}},
        {"Escape shows the prompt", {Key(Kind::clear)}, PromptShows::typing, "", {}},
        {"Enter with nothing typed only shows the prompt", {enter, enter}, PromptShows::typing, "", {}},
        {"Backspace removes the last character",
         {Text("a"), Text("b"), Text("c"), Key(Kind::backspace)},
         PromptShows::typing,
         "ab",
         {}},
        {"Backspace on nothing does nothing", {Key(Kind::backspace), Text("a")}, PromptShows::typing, "a", {}},
        {"clear (Escape, Ctrl+U) removes everything",
         {Text("a"), Text("b"), Key(Kind::clear)},
         PromptShows::typing,
         "",
         {}},
        {"Enter checks what was typed", {Text("a"), Text("b"), enter}, PromptShows::checking, "", {"ab"}},
        {"a refusal shows the wrong password", {Text("a"), enter, refused}, PromptShows::wrong, "", {"a"}},
        {"typing after a refusal is a new try",
         {Text("a"), enter, refused, Text("b")},
         PromptShows::typing,
         "b",
         {"a"}},
        {"Enter or a key that types nothing leaves the refusal shown",
         {Text("a"), enter, refused, enter, Key(Kind::otherKey), Key(Kind::backspace), Key(Kind::clear)},
         PromptShows::wrong,
         "",
         {"a"}},
        {"a failed check shows its reason",
         {Text("a"), enter, Failed("PAM has no service file")},
         PromptShows::error,
         "",
         {"a"}},
        {"the right password unlocks", {Text("a"), enter, accepted}, PromptShows::checking, "", {"a"}, true},
        {"keys during a check are the next try",
         {Text("a"), enter, Text("b"), Text("c"), Key(Kind::backspace), Text("d")},
         PromptShows::checking,
         "bd",
         {"a"}},
        {"Enter during a check starts no second check",
         {Text("a"), enter, Text("b"), enter},
         PromptShows::checking,
         "b",
         {"a"}},
        {"the next try keeps through a refusal and is checked on Enter",
         {Text("a"), enter, Text("b"), refused, enter},
         PromptShows::checking,
         "",
         {"a", "b"}},
        {"clear during a check empties the next try",
         {Text("a"), enter, Text("b"), Key(Kind::clear), refused},
         PromptShows::wrong,
         "",
         {"a"}},
        {"an unlock forgets the next try",
         {Text("a"), enter, Text("b"), accepted},
         PromptShows::checking,
         "",
         {"a"},
         true},
        {"answers with no check running count for nothing",
         {accepted, Text("a"), refused, Failed("x")},
         PromptShows::typing,
         "a",
         {}},
        {"a second answer after the first counts for nothing",
         {Text("a"), enter, refused, accepted},
         PromptShows::wrong,
         "",
         {"a"}},
        {"shows until the hide time has passed", {Text("a", 0), Tick(9.9)}, PromptShows::typing, "a", {}},
        {"hides after the hide time and forgets what was typed", {Text("a", 0), Tick(10)}, PromptShows::hidden, "", {}},
        {"each key starts the hide time anew",
         {Text("a", 0), Key(Kind::otherKey, 8), Tick(17)},
         PromptShows::typing,
         "a",
         {}},
        {"never hides while a check runs",
         {Text("a", 0), Key(Kind::enter, 1), Tick(100)},
         PromptShows::checking,
         "",
         {"a"}},
        {"an answer starts the hide time anew",
         {Text("a", 0), Key(Kind::enter, 1), Step{{Kind::checkRefused, {}, false}, 8}, Tick(17.5)},
         PromptShows::wrong,
         "",
         {"a"}},
        {"a hidden refusal is gone: the next key types",
         {Text("a", 0), Key(Kind::enter, 1), Step{{Kind::checkRefused, {}, false}, 2}, Tick(12), Text("b", 13)},
         PromptShows::typing,
         "b",
         {"a"}},
    };
    // Each case starts from a fresh run: hidden, empty buffer, nothing checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromptRun run;
        run.Play(c.steps);
        EXPECT_EQ(run.prompt.shows, c.shows);
        EXPECT_EQ(PasswordView(run.password), c.typed);
        // The count the prompt draws must match the buffer after every sequence, including hides,
        // clears and checks that emptied it.
        EXPECT_EQ(run.prompt.characters, PasswordCharacters(run.password));
        EXPECT_EQ(run.checked, c.checked);
        EXPECT_EQ(run.unlocked, c.unlocked);
    }
}

// The reason set by a failed check lasts only until the next key that types.
TEST(UnlockPrompt, ErrorShowsTheReasonUntilTheNextTry) {
    PromptRun run;
    run.Play({Text("a"), Key(Kind::enter), Failed("PAM refuses the account: Permission denied")});
    EXPECT_EQ(run.prompt.reason, "PAM refuses the account: Permission denied");
    // Play continues the same run, so this key follows the error and starts a new try.
    run.Play({Text("b")});
    EXPECT_EQ(run.prompt.shows, PromptShows::typing);
    EXPECT_EQ(run.prompt.reason, "");
    // This Enter checks "b"; an empty reason from the failure must still leave a non-empty reason
    // on the prompt.
    run.Play({Key(Kind::enter), Failed("")});
    EXPECT_EQ(run.prompt.shows, PromptShows::error);
    EXPECT_FALSE(run.prompt.reason.empty()) << "an error without a reason still says something";
}

// Caps Lock is a flag beside every state: it changes nothing else, and shows with the prompt.
TEST(UnlockPrompt, CapsLockIsAFlagBesideTheState) {
    // The flag is taken even while hidden, so the first key already shows it correctly.
    PromptRun run;
    run.Play({Caps(true)});
    EXPECT_TRUE(run.prompt.capsLock);
    EXPECT_EQ(run.prompt.shows, PromptShows::hidden);
    EXPECT_FALSE(run.last.redraw) << "nothing shows yet";
    run.Play({Text("A")});
    EXPECT_TRUE(run.prompt.capsLock);
    // Both steps go in one Play, so last.redraw belongs to the Caps Lock change, made while
    // checking is shown.
    run.Play({Key(Kind::enter), Caps(false)});
    EXPECT_FALSE(run.prompt.capsLock);
    EXPECT_EQ(run.prompt.shows, PromptShows::checking);
    EXPECT_TRUE(run.last.redraw);
    // The Caps state never alters the text: the check gets exactly the "A" that was typed.
    EXPECT_EQ(run.checked, std::vector<std::string>{"A"});
}

// The caller draws again exactly when the look changes: every edit, every state change, Caps
// Lock while shown; not for a key that changes nothing or time that hides nothing.
TEST(UnlockPrompt, RedrawsWhenTheLookChangesOnly) {
    // Each case names the step whose redraw flag is judged: the last one, after earlier steps have
    // set up the state.
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool redraw;  // after the last step
    } cases[] = {
        {"the first key", {Key(Kind::otherKey)}, true},
        {"a character", {Text("a"), Text("b")}, true},
        {"Backspace", {Text("a"), Key(Kind::backspace)}, true},
        {"Backspace on nothing", {Text("a"), Key(Kind::clear), Key(Kind::backspace)}, false},
        {"Escape on nothing", {Key(Kind::otherKey), Key(Kind::clear)}, false},
        {"a key without text", {Text("a"), Key(Kind::otherKey)}, false},
        {"Enter with nothing typed", {Key(Kind::otherKey), Key(Kind::enter)}, false},
        {"Enter", {Text("a"), Key(Kind::enter)}, true},
        {"Enter during a check", {Text("a"), Key(Kind::enter), Key(Kind::enter)}, false},
        {"the refusal", {Text("a"), Key(Kind::enter), Key(Kind::checkRefused)}, true},
        {"a tick before the hide time", {Text("a", 0), Tick(5)}, false},
        {"the hiding", {Text("a", 0), Tick(11)}, true},
        {"Caps Lock while shown", {Text("a"), Caps(true)}, true},
        {"Caps Lock unchanged", {Text("a"), Caps(true), Caps(true)}, false},
        {"Caps Lock while hidden", {Caps(true)}, false},
    };
    // A fresh run per case, so an earlier case's redraw cannot leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PromptRun run;
        run.Play(c.steps);
        EXPECT_EQ(run.last.redraw, c.redraw);
    }
}

// The deadline is where the event loop should wake; infinity means it may wait on input alone.
TEST(UnlockPrompt, TheLoopLooksAgainAtTheHideTimeOnly) {
    PromptRun run;
    // Nothing is shown yet, so there is nothing to hide.
    EXPECT_TRUE(std::isinf(NextPromptDeadline(run.prompt)));
    run.Play({Text("a", 3)});
    // A key at 3 moves the deadline to 3 plus promptHideSeconds; the sequence cases expect this to
    // be 10 seconds.
    EXPECT_DOUBLE_EQ(NextPromptDeadline(run.prompt), 3 + promptHideSeconds);
    run.Play({Key(Kind::enter, 4)});
    // The check's own time limit governs while it runs, so the prompt sets no hide deadline.
    EXPECT_TRUE(std::isinf(NextPromptDeadline(run.prompt))) << "no hiding while a check runs";
    run.Play({Step{{Kind::checkRefused, {}, false}, 6}});
    // The refusal at 6 restarts the hide time from 6, not from the key at 3 or the Enter at 4.
    EXPECT_DOUBLE_EQ(NextPromptDeadline(run.prompt), 6 + promptHideSeconds);
}

// Ctrl turns any text into otherKey except Ctrl+U (clear, with or without Shift) and Return (still
// enter). Controls such as Tab, Delete and a C1 character never become text, while a no-break
// space and multi-byte characters do.
TEST(UnlockPrompt, KeysAsPromptEvents) {
    const struct {
        const char* name;
        uint32_t keysym;
        std::string_view utf8;
        bool ctrl;
        Kind kind;
        std::string_view text;
    } cases[] = {
        {"Return", XKB_KEY_Return, "\r", false, Kind::enter, ""},
        {"keypad Enter", XKB_KEY_KP_Enter, "\r", false, Kind::enter, ""},
        {"ISO Enter", XKB_KEY_ISO_Enter, "", false, Kind::enter, ""},
        {"Ctrl+Return", XKB_KEY_Return, "\r", true, Kind::enter, ""},
        {"BackSpace", XKB_KEY_BackSpace, "\b", false, Kind::backspace, ""},
        {"Escape", XKB_KEY_Escape, "\x1b", false, Kind::clear, ""},
        {"Ctrl+U", XKB_KEY_u, "\x15", true, Kind::clear, ""},
        {"Ctrl+Shift+U", XKB_KEY_U, "\x15", true, Kind::clear, ""},
        {"u", XKB_KEY_u, "u", false, Kind::text, "u"},
        {"U", XKB_KEY_U, "U", false, Kind::text, "U"},
        {"space", XKB_KEY_space, " ", false, Kind::text, " "},
        {"keypad 1 with Num Lock", XKB_KEY_KP_1, "1", false, Kind::text, "1"},
        {"é", XKB_KEY_eacute, "\xC3\xA9", false, Kind::text, "\xC3\xA9"},
        {"€ (AltGr+e)", XKB_KEY_EuroSign, "\xE2\x82\xAC", false, Kind::text, "\xE2\x82\xAC"},
        {"no-break space", XKB_KEY_nobreakspace, "\xC2\xA0", false, Kind::text, "\xC2\xA0"},
        {"Ctrl+C", XKB_KEY_c, "\x03", true, Kind::otherKey, ""},
        {"Ctrl with a letter's text", XKB_KEY_a, "a", true, Kind::otherKey, ""},
        {"Tab", XKB_KEY_Tab, "\t", false, Kind::otherKey, ""},
        {"Delete", XKB_KEY_Delete, "\x7f", false, Kind::otherKey, ""},
        {"a C1 control", XKB_KEY_VoidSymbol, "\xC2\x85", false, Kind::otherKey, ""},
        {"Shift", XKB_KEY_Shift_L, "", false, Kind::otherKey, ""},
        {"Caps Lock", XKB_KEY_Caps_Lock, "", false, Kind::otherKey, ""},
        {"a dead key", XKB_KEY_dead_acute, "", false, Kind::otherKey, ""},
        {"F1", XKB_KEY_F1, "", false, Kind::otherKey, ""},
    };
    // Only the kind and text are judged; a non-text kind must carry empty text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PromptEvent event = PromptEventForKey(c.keysym, c.utf8, c.ctrl);
        EXPECT_EQ(event.kind, c.kind);
        EXPECT_EQ(event.text, c.text);
    }
}

}  // namespace
