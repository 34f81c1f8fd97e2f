/*
 * Turns keys, Caps Lock changes, clock ticks and the check's answers into edits of the password
 * buffer and changes of the Prompt, and returns what the caller must do. PromptEventForKey maps an
 * xkb key to an event, StepPrompt applies it, and NextPromptDeadline tells the loop when the next
 * tick is due. The character count is refreshed after each edit that changed the buffer, and
 * lastInput, set by keys and by check results, drives the hide timeout.
 */
#include "unlock/prompt.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <limits>

namespace {

// Whether the typed text changed; keeps the count with it.
bool Edited(Prompt& prompt, const PasswordBuffer& password, bool changed) {
    // Recounts only on a change, so a refused append (bad UTF-8, full buffer) asks no recount and
    // no redraw.
    if (changed) prompt.characters = PasswordCharacters(password);
    return changed;
}

bool EditText(Prompt& prompt, PasswordBuffer& password, const PromptEvent& event) {
    // Enter, otherKey and every non-key kind edit nothing here; StepPrompt handles Enter after
    // this.
    switch (event.kind) {
    case PromptEventKind::text:
        return Edited(prompt, password, AppendPassword(password, event.text));
    case PromptEventKind::backspace:
        return Edited(prompt, password, RemoveLastCharacter(password));
    case PromptEventKind::clear: {
        // Clearing an empty buffer still wipes it but reports no change, so Escape with nothing
        // typed asks no redraw.
        const bool hadText = password.size > 0;
        ClearPassword(password);
        return Edited(prompt, password, hadText);
    }
    default:
        return false;
    }
}

bool IsKey(PromptEventKind kind) {
    return kind == PromptEventKind::text || kind == PromptEventKind::backspace || kind == PromptEventKind::clear ||
           kind == PromptEventKind::enter || kind == PromptEventKind::otherKey;
}

// Whether `utf8` holds a C0 or C1 control character or DEL (Tab, Return, Escape, Ctrl+letter).
bool HoldsControl(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        // A C1 control, U+0080 to U+009F, is the two bytes C2 80 to C2 9F in UTF-8, so a C2 lead
        // followed by a byte below A0 marks one.
        if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) return true;
    }
    return false;
}

}  // namespace

PromptActions StepPrompt(Prompt& prompt, PasswordBuffer& password, const PromptEvent& event, double now) {
    PromptActions actions;
    if (event.kind == PromptEventKind::capsLock) {
        // The state is recorded even while hidden, so it is right when a key reveals the prompt; a
        // redraw is asked only for a real change on a visible prompt.
        actions.redraw = prompt.capsLock != event.on && prompt.shows != PromptShows::hidden;
        prompt.capsLock = event.on;
        return actions;
    }
    if (event.kind == PromptEventKind::tick) {
        // Example: last input at 100.0 and a tick at 110.0 give 10.0, which is at least
        // promptHideSeconds, so the prompt hides; a tick at 109.9 does nothing.
        if (prompt.shows != PromptShows::hidden && prompt.shows != PromptShows::checking &&
            now - prompt.lastInput >= promptHideSeconds) {
            ClearPassword(password);
            prompt.shows = PromptShows::hidden;
            prompt.characters = 0;
            prompt.reason.clear();
            actions.redraw = true;
        }
        return actions;
    }
    if (IsKey(event.kind)) {
        // Every key, even one that edits nothing, restarts the hide timeout and reveals the
        // prompt.
        prompt.lastInput = now;
        if (prompt.shows == PromptShows::hidden) {
            prompt.shows = PromptShows::typing;
            actions.redraw = true;
        }
        if (EditText(prompt, password, event)) {
            // A message about the last try goes once the person types again.
            if (prompt.shows == PromptShows::wrong || prompt.shows == PromptShows::error) {
                prompt.shows = PromptShows::typing;
                prompt.reason.clear();
            }
            actions.redraw = true;
        }
        // Enter with an empty buffer, or while a check runs, starts nothing; text typed during a
        // check waits for the next Enter.
        if (event.kind == PromptEventKind::enter && prompt.shows != PromptShows::checking && password.size > 0) {
            prompt.shows = PromptShows::checking;
            prompt.characters = 0;  // the check takes the password
            prompt.reason.clear();
            actions.startCheck = true;
            actions.redraw = true;
        }
        return actions;
    }
    // The check's answers count only while one runs.
    if (prompt.shows != PromptShows::checking) return actions;
    // A result restarts the hide timeout, so wrong or error stays visible for promptHideSeconds.
    prompt.lastInput = now;
    switch (event.kind) {
    case PromptEventKind::checkAccepted:
        // Text typed during the check is wiped on success; no redraw is asked because the caller
        // unlocks.
        ClearPassword(password);
        prompt.characters = 0;
        actions.unlock = true;
        break;
    case PromptEventKind::checkRefused:
        prompt.shows = PromptShows::wrong;
        actions.redraw = true;
        break;
    case PromptEventKind::checkFailed:
        prompt.shows = PromptShows::error;
        prompt.reason = event.text.empty() ? "the password could not be checked" : std::string(event.text);
        actions.redraw = true;
        break;
    default:
        break;
    }
    return actions;
}

double NextPromptDeadline(const Prompt& prompt) {
    if (prompt.shows == PromptShows::hidden || prompt.shows == PromptShows::checking) {
        return std::numeric_limits<double>::infinity();
    }
    return prompt.lastInput + promptHideSeconds;
}

PromptEvent PromptEventForKey(uint32_t keysym, std::string_view utf8, bool ctrl) {
    // Keysyms are matched before the text test: Return's text is a control character and would
    // otherwise become otherKey, and Return or BackSpace with Ctrl still act.
    switch (keysym) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
    case XKB_KEY_ISO_Enter:
        return {PromptEventKind::enter, {}, false};
    case XKB_KEY_BackSpace:
        return {PromptEventKind::backspace, {}, false};
    case XKB_KEY_Escape:
        return {PromptEventKind::clear, {}, false};
    case XKB_KEY_u:
    case XKB_KEY_U:
        if (ctrl) return {PromptEventKind::clear, {}, false};
        break;
    default:
        break;
    }
    // Ctrl with a key types nothing (Ctrl+C is no "c"); nor does a key whose text is a control.
    if (ctrl || utf8.empty() || HoldsControl(utf8)) return {PromptEventKind::otherKey, {}, false};
    return {PromptEventKind::text, utf8, false};
}
