#include "x11/hack_options.h"

#include <cstdlib>
#include <cstring>

#include "settings/settings_text.h"
#include "x11/quoted_text.h"

const char hackUsage[] =
    "usage: corvantis [options]\n"
    "  -root                 draw on the root window (or on XSCREENSAVER_WINDOW when it is set)\n"
    "  -window-id ID         draw on the window ID (decimal, or hexadecimal after 0x)\n"
    "  -delay MICROSECONDS   time from one frame to the next (default 50000)\n"
    "  -fps                  show the frame rate and the time a frame takes\n"
    "  -speed N              rotation in hundredths of a radian per frame (default 4)\n"
    "  -x-offset N           starting drift of the copies, in pixels (default 50)\n"
    "  -y-offset N           upper turning value of the drift, in pixels (default 150)\n"
    "  -margin X             distance from the right edge where the curve stops (default 250)\n"
    "  --png DIR --frames N --size WxH [--every K]\n"
    "                        no display: write frames 0, K, 2K, ... below N as DIR/frame-NNNNNN.png\n"
    "Without -root or -window-id the program opens a window of its own; q, Escape or the\n"
    "window manager's close ends it.\n";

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

// One option's value as a whole number in [low, high].
bool TakeCount(const char* name, const char* text, int64_t low, int64_t high, int32_t& out,
               std::string& error) {
    if (!IsWholly(text, SettingIntegerLength(text))) {
        error = std::string("corvantis: ") + name + " needs a whole number, not " + QuotedText(text);
        return false;
    }
    // The same digits read without wrapping; a value beyond 64 bits comes back as the largest.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < low || value > high) {
        error = std::string("corvantis: ") + name + " must lie between " + std::to_string(low) +
                " and " + std::to_string(high) + ", not " + QuotedText(text);
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

// A setting of integer form: any 32-bit value, converted by the settings file's rule.
bool TakeSettingInteger(const char* name, const char* text, int32_t& out, std::string& error) {
    int32_t checked = 0;
    if (!TakeCount(name, text, INT32_MIN, INT32_MAX, checked, error)) return false;
    out = ParseSettingInteger(text);
    return true;
}

bool TakeSettingReal(const char* name, const char* text, float& out, std::string& error) {
    if (!IsWholly(text, SettingRealLength(text))) {
        error = std::string("corvantis: ") + name + " needs a number, not " + QuotedText(text);
        return false;
    }
    out = NarrowToSingle(ParseSettingReal(text));
    return true;
}

bool TakeSize(const char* text, HackOptions& options, std::string& error) {
    char* separator = nullptr;
    const long long width = std::strtoll(text, &separator, 10);
    char* end = separator;
    long long height = 0;
    bool valid = IsDigit(text[0]) && (*separator == 'x' || *separator == 'X') && IsDigit(separator[1]);
    if (valid) height = std::strtoll(separator + 1, &end, 10);
    if (!valid || *end != '\0') {
        error = "corvantis: --size needs WIDTHxHEIGHT, not " + QuotedText(text);
        return false;
    }
    if (!IsDrawableSize(width, height)) {
        error = "corvantis: --size " + std::string(text) + " is not a size it can draw (1 to " +
                std::to_string(largestSide) + " pixels a side, " + std::to_string(largestArea) +
                " in all)";
        return false;
    }
    options.width = static_cast<int32_t>(width);
    options.height = static_cast<int32_t>(height);
    return true;
}

// The option's name without its one or two leading dashes, or null for a text that is none.
const char* OptionName(const char* argument) {
    if (argument[0] != '-') return nullptr;
    return argument[1] == '-' ? argument + 2 : argument + 1;
}

}  // namespace

bool IsDrawableSize(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= largestSide && height <= largestSide &&
           width * height <= largestArea;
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

bool ParseHackOptions(int argc, const char* const* argv, HackOptions& options, std::string& error) {
    bool hasFrames = false;
    bool hasSize = false;
    bool hasEvery = false;
    const char* displayOption = nullptr;  // the first option that needs a display
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* name = OptionName(argument);
        if (name == nullptr) {
            error = "corvantis: unexpected argument " + QuotedText(argument);
            return false;
        }
        // Options without a value.
        if (std::strcmp(name, "help") == 0 || std::strcmp(name, "h") == 0) {
            options.help = true;
            continue;
        }
        if (std::strcmp(name, "root") == 0) {
            options.root = true;
            if (displayOption == nullptr) displayOption = argument;
            continue;
        }
        if (std::strcmp(name, "fps") == 0) {
            options.showFps = true;
            if (displayOption == nullptr) displayOption = argument;
            continue;
        }
        static const char* const valued[] = {"window-id", "delay", "speed", "x-offset", "y-offset",
                                             "margin", "png", "frames", "size", "every"};
        bool known = false;
        for (const char* candidate : valued) known = known || std::strcmp(name, candidate) == 0;
        if (!known) {
            error = "corvantis: unknown option " + QuotedText(argument);
            return false;
        }
        if (i + 1 >= argc) {
            error = "corvantis: " + std::string(argument) + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (std::strcmp(name, "window-id") == 0) {
            ok = ParseWindowId(value, options.windowId);
            if (!ok) error = "corvantis: " + std::string(argument) + " needs a window id, not " + QuotedText(value);
            options.hasWindowId = true;
            if (displayOption == nullptr) displayOption = argument;
        } else if (std::strcmp(name, "delay") == 0) {
            ok = TakeCount(argument, value, 0, INT32_MAX, options.delayMicroseconds, error);
            if (displayOption == nullptr) displayOption = argument;
        } else if (std::strcmp(name, "speed") == 0) {
            ok = TakeSettingInteger(argument, value, options.settings.speed, error);
        } else if (std::strcmp(name, "x-offset") == 0) {
            ok = TakeSettingInteger(argument, value, options.settings.xOffset, error);
        } else if (std::strcmp(name, "y-offset") == 0) {
            ok = TakeSettingInteger(argument, value, options.settings.yOffset, error);
        } else if (std::strcmp(name, "margin") == 0) {
            ok = TakeSettingReal(argument, value, options.settings.margin, error);
        } else if (std::strcmp(name, "png") == 0) {
            options.headless = true;
            options.pngDirectory = value;
            ok = !options.pngDirectory.empty();
            if (!ok) error = "corvantis: --png needs a folder";
        } else if (std::strcmp(name, "frames") == 0) {
            ok = TakeCount(argument, value, 1, INT32_MAX, options.frames, error);
            hasFrames = true;
        } else if (std::strcmp(name, "size") == 0) {
            ok = TakeSize(value, options, error);
            hasSize = true;
        } else {
            ok = TakeCount(argument, value, 1, INT32_MAX, options.every, error);
            hasEvery = true;
        }
        if (!ok) return false;
    }
    if (options.help) return true;
    if (options.headless) {
        if (displayOption != nullptr) {
            error = "corvantis: " + std::string(displayOption) + " has no meaning with --png";
            return false;
        }
        if (!hasFrames || !hasSize) {
            error = "corvantis: --png needs --frames N and --size WxH";
            return false;
        }
    } else if (hasFrames || hasSize || hasEvery) {
        error = "corvantis: --frames, --size and --every belong to --png";
        return false;
    }
    return true;
}
