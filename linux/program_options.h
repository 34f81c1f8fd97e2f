#pragma once
#include <cstdint>
#include <string>

#include "linux/window_rules.h"
#include "settings/saver_settings.h"

// What the program shows on Wayland: a window of its own (also the choice without a Wayland
// session, on X11), the saver on every output, an animated background on every output, or the
// session's lock (ext-session-lock-v1) with the animation under a password prompt.
enum class WaylandMode { window, saver, background, lock };

// What the command line asks of the program. The four settings take the same text rules as the
// settings file of the Windows build, and its defaults.
struct ProgramOptions {
    SaverSettings settings = defaultSaverSettings;
    int32_t delayMicroseconds = 50000;  // between frames, the Windows build's 50 ms tick
    bool showFps = false;
    bool root = false;
    bool fullscreen = false;  // on X11: a window of its own over the whole screen, ended by input
    bool hasWindowId = false;
    uint32_t windowId = 0;
    bool help = false;
    WaylandMode mode = WaylandMode::window;
    std::string output;        // the output named for the animation (saver) or the background
    bool everyOutput = false;  // the saver animates every output, not one
    // The screen lock that the saver starts (through /bin/sh -c) once it has shown for
    // lockAfterSeconds; empty: with hasLockAfter the saver locks the session itself then.
    std::string lockCommand;
    int32_t lockAfterSeconds = 0;
    bool hasLockAfter = false;
    bool daemonize = false;  // --mode lock returns once the session is locked; a child holds the lock
    // Headless: frames written as PNG files, no display.
    bool headless = false;
    std::string pngDirectory;
    int32_t frames = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t screenWidth = 0;  // the screen whose frames a smaller --size shows in miniature
    int32_t screenHeight = 0;
    int32_t every = 1;
};

// The kinds of value an option takes.
enum class OptionValue {
    none,            // a switch
    count,           // a whole number within the row's range
    settingInteger,  // any 32-bit whole number, read by the settings file's rule
    settingReal,     // a number as the settings file reads "len"
    windowId,        // decimal, or hexadecimal after 0x
    size,            // WIDTHxHEIGHT, a surface the program can draw
    folder,          // a folder's path, not empty
    name,            // any text but the empty one
    command,         // a shell command, not empty
    mode,            // window, saver, background or lock
};

// Where an option has a meaning; the parser refuses the combinations that have none.
enum class OptionUse {
    any,      // every way the program runs
    display,  // on a display (X11 or Wayland), not with --png
    x11,      // on X11 only, and not with a Wayland --mode saver or background
    layers,   // with --mode saver, background or lock
    saver,    // with --mode saver only
    lock,     // with --mode lock only
    png,      // with --png only
};

// A value as an option's row reads it, before the row stores it.
struct TakenValue {
    int32_t number = 0;
    float real = 0.0f;
    uint32_t windowId = 0;
    int32_t width = 0;
    int32_t height = 0;
    const char* text = "";
    WaylandMode mode = WaylandMode::window;
};

// One row of the options table, which the parser, the usage text and the tests all read.
struct OptionRow {
    const char* name;  // written with one or two dashes before it
    OptionValue value;
    int64_t low;  // the range of a count
    int64_t high;
    OptionUse use;
    const char* valueName;  // how the usage text names the value
    const char* byDefault;  // the value when the option is not given, as written; null where
                            // there is no one value (the help then says what happens)
    bool pngNeeds;          // --png needs this option
    const char* help;       // one line, before "(default ...)"; null for a row the usage text
                            // leaves out ("h")
    void (*store)(ProgramOptions& options, const TakenValue& value);
};

extern const OptionRow optionRows[];
extern const int optionRowCount;

// Fills `options` from the arguments after the program's name. Options are written with one or
// two dashes; an option that takes a value takes the next argument, or what follows "=" in the
// same one (--speed=6). On a fault, returns false with a one-line message in `error`.
bool ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& error);

// A window id in decimal or, after 0x, in hexadecimal; 0 is no window.
bool ParseWindowId(const char* text, uint32_t& id);

// The mode as --mode names it: "window", "saver", "background" or "lock".
const char* WaylandModeName(WaylandMode mode);

// The usage text, made from the options table.
std::string ProgramUsage();
