#include "linux/program_options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "linux/messages.h"
#include "linux/quoted_text.h"
#include "options/option_table.h"
#include "settings/settings_text.h"

// Name, value, range, where it has a meaning, the value's name, its default, whether --png needs
// it, one line of help, and where the value goes. A row's place here is its place in the usage
// text; rows without help ("h") are not shown.
const OptionRow optionRows[] = {
    {"root", OptionValue::none, 0, 0, OptionUse::x11, "", nullptr, false,
     "draw on the root window (or on XSCREENSAVER_WINDOW when it is set)",
     [](ProgramOptions& o, const TakenValue&) { o.root = true; }},
    {"fullscreen", OptionValue::none, 0, 0, OptionUse::x11, "", nullptr, false,
     "on X11: the saver in a window of its own over the whole screen, ended by input",
     [](ProgramOptions& o, const TakenValue&) { o.fullscreen = true; }},
    {"window-id", OptionValue::windowId, 0, 0, OptionUse::x11, "ID", nullptr, false,
     "draw on the window ID (decimal, or hexadecimal after 0x)",
     [](ProgramOptions& o, const TakenValue& v) { o.hasWindowId = true, o.windowId = v.windowId; }},
    {"mode", OptionValue::mode, 0, 0, OptionUse::display, "MODE", nullptr, false,
     "on Wayland: window (default), saver (every output, ends on input), background, or lock (the\n"
     "                        session locked at once, the animation under a password prompt)",
     [](ProgramOptions& o, const TakenValue& v) { o.mode = v.mode; }},
    {"output", OptionValue::name, 0, 0, OptionUse::layers, "NAME", nullptr, false,
     "the output of the saver's animation or of the background (default: the first; every one)",
     [](ProgramOptions& o, const TakenValue& v) { o.output = v.text; }},
    {"every-output", OptionValue::none, 0, 0, OptionUse::layers, "", nullptr, false,
     "the saver animates every output, not only one",
     [](ProgramOptions& o, const TakenValue&) { o.everyOutput = true; }},
    {"lock-command", OptionValue::command, 0, 0, OptionUse::saver, "CMD", nullptr, false,
     "with --mode saver: the screen lock to start (through /bin/sh -c); the saver ends with it",
     [](ProgramOptions& o, const TakenValue& v) { o.lockCommand = v.text; }},
    {"lock-after", OptionValue::count, 0, INT32_MAX, OptionUse::saver, "SECONDS", "0", false,
     "with --mode saver: the time the saver shows before it locks (with --lock-command, before it\n"
     "                        starts that command; without, it locks the session itself)",
     [](ProgramOptions& o, const TakenValue& v) { o.hasLockAfter = true, o.lockAfterSeconds = v.number; }},
    {"daemonize", OptionValue::none, 0, 0, OptionUse::lock, "", nullptr, false,
     "with --mode lock: return once the session is locked, the lock going on in the background\n"
     "                        (for an idle daemon's before-sleep)",
     [](ProgramOptions& o, const TakenValue&) { o.daemonize = true; }},
    {"delay", OptionValue::count, 0, INT32_MAX, OptionUse::display, "MICROSECONDS", "50000", false,
     "time from one frame to the next", [](ProgramOptions& o, const TakenValue& v) { o.delayMicroseconds = v.number; }},
    {"fps", OptionValue::none, 0, 0, OptionUse::display, "", nullptr, false,
     "show the frame rate and the time a frame takes", [](ProgramOptions& o, const TakenValue&) { o.showFps = true; }},
    {"speed", OptionValue::settingInteger, INT32_MIN, INT32_MAX, OptionUse::any, "N", "4", false,
     "rotation in hundredths of a radian per frame",
     [](ProgramOptions& o, const TakenValue& v) { o.settings.speed = v.number; }},
    {"x-offset", OptionValue::settingInteger, INT32_MIN, INT32_MAX, OptionUse::any, "N", "50", false,
     "starting drift of the copies, in pixels",
     [](ProgramOptions& o, const TakenValue& v) { o.settings.xOffset = v.number; }},
    {"y-offset", OptionValue::settingInteger, INT32_MIN, INT32_MAX, OptionUse::any, "N", "150", false,
     "upper turning value of the drift, in pixels",
     [](ProgramOptions& o, const TakenValue& v) { o.settings.yOffset = v.number; }},
    {"margin", OptionValue::settingReal, 0, 0, OptionUse::any, "X", "250", false,
     "distance from the right edge where the curve stops",
     [](ProgramOptions& o, const TakenValue& v) { o.settings.margin = v.real; }},
    {"png", OptionValue::folder, 0, 0, OptionUse::any, "DIR", nullptr, false,
     "no display: write frames as DIR/frame-NNNNNN.png (with --frames and --size)",
     [](ProgramOptions& o, const TakenValue& v) { o.headless = true, o.pngDirectory = v.text; }},
    {"frames", OptionValue::count, 1, INT32_MAX, OptionUse::png, "N", nullptr, true, "with --png: draw frames 0 to N-1",
     [](ProgramOptions& o, const TakenValue& v) { o.frames = v.number; }},
    {"size", OptionValue::size, 0, 0, OptionUse::png, "WxH", nullptr, true, "with --png: the surface's size",
     [](ProgramOptions& o, const TakenValue& v) { o.width = v.width, o.height = v.height; }},
    {"screen", OptionValue::size, 0, 0, OptionUse::png, "WxH", nullptr, false,
     "with --png: the frames of a WxH screen, in miniature where --size is smaller",
     [](ProgramOptions& o, const TakenValue& v) { o.screenWidth = v.width, o.screenHeight = v.height; }},
    {"every", OptionValue::count, 1, INT32_MAX, OptionUse::png, "K", "1", false,
     "with --png: write frames 0, K, 2K, ...", [](ProgramOptions& o, const TakenValue& v) { o.every = v.number; }},
    {"help", OptionValue::none, 0, 0, OptionUse::any, "", nullptr, false, "show this text",
     [](ProgramOptions& o, const TakenValue&) { o.help = true; }},
    {"h", OptionValue::none, 0, 0, OptionUse::any, "", nullptr, false, nullptr,
     [](ProgramOptions& o, const TakenValue&) { o.help = true; }},
};
const int optionRowCount = sizeof optionRows / sizeof optionRows[0];

namespace {

// The settings file's white space.
constexpr char blanks[] = " \t\n\v\f\r";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text is wholly a number: after the `length` characters that a rule read, only white space.
bool IsWholly(const char* text, std::size_t length) {
    if (length == 0) return false;
    const char* rest = text + length;
    return rest[std::strspn(rest, blanks)] == '\0';
}

// A whole number in [low, high].
bool TakeCount(const char* name, const char* text, int64_t low, int64_t high, int32_t& out, std::string& error) {
    if (!IsWholly(text, SettingIntegerLength(text))) {
        error = ProgramMessage("%s needs a whole number, not %s", name, QuotedText(text).c_str());
        return false;
    }
    // The same digits read without wrapping; a value beyond 64 bits comes back as the largest.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < low || value > high) {
        error = ProgramMessage("%s must lie between %lld and %lld, not %s", name, static_cast<long long>(low),
                               static_cast<long long>(high), QuotedText(text).c_str());
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool TakeSize(const char* argument, const char* text, TakenValue& taken, std::string& error) {
    char* separator = nullptr;
    const long long width = std::strtoll(text, &separator, 10);
    char* end = separator;
    long long height = 0;
    bool valid = IsDigit(text[0]) && (*separator == 'x' || *separator == 'X') && IsDigit(separator[1]);
    if (valid) height = std::strtoll(separator + 1, &end, 10);
    if (!valid || *end != '\0') {
        error = ProgramMessage("%s needs WIDTHxHEIGHT, not %s", argument, QuotedText(text).c_str());
        return false;
    }
    if (!IsDrawableSize(width, height)) {
        error = ProgramMessage("%s %s is not a size it can draw (1 to %d pixels a side, %lld in all)", argument, text,
                               largestSide, static_cast<long long>(largestArea));
        return false;
    }
    taken.width = static_cast<int32_t>(width);
    taken.height = static_cast<int32_t>(height);
    return true;
}

// Reads `text` as the row's kind of value.
bool TakeValue(const OptionRow& row, const char* argument, const char* text, TakenValue& taken, std::string& error) {
    switch (row.value) {
    case OptionValue::count:
        return TakeCount(argument, text, row.low, row.high, taken.number, error);
    case OptionValue::settingInteger:
        if (!TakeCount(argument, text, row.low, row.high, taken.number, error)) return false;
        taken.number = ParseSettingInteger(text);
        return true;
    case OptionValue::settingReal:
        if (!IsWholly(text, SettingRealLength(text))) {
            error = ProgramMessage("%s needs a number, not %s", argument, QuotedText(text).c_str());
            return false;
        }
        taken.real = NarrowToSingle(ParseSettingReal(text));
        return true;
    case OptionValue::windowId:
        if (ParseWindowId(text, taken.windowId)) return true;
        error = ProgramMessage("%s needs a window id, not %s", argument, QuotedText(text).c_str());
        return false;
    case OptionValue::size:
        return TakeSize(argument, text, taken, error);
    case OptionValue::folder:
    case OptionValue::name:
    case OptionValue::command:
        taken.text = text;
        if (text[0] != '\0') return true;
        error = ProgramMessage("%s needs %s", argument,
                               row.value == OptionValue::folder ? "a folder"
                               : row.value == OptionValue::name ? "a name"
                                                                : "a command");
        return false;
    case OptionValue::mode:
        for (WaylandMode mode : {WaylandMode::window, WaylandMode::saver, WaylandMode::background, WaylandMode::lock}) {
            if (std::strcmp(text, WaylandModeName(mode)) == 0) {
                taken.mode = mode;
                return true;
            }
        }
        error =
            ProgramMessage("%s needs window, saver, background or lock, not %s", argument, QuotedText(text).c_str());
        return false;
    case OptionValue::none:
        break;
    }
    return true;
}

// What the arguments given so far ask of the combinations: the first argument given for an
// option of each use, and how many of the options that --png needs were given.
struct UsesSeen {
    std::string display;  // empty: none given
    std::string x11;
    std::string layers;
    std::string png;
    std::string saver;
    std::string lock;
    std::vector<const OptionRow*> pngNeedsGiven;  // each row once, however often given
};

void NoteUse(const OptionRow& row, const std::string& argument, UsesSeen& seen) {
    if (row.pngNeeds &&
        std::find(seen.pngNeedsGiven.begin(), seen.pngNeedsGiven.end(), &row) == seen.pngNeedsGiven.end()) {
        seen.pngNeedsGiven.push_back(&row);
    }
    std::string* first = nullptr;
    switch (row.use) {
    case OptionUse::display:
        first = &seen.display;
        break;
    case OptionUse::x11:
        first = &seen.x11;
        break;
    case OptionUse::layers:
        first = &seen.layers;
        break;
    case OptionUse::png:
        first = &seen.png;
        break;
    case OptionUse::saver:
        first = &seen.saver;
        break;
    case OptionUse::lock:
        first = &seen.lock;
        break;
    case OptionUse::any:
        return;
    }
    if (first->empty()) *first = argument;
    // X11's and the layers' options need a display too.
    if (row.use != OptionUse::png && seen.display.empty()) seen.display = argument;
}

int PngNeedsCount() {
    int count = 0;
    for (const OptionRow& row : optionRows) count += row.pngNeeds ? 1 : 0;
    return count;
}

bool CheckCombinations(const ProgramOptions& options, const UsesSeen& seen, std::string& error) {
    if (options.headless) {
        if (!seen.display.empty()) {
            error = ProgramMessage("%s has no meaning with --png", seen.display.c_str());
            return false;
        }
        if (static_cast<int>(seen.pngNeedsGiven.size()) < PngNeedsCount()) {
            error = ProgramMessage("--png needs --frames N and --size WxH");
            return false;
        }
        return true;
    }
    if (!seen.png.empty()) {
        error = ProgramMessage("%s belongs to --png", seen.png.c_str());
        return false;
    }
    const bool layers = options.mode != WaylandMode::window;
    if (layers && !seen.x11.empty()) {
        error = ProgramMessage("%s does not go with --mode %s", seen.x11.c_str(), WaylandModeName(options.mode));
        return false;
    }
    if (!layers && !seen.layers.empty()) {
        error = ProgramMessage("%s belongs to --mode saver, background and lock", seen.layers.c_str());
        return false;
    }
    if (options.fullscreen && (options.root || options.hasWindowId)) {
        error = ProgramMessage("-fullscreen makes a window of its own, so it does not go with %s",
                               options.root ? "-root" : "-window-id");
        return false;
    }
    if (options.mode != WaylandMode::saver && !seen.saver.empty()) {
        error = ProgramMessage("%s belongs to --mode saver", seen.saver.c_str());
        return false;
    }
    if (options.mode != WaylandMode::lock && !seen.lock.empty()) {
        error = ProgramMessage("%s belongs to --mode lock", seen.lock.c_str());
        return false;
    }
    return true;
}

}  // namespace

const char* WaylandModeName(WaylandMode mode) {
    switch (mode) {
    case WaylandMode::saver:
        return "saver";
    case WaylandMode::background:
        return "background";
    case WaylandMode::lock:
        return "lock";
    default:
        return "window";
    }
}

bool ParseWindowId(const char* text, uint32_t& id) {
    const char* p = text + std::strspn(text, blanks);
    const bool hexadecimal = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const char* digits = hexadecimal ? p + 2 : p;
    // The digits are counted here, not by strtoull, which would take a second 0x as well ("0x0x5").
    const char* end = digits + std::strspn(digits, hexadecimal ? "0123456789abcdefABCDEF" : "0123456789");
    if (end == digits || end[std::strspn(end, blanks)] != '\0') return false;
    const unsigned long long value = std::strtoull(digits, nullptr, hexadecimal ? 16 : 10);
    if (value == 0 || value > UINT32_MAX) return false;
    id = static_cast<uint32_t>(value);
    return true;
}

bool ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& error) {
    UsesSeen seen;
    for (int i = 1; i < argc; ++i) {
        OptionWord word;
        const OptionRow* row = ReadOptionWord(argv[i], word)
                                   ? FindOptionRow(optionRows, static_cast<std::size_t>(optionRowCount), word)
                                   : nullptr;
        if (row == nullptr) {
            error = ProgramMessage(argv[i][0] == '-' ? "unknown option %s" : "unexpected argument %s",
                                   QuotedText(argv[i]).c_str());
            return false;
        }
        const bool takesValue = row->value != OptionValue::none;
        const char* text = "";
        std::string fault;
        if (!TakeOptionText(argc, argv, i, word, takesValue, text, fault)) {
            error = ProgramMessage("%s", fault.c_str());
            return false;
        }
        TakenValue taken;
        if (takesValue && !TakeValue(*row, word.argument.c_str(), text, taken, error)) return false;
        row->store(options, taken);
        NoteUse(*row, word.argument, seen);
    }
    if (options.help) return true;
    return CheckCombinations(options, seen, error);
}

std::string ProgramUsage() {
    std::string usage = std::string("usage: ") + programName + " [options]\n";
    for (const OptionRow& row : optionRows) {
        if (row.help != nullptr) usage += OptionUsageLine(row.name, row.valueName, row.help, row.byDefault);
    }
    usage +=
        "Without -root, -window-id or --mode the program opens a window of its own (on Wayland when\n"
        "a Wayland session is there, else on X11); q, Escape or closing it ends it. The saver ends\n"
        "on a key, a button or a move of the pointer.\n";
    return usage;
}
